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
    explicit TfrmXPLURpt(ReportContext& context, QWidget* parent = nullptr);
    ~TfrmXPLURpt() override;

    // PLUGrid: the report's PLUs, one row each.
    ItemGridView* Grid() const { return m_grid; }
    // The grid's texts: row 0 the titles, column 0 the drawn row number.
    CellTable& Cells() { return m_cells; }

private:
    CellTable m_cells;
    ItemGridView* m_grid = nullptr;
};

} // namespace plu
