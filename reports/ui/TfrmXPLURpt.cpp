#include "reports/ui/TfrmXPLURpt.h"

#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"

namespace plu {

TfrmXPLURpt::TfrmXPLURpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TItemReportFrame(ReportKind::XPluRpt, context, tables, "PLUGrid", parent)
{
    setObjectName(QStringLiteral("frmXPLURpt"));
    SizeGridColumns(*Grid(), PluMaxLen, ShownTitles(*Grid()->Model()), FirstDataColumn(GridKind::Plu));
    SetGridContent(Grid());
}

} // namespace plu
