#pragma once
// The recycling report frame: a report's 50 deposit entries in the grid
// RecyGrid (7 x 51, titles in row 0, no row number column). Edits change only
// the grid.
#include "items/CellTable.h"
#include "reports/ui/TReportFrame.h"

namespace plu {

class ItemGridView;

class TfrmRecyRpt : public TReportFrame {
    Q_OBJECT
public:
    TfrmRecyRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
    ~TfrmRecyRpt() override;

    // The item report view while it holds a report or a summary.
    std::optional<Export> ExportView() const override;

public slots:
    // Show: the current entry's report in the grid, its status made the
    // program's current status; its entries replace the shared recycling table.
    void btnShowClick() override;
    // Show selected report: the selected reports added up item by item in the grid, the last one's entries left in the shared recycling table.
    void btnShowSelectClick() override;

    // RecyGrid: the report's deposit entries, one row each.
    ItemGridView* Grid() const { return m_grid; }
    // The grid's texts: row 0 the titles, column 0 "PLU #".
    CellTable& Cells() { return m_cells; }

private:
    // Repaints the grid after the core wrote its cells; a report is on show.
    void CellsWritten();

    CellTable m_cells;
    bool m_holdsReport = false;
    ItemGridView* m_grid = nullptr;
};

} // namespace plu
