#pragma once
// The daily report frame: the daily (X) page.
#include "reports/ui/TPageReportFrame.h"

namespace plu {

class TfrmXRpt : public TPageReportFrame {
    Q_OBJECT
public:
    explicit TfrmXRpt(ReportContext& context, QWidget* parent = nullptr);
};

} // namespace plu
