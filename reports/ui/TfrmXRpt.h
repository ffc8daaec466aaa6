#pragma once
// The daily report frame: the daily (X) page.
#include "reports/ui/TPageReportFrame.h"

namespace plu {

class TfrmXRpt : public TPageReportFrame {
    Q_OBJECT
public:
    TfrmXRpt(ReportContext& context, ReportViewTables tables, QWidget* parent = nullptr);
};

} // namespace plu
