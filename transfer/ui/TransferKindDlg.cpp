/*
 * The base dialog for picking transfer kinds from a checkable list, plus a PLU range. Execute
 * refills the list from KindNames with m_filling set, so the itemChanged signals raised while
 * filling are ignored. It then hides the range group, calls Opening and runs modally. Each later
 * check change enforces a single choice when oneKindOnly is set, shows the range group only while
 * the PLU row is checked, and calls KindsChanged. OK validates the range before storing the
 * checked kinds as a bitmask. Execute never resets the spin boxes, so the range persists between
 * uses.
 */
#include "transfer/ui/TransferKindDlg.h"

#include "shell/ui/QtText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plu {
namespace {

// The PLU kind is the first list row, so it is bit 0 of the kinds mask.
constexpr int kPluKindRow = 0;

QSpinBox* RangeSpin(QWidget* parent, const char* name, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // Both ends share these bounds; whether From/To form a valid range is left to IsValidPluRange
    // when OK is pressed.
    spin->setRange(kFirstPlu, kLastPlu); // four characters at most
    spin->setValue(value);
    return spin;
}

} // namespace

TTransferKindDlg::TTransferKindDlg(AppContext& context, UserInterface& ui, bool oneKindOnly, const QString& caption,
                                   const QString& rangeLabel, QWidget* parent)
    : QDialog(parent), m_context(context), m_ui(ui), m_oneKindOnly(oneKindOnly)
{
    setWindowTitle(caption);

    m_checkList = new QListWidget(this);
    m_checkList->setObjectName("CheckListBox1");
    connect(m_checkList, &QListWidget::itemChanged, this, &TTransferKindDlg::CheckListBox1ClickCheck);

    m_rangeGroup = new QGroupBox(tr("PLU range"), this);
    m_rangeGroup->setObjectName("PLURangeGroupBox");
    m_rangeBegin = RangeSpin(m_rangeGroup, "RangeBeginEdit", kFirstPlu);
    m_rangeEnd = RangeSpin(m_rangeGroup, "RangeEndEdit", kLastPlu);
    auto* range = new QGridLayout(m_rangeGroup);
    auto label = [&](const QString& text, int number) {
        auto* l = new QLabel(text, m_rangeGroup);
        l->setObjectName(QString("Label%1").arg(number));
        return l;
    };
    range->addWidget(label(rangeLabel, 1), 0, 0, 1, 2);
    range->addWidget(label(tr("From:"), 2), 1, 0);
    range->addWidget(m_rangeBegin, 1, 1);
    range->addWidget(label(tr("To:"), 3), 2, 0);
    range->addWidget(m_rangeEnd, 2, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TTransferKindDlg::FormCloseQuery);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_checkList);
    m_layout->addWidget(m_rangeGroup);
    m_layout->addWidget(m_buttons);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TTransferKindDlg::From() const { return m_rangeBegin->value(); }

int TTransferKindDlg::To() const { return m_rangeEnd->value(); }

bool TTransferKindDlg::Execute()
{
    // Reset first, so after Cancel Kinds() reports no kinds at all.
    m_kinds = 0;
    m_filling = true;
    m_checkList->clear();
    for (const std::string& name : KindNames()) {
        auto* item = new QListWidgetItem(ToQtText(m_context.Codes, name), m_checkList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    // Every item starts unchecked, including the PLU row, so the range is hidden until PLUs are
    // checked.
    m_rangeGroup->setVisible(false);
    Opening();
    return exec() == QDialog::Accepted;
}

void TTransferKindDlg::CheckListBox1ClickCheck(QListWidgetItem* item)
{
    if (m_filling)
        return;
    if (m_oneKindOnly && item->checkState() == Qt::Checked) {
        // Unchecking the other items fires itemChanged for each one; with m_filling set, those
        // calls return at once instead of recursing.
        m_filling = true;
        for (int row = 0; row < m_checkList->count(); ++row)
            if (m_checkList->item(row) != item)
                m_checkList->item(row)->setCheckState(Qt::Unchecked);
        m_filling = false;
    }
    // The range group's visibility is recomputed from row 0 on every change, whichever item
    // changed.
    m_rangeGroup->setVisible(m_checkList->item(kPluKindRow)->checkState() == Qt::Checked);
    KindsChanged();
}

bool TTransferKindDlg::TakeRange()
{
    // A number typed but not yet taken counts as it stands.
    m_rangeBegin->interpretText();
    m_rangeEnd->interpretText();
    // interpretText commits any half-typed number first, so a value still being edited is the one
    // that gets checked.
    if (IsValidPluRange(From(), To()))
        return true;
    // The dialog stays open after the message, so the user can correct the range.
    m_ui.ShowMessage(MessageKind::Information, kInvalidPluRangeText);
    return false;
}

std::uint8_t TTransferKindDlg::CheckedKinds() const
{
    std::uint8_t kinds = 0;
    for (int row = 0; row < m_checkList->count(); ++row)
        if (m_checkList->item(row)->checkState() == Qt::Checked)
            kinds |= static_cast<std::uint8_t>(1u << row);
    return kinds;
}

void TTransferKindDlg::FormCloseQuery()
{
    // The range is checked whether or not PLUs are chosen.
    if (!TakeRange())
        return;
    // Kinds are stored only once the range passed, so a rejected OK leaves m_kinds at 0.
    m_kinds = CheckedKinds();
    accept();
}

} // namespace plu
