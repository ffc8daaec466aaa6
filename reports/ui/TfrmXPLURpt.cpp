#include "reports/ui/TfrmXPLURpt.h"

#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ReportContext.h"
#include "shell/Texts.h"

namespace plu {

TfrmXPLURpt::TfrmXPLURpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TItemReportFrame(ReportKind::XPluRpt, context, tables, CellTable(kPluCols, kPluRows + 1), GridKind::Plu,
                       "PLUGrid", parent)
{
    setObjectName(QStringLiteral("frmXPLURpt"));
    const auto& titles = UiTexts().PluTitles;
    Grid()->Model()->SetTitles({titles.begin(), titles.end()});
    QStringList shown;
    for (const auto& title : titles)
        shown << QtText(title);
    SizeGridColumns(*Grid(), PluMaxLen, shown, FirstDataColumn(GridKind::Plu));
    SetGridContent(Grid());
}

ItemShowResult TfrmXPLURpt::ShowReport(const ReportToShow& report)
{
    return ShowPluReport(report, Context().Status, Cells());
}

} // namespace plu
