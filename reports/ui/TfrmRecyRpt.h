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
    explicit TfrmRecyRpt(ReportContext& context, QWidget* parent = nullptr);
    ~TfrmRecyRpt() override;

    // RecyGrid: the report's deposit entries, one row each.
    ItemGridView* Grid() const { return m_grid; }
    // The grid's texts: row 0 the titles, column 0 "PLU #".
    CellTable& Cells() { return m_cells; }

private:
    CellTable m_cells;
    ItemGridView* m_grid = nullptr;
};

} // namespace plu
