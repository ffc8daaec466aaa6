#include "reports/ui/TfrmXRpt.h"

namespace plu {

TfrmXRpt::TfrmXRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TPageReportFrame(ReportKind::XRpt, PageKind::Daily, context, tables, parent)
{
    setObjectName(QStringLiteral("frmXRpt"));
}

} // namespace plu
