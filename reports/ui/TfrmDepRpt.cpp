#include "reports/ui/TfrmDepRpt.h"

#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"

#include <QHeaderView>
#include <QScrollArea>

namespace plu {

TfrmDepRpt::TfrmDepRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TItemReportFrame(ReportKind::DepRpt, context, tables, "DeptmentGrid", parent)
{
    setObjectName(QStringLiteral("frmDepRpt"));
    ItemGridView* grid = Grid();
    SizeGridColumns(*grid, DeptMaxLen, ShownTitles(*grid->Model()), FirstDataColumn(GridKind::Dept));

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

} // namespace plu
