#pragma once
// The PLU report frame: a report's 3000 PLUs in the grid PLUGrid (9 x 3001,
// titles in row 0, row numbers in column 0). Edits change only the grid.
#include "reports/ui/TItemReportFrame.h"

namespace plu {

class TfrmXPLURpt : public TItemReportFrame {
    Q_OBJECT
public:
    TfrmXPLURpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
};

} // namespace plu
