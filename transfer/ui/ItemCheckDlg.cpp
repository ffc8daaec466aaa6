#include "transfer/ui/ItemCheckDlg.h"

#include "shell/CodePage.h"
#include "shell/TextSubstitution.h"
#include "shell/Texts.h"
#include "shell/ui/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace plu {

TItemCheckDlg::TItemCheckDlg(const ItemTables& tables, const CodePage& codePage, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_tables(tables), m_codePage(codePage), m_texts(texts)
{
    setObjectName("ItemCheckDlg");
    setWindowTitle(tr("Check"));
    m_summary = new QLabel(this);
    m_summary->setObjectName("SummaryLabel");
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName("ProblemList");
    m_list->setMinimumSize(560, 300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_goTo = buttons->addButton(tr("&Go to"), QDialogButtonBox::ActionRole);
    m_goTo->setObjectName("GoToBtn");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_goTo, &QPushButton::clicked, this, &TItemCheckDlg::GoTo);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TItemCheckDlg::GoTo);
    // Only the cells of the two main grids can be gone to; recycling lives in its dialog.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_goTo->setEnabled(row >= 0 && m_problems[static_cast<std::size_t>(row)].Table != GridKind::Recy);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
}

std::optional<ItemProblem> TItemCheckDlg::Execute()
{
    m_problems = CheckItemSet(m_tables, kCheckDecimals, m_texts);
    m_chosen.reset();
    m_list->clear();
    for (const ItemProblem& problem : m_problems)
        m_list->addItem(ToQtText(m_codePage, problem.Text));
    m_summary->setText(ToQtText(m_codePage, m_problems.empty() ? m_texts.sNoProblems
                                                               : SubstituteNumbered(m_texts.sProblemsFound,
                                                                                    {std::to_string(m_problems.size())})));
    m_goTo->setEnabled(false);
    if (!m_problems.empty())
        m_list->setCurrentRow(0);
    exec();
    return m_chosen;
}

void TItemCheckDlg::GoTo()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_problems[static_cast<std::size_t>(row)].Table == GridKind::Recy)
        return;
    m_chosen = m_problems[static_cast<std::size_t>(row)];
    accept();
}

} // namespace plu
