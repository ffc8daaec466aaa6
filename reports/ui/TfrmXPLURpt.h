#pragma once
// The PLU report frame: a report's 3000 PLUs in the grid PLUGrid (9 x 3001,
// titles in row 0, row numbers in column 0). Edits change only the grid.
#include "items/CellTable.h"
#include "reports/ui/TReportFrame.h"

namespace plu {

class ItemGridView;

class TfrmXPLURpt : public TReportFrame {
    Q_OBJECT
public:
    TfrmXPLURpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
    ~TfrmXPLURpt() override;

    // The item report view while it holds a report or a summary.
    std::optional<Export> ExportView() const override;

public slots:
    // Show: the current entry's report in the grid, its status made the
    // program's current status.
    void btnShowClick() override;
    // Show selected report: the selected reports added up item by item in the grid.
    void btnShowSelectClick() override;

    // PLUGrid: the report's PLUs, one row each.
    ItemGridView* Grid() const { return m_grid; }
    // The grid's texts: row 0 the titles, column 0 the drawn row number.
    CellTable& Cells() { return m_cells; }

private:
    // Repaints the grid after the core wrote its cells; a report is on show.
    void CellsWritten();

    CellTable m_cells;
    bool m_holdsReport = false;
    ItemGridView* m_grid = nullptr;
};

} // namespace plu
