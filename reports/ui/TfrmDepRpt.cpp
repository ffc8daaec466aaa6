#include "reports/ui/TfrmDepRpt.h"

#include "items/ItemColumns.h"
#include "items/ui/GridLook.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "reports/ItemReports.h"
#include "reports/ReportContext.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"

#include <QHeaderView>
#include <QScrollArea>

namespace plu {

TfrmDepRpt::TfrmDepRpt(ReportContext& context, ReportViewTables tables, QWidget* parent)
    : TReportFrame(ReportKind::DepRpt, context, tables, parent), m_cells(kDeptCols, kDeptRows + 1)
{
    setObjectName(QStringLiteral("frmDepRpt"));
    m_grid = new ItemGridView(GridKind::Dept, m_cells, context.App.Codes, context.Ui, nullptr);
    m_grid->setObjectName(QStringLiteral("DeptmentGrid"));
    const auto& titles = UiTexts().DeptTitles;
    m_grid->Model()->SetTitles({titles.begin(), titles.end()});
    QStringList shown;
    for (const auto& title : titles)
        shown << QtText(title);
    SizeGridColumns(*m_grid, DeptMaxLen, shown, FirstDataColumn(GridKind::Dept));

    // The grid is as large as its cells; the scroll box scrolls it when the
    // frame is smaller.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * m_grid->frameWidth();
    m_grid->setFixedSize(m_grid->verticalHeader()->width() + m_grid->horizontalHeader()->length() + frame,
                         m_grid->horizontalHeader()->height() + m_grid->verticalHeader()->length() + frame);
    m_scrollBox = new QScrollArea;
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setWidget(m_grid);
    SetContent(m_scrollBox);
}

// The grid shows the cells, which go with the frame's members: it goes first.
TfrmDepRpt::~TfrmDepRpt() { delete m_scrollBox; }

void TfrmDepRpt::CellsWritten()
{
    m_grid->Model()->RefreshAll();
    m_holdsReport = true;
}

void TfrmDepRpt::btnShowClick()
{
    const auto report = BeginShow();
    if (!report)
        return;
    ItemShowResult shown;
    {
        BusyCursor busy(Ui());
        shown = ShowDeptReport(*report, Context().Status, m_cells);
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

void TfrmDepRpt::btnShowSelectClick()
{
    // With nothing selected the grid stays as it was.
    const bool selected = !SelectedEntries().empty();
    if (SummariseSelection(&m_cells).End == SummaryEnd::Finished && selected)
        CellsWritten();
}

std::optional<TReportFrame::Export> TfrmDepRpt::ExportView() const
{
    if (!m_holdsReport)
        return std::nullopt;
    return Export{ItemReportTable(Kind(), m_cells, UiTexts()), InfoOf(Kind()).Name};
}

} // namespace plu
