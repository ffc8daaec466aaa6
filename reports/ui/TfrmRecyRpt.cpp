#include "reports/ui/TfrmRecyRpt.h"

#include "items/ItemTableOps.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ReportContext.h"
#include "shell/AppContext.h"

#include <QHeaderView>

namespace plu {
namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

} // namespace

TfrmRecyRpt::TfrmRecyRpt(ReportContext& context, QWidget* parent)
    : TReportFrame(ReportKind::RecyRpt, context, parent), m_cells(MakeRecyGrid())
{
    setObjectName(QStringLiteral("frmRecyRpt"));
    m_grid = new ItemGridView(GridKind::Recy, m_cells, context.App.Codes, context.Ui, nullptr);
    m_grid->setObjectName(QStringLiteral("RecyGrid"));
    const auto& titles = UiTexts().RecyTitles;
    m_grid->Model()->SetTitles({titles.begin(), titles.end()});
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setFixedHeight(kRowHeight);
    m_grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    SetContent(m_grid);
}

// The grid shows the cells, which go with the frame's members: it goes first.
TfrmRecyRpt::~TfrmRecyRpt() { delete m_grid; }

} // namespace plu
