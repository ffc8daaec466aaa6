#include "reports/ui/TfrmDepRpt.h"

#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ReportContext.h"
#include "shell/Texts.h"

#include <QHeaderView>
#include <QScrollArea>

namespace plu {

TfrmDepRpt::TfrmDepRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TItemReportFrame(ReportKind::DepRpt, context, tables, CellTable(kDeptCols, kDeptRows + 1), GridKind::Dept,
                       "DeptmentGrid", parent)
{
    setObjectName(QStringLiteral("frmDepRpt"));
    ItemGridView* grid = Grid();
    const auto& titles = UiTexts().DeptTitles;
    grid->Model()->SetTitles({titles.begin(), titles.end()});
    QStringList shown;
    for (const auto& title : titles)
        shown << QtText(title);
    SizeGridColumns(*grid, DeptMaxLen, shown, FirstDataColumn(GridKind::Dept));

    // The grid is as large as its cells; the scroll box scrolls it when the
    // frame is smaller.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * grid->frameWidth();
    grid->setFixedSize(grid->verticalHeader()->width() + grid->horizontalHeader()->length() + frame,
                       grid->horizontalHeader()->height() + grid->verticalHeader()->length() + frame);
    m_scrollBox = new QScrollArea;
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setWidget(grid);
    SetGridContent(m_scrollBox);
}

ItemShowResult TfrmDepRpt::ShowReport(const ReportToShow& report)
{
    return ShowDeptReport(report, Context().Status, Cells());
}

} // namespace plu
