#include "reports/ui/TfrmClerkRpt.h"

namespace plu {

TfrmClerkRpt::TfrmClerkRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TPageReportFrame(ReportKind::ClerkRpt, PageKind::Cashier, context, tables, parent)
{
    setObjectName(QStringLiteral("frmClerkRpt"));
}

} // namespace plu
