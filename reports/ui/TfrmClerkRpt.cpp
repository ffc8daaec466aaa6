#include "reports/ui/TfrmClerkRpt.h"

namespace plu {

TfrmClerkRpt::TfrmClerkRpt(ReportContext& context, QWidget* parent)
    : TPageReportFrame(ReportKind::ClerkRpt, PageKind::Cashier, context, parent)
{
    setObjectName(QStringLiteral("frmClerkRpt"));
}

} // namespace plu
