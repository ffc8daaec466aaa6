#include "reports/ui/TfrmXPLURpt.h"

#include "items/ItemColumns.h"
#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ReportContext.h"
#include "shell/AppContext.h"

namespace plu {

TfrmXPLURpt::TfrmXPLURpt(ReportContext& context, QWidget* parent)
    : TReportFrame(ReportKind::XPluRpt, context, parent), m_cells(kPluCols, kPluRows + 1)
{
    setObjectName(QStringLiteral("frmXPLURpt"));
    m_grid = new ItemGridView(GridKind::Plu, m_cells, context.App.Codes, context.Ui, nullptr);
    m_grid->setObjectName(QStringLiteral("PLUGrid"));
    const auto& titles = UiTexts().PluTitles;
    m_grid->Model()->SetTitles({titles.begin(), titles.end()});
    QStringList shown;
    for (const auto& title : titles)
        shown << QtText(title);
    SizeGridColumns(*m_grid, PluMaxLen, shown, FirstDataColumn(GridKind::Plu));
    SetContent(m_grid);
}

// The grid shows the cells, which go with the frame's members: it goes first.
TfrmXPLURpt::~TfrmXPLURpt() { delete m_grid; }

} // namespace plu
