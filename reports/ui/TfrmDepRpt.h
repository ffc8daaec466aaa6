#pragma once
// The department report frame: a report's 8 departments in the grid
// DeptmentGrid (8 x 9, titles in row 0, row numbers in column 0) inside the
// scroll box ScrollBox1. Edits change only the grid.
#include "items/CellTable.h"
#include "reports/ui/TReportFrame.h"

class QScrollArea;

namespace plu {

class ItemGridView;

class TfrmDepRpt : public TReportFrame {
    Q_OBJECT
public:
    TfrmDepRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
    ~TfrmDepRpt() override;

    // The item report view while it holds a report or a summary.
    std::optional<Export> ExportView() const override;

public slots:
    // Show: the current entry's report in the grid, its status made the
    // program's current status.
    void btnShowClick() override;
    // Show selected report: the selected reports added up item by item in the grid.
    void btnShowSelectClick() override;

    // DeptmentGrid: the report's departments, one row each.
    ItemGridView* Grid() const { return m_grid; }
    // The grid's texts: row 0 the titles, column 0 the drawn row number.
    CellTable& Cells() { return m_cells; }
    QScrollArea* ScrollBox() const { return m_scrollBox; }

private:
    // Repaints the grid after the core wrote its cells; a report is on show.
    void CellsWritten();

    CellTable m_cells;
    bool m_holdsReport = false;
    ItemGridView* m_grid = nullptr;
    QScrollArea* m_scrollBox = nullptr;
};

} // namespace plu
