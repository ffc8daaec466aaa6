#include "reports/ui/TfrmRecyRpt.h"

#include "items/ItemTableOps.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ItemReports.h"
#include "reports/ReportContext.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"

#include <QHeaderView>

namespace plu {
namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

} // namespace

TfrmRecyRpt::TfrmRecyRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TReportFrame(ReportKind::RecyRpt, context, tables, parent), m_cells(MakeRecyGrid())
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

void TfrmRecyRpt::CellsWritten()
{
    m_grid->Model()->RefreshAll();
    m_holdsReport = true;
}

void TfrmRecyRpt::btnShowClick()
{
    const auto report = BeginShow();
    if (!report)
        return;
    ItemShowResult shown;
    {
        BusyCursor busy(Ui());
        shown = ShowRecyReport(*report, Context().Status, Tables().RecyTable, m_cells);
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

void TfrmRecyRpt::btnShowSelectClick()
{
    // With nothing selected the grid stays as it was.
    const bool selected = !SelectedEntries().empty();
    if (SummariseSelection(&m_cells).End == SummaryEnd::Finished && selected)
        CellsWritten();
}

std::optional<TReportFrame::Export> TfrmRecyRpt::ExportView() const
{
    if (!m_holdsReport)
        return std::nullopt;
    return Export{ItemReportTable(Kind(), m_cells, UiTexts()), InfoOf(Kind()).Name};
}

} // namespace plu
