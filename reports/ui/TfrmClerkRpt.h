#pragma once
// The cashier report frame: the four clerks' counts and amounts.
#include "reports/ui/TPageReportFrame.h"

namespace plu {

class TfrmClerkRpt : public TPageReportFrame {
    Q_OBJECT
public:
    explicit TfrmClerkRpt(ReportContext& context, QWidget* parent = nullptr);
};

} // namespace plu
