#include "reports/ui/TfrmXRpt.h"

namespace plu {

TfrmXRpt::TfrmXRpt(ReportContext& context, QWidget* parent)
    : TPageReportFrame(ReportKind::XRpt, PageKind::Daily, context, parent)
{
    setObjectName(QStringLiteral("frmXRpt"));
}

} // namespace plu
