#pragma once
// The cashier report frame: the four clerks' counts and amounts.
#include "reports/ui/TPageReportFrame.h"

namespace plu {

class TfrmClerkRpt : public TPageReportFrame {
    Q_OBJECT
public:
    TfrmClerkRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
};

} // namespace plu
