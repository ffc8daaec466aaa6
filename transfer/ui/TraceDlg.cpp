/*
 * Execute reads DEBUG.LOG from the context's directories and passes its text to ShowTrace, or
 * shows the read error over an empty grid; either way it then runs the dialog modally. ShowTrace
 * decodes the text into entries and fills one read-only row of five cells per entry. It then
 * builds the summary label from the first entry that carries a clock and from the counts
 * SummariseTrace returns. The grid and label are built once in the constructor, so each Execute
 * overwrites what the last one showed.
 */
#include "transfer/ui/TraceDlg.h"

#include "shell/RegularFile.h"
#include "shell/ui/QtText.h"
#include "transfer/LinkTrace.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace plu {
namespace {

const QColor kMarkedRowColor{255, 200, 200};

} // namespace

TTraceDlg::TTraceDlg(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName("TraceDlg");
    setWindowTitle(tr("Link trace"));
    m_summary = new QLabel(this);
    m_summary->setObjectName("SummaryLabel");
    m_summary->setWordWrap(true);
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName("TraceGrid");
    m_grid->setHorizontalHeaderLabels({tr("Line"), tr("Op/Addr"), tr("Sent by the PC"), tr("Answer"), tr("Remark")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Row height is the fixed-pitch font's line height plus 6 pixels, so rows stay tight around
    // the monospace text.
    m_grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_grid->font()).height() + 6);
    m_grid->setMinimumSize(900, 420);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
}

void TTraceDlg::Execute()
{
    std::string log;
    std::string error;
    // Any result other than Read empties the grid, so no rows from an earlier showing stay beside
    // the error text.
    if (ReadRegularFile(m_context.Dirs.DebugLog(), log, error) != FileReadResult::Read) {
        m_grid->setRowCount(0);
        m_summary->setText(tr("Cannot read %1").arg(QString::fromUtf8(error.c_str())));
    } else {
        ShowTrace(log);
    }
    exec();
}

void TTraceDlg::ShowTrace(const std::string& log)
{
    const auto entries = DecodeTrace(log);
    m_grid->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const TraceEntry& entry = entries[static_cast<std::size_t>(row)];
        // Suffixes are appended in order: an entry with Retry 2 and Repeat set reads "<message>,
        // retry 2, again".
        QString message = ToQtText(m_context.Codes, entry.Message);
        if (entry.Retry > 0)
            message += tr(", retry %1").arg(entry.Retry);
        if (entry.Repeat)
            message += tr(", again");
        // The "Sent by the PC" cell holds the message only when the entry was sent by the PC;
        // otherwise it stays blank.
        const QStringList cells{QString::number(entry.Line), ToQtText(m_context.Codes, entry.Code),
                                entry.Sent ? message : QString(), ToQtText(m_context.Codes, entry.Answer),
                                ToQtText(m_context.Codes, entry.Problem)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // A non-empty Problem tints all five cells of the row, not just the Remark cell.
            if (!entry.Problem.empty())
                item->setBackground(kMarkedRowColor);
            m_grid->setItem(row, col, item);
        }
    }
    m_grid->resizeColumnsToContents();
    const TraceSummary summary = SummariseTrace(entries);
    QString text;
    // Only the first entry with a clock is used; the counts sentence is then appended after it.
    for (const TraceEntry& entry : entries) {
        if (!entry.Clock.empty()) {
            text = tr("Session begun %1 (the PC's clock, sent with the connect message). ").arg(ToQtText(m_context.Codes, entry.Clock));
            break;
        }
    }
    if (entries.empty())
        text = tr("DEBUG.LOG holds no link traffic (a port detection writes it empty).");
    else
        text += tr("%1 %2, %3 of them repeated, %4 without an answer.")
                    .arg(summary.Transmissions)
                    .arg(summary.Transmissions == 1 ? tr("transmission") : tr("transmissions"))
                    .arg(summary.Retries)
                    .arg(summary.Unanswered);
    if (summary.Marked > 0)
        text += " " + tr("%1 rows marked: the trace is damaged or cut short.").arg(summary.Marked);
    m_summary->setText(text);
}

} // namespace plu
