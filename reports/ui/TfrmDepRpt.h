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
    explicit TfrmDepRpt(ReportContext& context, QWidget* parent = nullptr);
    ~TfrmDepRpt() override;

    // DeptmentGrid: the report's departments, one row each.
    ItemGridView* Grid() const { return m_grid; }
    // The grid's texts: row 0 the titles, column 0 the drawn row number.
    CellTable& Cells() { return m_cells; }
    QScrollArea* ScrollBox() const { return m_scrollBox; }

private:
    CellTable m_cells;
    ItemGridView* m_grid = nullptr;
    QScrollArea* m_scrollBox = nullptr;
};

} // namespace plu
