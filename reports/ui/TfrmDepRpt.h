#pragma once
// The department report frame: a report's 8 departments in the grid
// DeptmentGrid (8 x 9, titles in row 0, row numbers in column 0) inside the
// scroll box ScrollBox1. Edits change only the grid.
#include "reports/ui/TItemReportFrame.h"

class QScrollArea;

namespace plu {

class TfrmDepRpt : public TItemReportFrame {
    Q_OBJECT
public:
    TfrmDepRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);

    QScrollArea* ScrollBox() const { return m_scrollBox; }

private:
    QScrollArea* m_scrollBox = nullptr;
};

} // namespace plu
