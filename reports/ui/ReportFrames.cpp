#include "reports/ui/ReportFrames.h"

#include "reports/ui/TfrmCashRpt.h"
#include "reports/ui/TfrmClerkRpt.h"
#include "reports/ui/TfrmDepRpt.h"
#include "reports/ui/TfrmRecyRpt.h"
#include "reports/ui/TfrmXPLURpt.h"
#include "reports/ui/TfrmXRpt.h"

namespace plu {

TReportFrame* MakeReportFrame(ReportKind kind, ReportContext& context, const ReportViewTables& tables, QWidget* parent)
{
    switch (kind) {
    case ReportKind::XRpt: return new TfrmXRpt(context, tables, parent);
    case ReportKind::XPluRpt: return new TfrmXPLURpt(context, tables, parent);
    case ReportKind::DepRpt: return new TfrmDepRpt(context, tables, parent);
    case ReportKind::RecyRpt: return new TfrmRecyRpt(context, tables, parent);
    case ReportKind::ClerkRpt: return new TfrmClerkRpt(context, tables, parent);
    case ReportKind::DrawerRpt: return new TfrmCashRpt(context, tables, parent);
    }
    return nullptr;
}

} // namespace plu
