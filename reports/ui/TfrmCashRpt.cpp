#include "reports/ui/TfrmCashRpt.h"

namespace plu {

TfrmCashRpt::TfrmCashRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TPageReportFrame(ReportKind::DrawerRpt, PageKind::Cash, context, tables, parent)
{
    setObjectName(QStringLiteral("frmCashRpt"));
}

} // namespace plu
