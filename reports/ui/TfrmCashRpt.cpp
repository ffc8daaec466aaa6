#include "reports/ui/TfrmCashRpt.h"

namespace plu {

TfrmCashRpt::TfrmCashRpt(ReportContext& context, QWidget* parent)
    : TPageReportFrame(ReportKind::DrawerRpt, PageKind::Cash, context, parent)
{
    setObjectName(QStringLiteral("frmCashRpt"));
}

} // namespace plu
