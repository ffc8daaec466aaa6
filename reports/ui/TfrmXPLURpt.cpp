#include "reports/ui/TfrmXPLURpt.h"

#include "items/ItemColumns.h"
#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ItemReports.h"
#include "reports/ReportContext.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"

namespace plu {

TfrmXPLURpt::TfrmXPLURpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TReportFrame(ReportKind::XPluRpt, context, tables, parent), m_cells(kPluCols, kPluRows + 1)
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

void TfrmXPLURpt::CellsWritten()
{
    m_grid->Model()->RefreshAll();
    m_holdsReport = true;
}

void TfrmXPLURpt::btnShowClick()
{
    const auto report = BeginShow();
    if (!report)
        return;
    ItemShowResult shown;
    {
        BusyCursor busy(Ui());
        shown = ShowPluReport(*report, Context().Status, m_cells);
    }
    if (shown.Label)
        SetFileLabel(*shown.Label);
    switch (shown.Outcome) {
    case ItemShowOutcome::Shown:
        CellsWritten();
        break;
    case ItemShowOutcome::EmptyFile:
        break;
    case ItemShowOutcome::Failed:
        Ui().ShowMessage(MessageKind::Error, Ui().FromSystemText(shown.Error));
        break;
    }
}

void TfrmXPLURpt::btnShowSelectClick()
{
    // With nothing selected the grid stays as it was.
    const bool selected = !SelectedEntries().empty();
    if (SummariseSelection(&m_cells).End == SummaryEnd::Finished && selected)
        CellsWritten();
}

std::optional<TReportFrame::Export> TfrmXPLURpt::ExportView() const
{
    if (!m_holdsReport)
        return std::nullopt;
    return Export{ItemReportTable(Kind(), m_cells, UiTexts()), InfoOf(Kind()).Name};
}

} // namespace plu
