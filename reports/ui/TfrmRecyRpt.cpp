#include "reports/ui/TfrmRecyRpt.h"

#include "items/ui/ItemGridView.h"

#include <QHeaderView>

namespace plu {
namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

} // namespace

TfrmRecyRpt::TfrmRecyRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TItemReportFrame(ReportKind::RecyRpt, context, tables, "RecyGrid", parent)
{
    setObjectName(QStringLiteral("frmRecyRpt"));
    ItemGridView* grid = Grid();
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setFixedHeight(kRowHeight);
    grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    SetGridContent(grid);
}

} // namespace plu
