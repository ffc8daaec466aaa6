#include "reports/ui/TfrmRecyRpt.h"

#include "items/ItemTableOps.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ReportContext.h"
#include "shell/Texts.h"

#include <QHeaderView>

namespace plu {
namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

} // namespace

TfrmRecyRpt::TfrmRecyRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TItemReportFrame(ReportKind::RecyRpt, context, tables, MakeRecyGrid(), GridKind::Recy, "RecyGrid", parent)
{
    setObjectName(QStringLiteral("frmRecyRpt"));
    ItemGridView* grid = Grid();
    const auto& titles = UiTexts().RecyTitles;
    grid->Model()->SetTitles({titles.begin(), titles.end()});
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setFixedHeight(kRowHeight);
    grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    SetGridContent(grid);
}

ItemShowResult TfrmRecyRpt::ShowReport(const ReportToShow& report)
{
    return ShowRecyReport(report, Context().Status, Tables().RecyTable, Cells());
}

} // namespace plu
