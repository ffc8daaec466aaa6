#include "reports/ui/SummaryGrid.h"

#include "reports/ui/SummaryGridModel.h"
#include "shell/Texts.h"
#include "shell/ui/QtText.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace plu {
namespace {

// Widest a column starts, however long its caption.
constexpr int kMaxColumnWidth = 240;
constexpr int kMinColumnWidth = 70;
// The grouped column's button in the group box.
constexpr int kMaxGroupButtonWidth = 320;

// Column headers: a click sorts, a drag away from the header carries the
// column (to the group box), a drag on a section border resizes.
class SummaryHeader : public QHeaderView {
public:
    explicit SummaryHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        m_pressed = event->button() == Qt::LeftButton && !OnBorder(at) ? logicalIndexAt(at) : -1;
        if (m_pressed < 0) {
            QHeaderView::mousePressEvent(event);
            return;
        }
        m_pressAt = at;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_pressed < 0) {
            QHeaderView::mouseMoveEvent(event);
            return;
        }
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        const int column = m_pressed;
        m_pressed = -1;
        auto* model = static_cast<SummaryGridModel*>(this->model());
        auto* mime = new QMimeData;
        mime->setData(SummaryGrid::kColumnMimeType,
                      QByteArray::number(static_cast<int>(model->FieldAt(column))));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
        drag->setPixmap(viewport()->grab(section));
        drag->setHotSpot(m_pressAt - section.topLeft());
        drag->exec(Qt::CopyAction);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_pressed < 0) {
            QHeaderView::mouseReleaseEvent(event);
            return;
        }
        const int column = m_pressed;
        m_pressed = -1;
        if (logicalIndexAt(event->position().toPoint()) != column)
            return;
        // Ascending first, then the other way on every further click.
        const Qt::SortOrder order = sortIndicatorSection() == column && sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        setSortIndicator(column, order);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (OnBorder(event->position().toPoint()))
            QHeaderView::mouseDoubleClickEvent(event);
    }

private:
    bool OnBorder(const QPoint& at) const
    {
        const int column = logicalIndexAt(at);
        if (column < 0)
            return true;
        const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int left = sectionViewportPosition(column);
        return at.x() - left < margin || left + sectionSize(column) - at.x() <= margin;
    }

    int m_pressed = -1;
    QPoint m_pressAt;
};

// The group box takes a column header dropped on it.
class GroupDropBox : public QFrame {
public:
    std::function<void(SummaryField)> OnDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(SummaryGrid::kColumnMimeType))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->mimeData()->hasFormat(SummaryGrid::kColumnMimeType))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        bool ok = false;
        const int field = event->mimeData()->data(SummaryGrid::kColumnMimeType).toInt(&ok);
        if (!ok || field < 0 || field >= kSummaryFieldCount)
            return;
        event->acceptProposedAction();
        if (OnDrop)
            OnDrop(static_cast<SummaryField>(field));
    }
};

// The rows; "<No data to display>" while there are none.
class RowsView : public QTreeView {
public:
    QString EmptyText;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QTreeView::paintEvent(event);
        if (model() == nullptr || model()->rowCount() > 0 || EmptyText.isEmpty())
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         EmptyText);
    }
};

// The footer under the rows: each sum in the rectangle of its column.
class FooterBar : public QWidget {
public:
    FooterBar(QTreeView* tree, SummaryGridModel* model, QString sumWord)
        : m_tree(tree), m_model(model), m_sumWord(std::move(sumWord))
    {
        setObjectName(QStringLiteral("SummaryFooter"));
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        QHeaderView* header = m_tree->header();
        const int origin = m_tree->viewport()->geometry().left();
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        for (int column = 0; column < m_model->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QRect cell(origin + header->sectionViewportPosition(column), 1, header->sectionSize(column),
                             height() - 1);
            if (cell.right() < origin)
                continue;
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.setPen(palette().color(QPalette::ButtonText));
            const QRect text = cell.adjusted(4, 0, -4, 0);
            const QString sum = m_model->FooterText(column);
            if (!sum.isEmpty())
                painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, sum);
            else if (column == 0 && m_model->rowCount() > 0)
                painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sumWord);
        }
    }

private:
    QTreeView* m_tree;
    SummaryGridModel* m_model;
    QString m_sumWord;
};

} // namespace

SummaryGrid::SummaryGrid(ReportKind view, SummaryTable& table, const Texts& texts, const CodePage& codePage,
                         QWidget* parent)
    : QWidget(parent), m_texts(texts), m_codePage(codePage)
{
    setObjectName(QStringLiteral("SummaryGrid"));
    m_model = new SummaryGridModel(view, table, texts, codePage, this);

    auto* box = new GroupDropBox;
    box->setObjectName(QStringLiteral("GroupByBox"));
    box->setAcceptDrops(true);
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Mid);
    box->OnDrop = [this](SummaryField field) { GroupBy(field); };
    m_groupBox = box;
    m_groupPrompt = new QLabel(ToQtText(codePage, texts.GridText(30109)), box);
    m_groupPrompt->setObjectName(QStringLiteral("GroupByPrompt"));
    m_groupPrompt->setTextFormat(Qt::PlainText);
    m_groupPrompt->setMinimumWidth(1); // a long text is cut, never widens the window
    m_groupPrompt->setForegroundRole(QPalette::Light);
    m_groupButton = new QToolButton(box);
    m_groupButton->setObjectName(QStringLiteral("GroupByColumn"));
    m_groupButton->setPopupMode(QToolButton::InstantPopup);
    m_groupButton->setMaximumWidth(kMaxGroupButtonWidth);
    auto* ungroupMenu = new QMenu(m_groupButton);
    QAction* ungroup = ungroupMenu->addAction(ToQtText(codePage, texts.GridText(30204)));
    ungroup->setObjectName(QStringLiteral("GroupByColumnRemove"));
    connect(ungroup, &QAction::triggered, this, [this] { GroupBy(std::nullopt); });
    m_groupButton->setMenu(ungroupMenu);
    m_groupButton->hide();
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(6, 6, 6, 6);
    boxLayout->addWidget(m_groupPrompt, 1);
    boxLayout->addWidget(m_groupButton);
    boxLayout->addStretch(0);
    box->setMinimumHeight(m_groupButton->sizeHint().height() + 12);

    auto* rows = new RowsView;
    rows->EmptyText = ToQtText(codePage, texts.GridText(30101));
    m_tree = rows;
    m_tree->setObjectName(QStringLiteral("SummaryRows"));
    m_tree->setHeader(new SummaryHeader(m_tree));
    m_tree->setModel(m_model);
    m_tree->setUniformRowHeights(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView* header = m_tree->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_tree->setSortingEnabled(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &SummaryGrid::ShowHeaderMenu);

    m_footer = new FooterBar(m_tree, m_model, ToQtText(codePage, texts.GridText(30216)));
    auto update = [this] { m_footer->update(); };
    connect(header, &QHeaderView::sectionResized, this, update);
    connect(header, &QHeaderView::geometriesChanged, this, update);
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, update);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &SummaryGrid::RememberOpenGroups);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ShowGrouping();
        RestoreOpenGroups();
        m_footer->update();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_footer);
    SizeColumns();
    ShowGrouping();
}

QHeaderView* SummaryGrid::Header() const { return m_tree->header(); }

void SummaryGrid::SizeColumns()
{
    const QFontMetrics metrics = m_tree->header()->fontMetrics();
    const int digits = metrics.horizontalAdvance(QStringLiteral("0,000,000.00")) + 16;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int caption = metrics.horizontalAdvance(m_model->Caption(column)) + 24;
        const int content = m_model->IsSummed(column) ? digits : kMinColumnWidth + 20;
        m_tree->header()->resizeSection(column, std::clamp(std::max(caption, content), kMinColumnWidth, kMaxColumnWidth));
    }
}

void SummaryGrid::GroupBy(std::optional<SummaryField> field)
{
    m_openGroups.clear();
    m_model->GroupBy(field);
    m_openGroups.clear();
    ShowGrouping();
}

void SummaryGrid::ShowGrouping()
{
    const auto grouped = m_model->GroupedBy();
    m_tree->setRootIsDecorated(grouped.has_value());
    m_groupPrompt->setVisible(!grouped);
    m_groupButton->setVisible(grouped.has_value());
    if (grouped) {
        const QString caption = m_model->Caption(m_model->ColumnOf(*grouped));
        m_groupButton->setText(caption);
        m_groupButton->setToolTip(caption);
        // A group row's text spans the whole row.
        for (int row = 0; row < m_model->rowCount(); ++row)
            m_tree->setFirstColumnSpanned(row, {}, true);
    }
}

void SummaryGrid::RememberOpenGroups()
{
    m_openGroups.clear();
    if (!m_model->GroupedBy())
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex group = m_model->index(row, 0);
        if (m_tree->isExpanded(group))
            m_openGroups.push_back(m_model->GroupKey(group));
    }
}

void SummaryGrid::RestoreOpenGroups()
{
    if (m_openGroups.empty())
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex group = m_model->index(row, 0);
        if (std::find(m_openGroups.begin(), m_openGroups.end(), m_model->GroupKey(group)) != m_openGroups.end())
            m_tree->expand(group);
    }
    m_openGroups.clear();
}

void SummaryGrid::SetGroupBoxShown(bool shown) { m_groupBox->setVisible(shown); }

QMenu* SummaryGrid::MakeHeaderMenu(int column, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto add = [&](int key, const char* name) {
        QAction* action = menu->addAction(ToQtText(m_codePage, m_texts.GridText(key)));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const bool onColumn = column >= 0 && column < m_model->columnCount();
    const auto grouped = m_model->GroupedBy();
    QHeaderView* header = m_tree->header();

    QAction* ascending = add(30200, "SortAscending");
    ascending->setEnabled(onColumn);
    connect(ascending, &QAction::triggered, this, [header, column] { header->setSortIndicator(column, Qt::AscendingOrder); });
    QAction* descending = add(30201, "SortDescending");
    descending->setEnabled(onColumn);
    connect(descending, &QAction::triggered, this,
            [header, column] { header->setSortIndicator(column, Qt::DescendingOrder); });
    QAction* clear = add(30202, "ClearSorting");
    clear->setEnabled(m_model->SortColumn() >= 0);
    connect(clear, &QAction::triggered, this, [header] { header->setSortIndicator(-1, Qt::AscendingOrder); });
    menu->addSeparator();
    QAction* group = add(30203, "GroupByThisColumn");
    group->setEnabled(onColumn && grouped != m_model->FieldAt(column));
    connect(group, &QAction::triggered, this, [this, column] { GroupBy(m_model->FieldAt(column)); });
    QAction* ungroup = add(30204, "RemoveFromGrouping");
    ungroup->setEnabled(grouped && (!onColumn || *grouped == m_model->FieldAt(column)));
    connect(ungroup, &QAction::triggered, this, [this] { GroupBy(std::nullopt); });
    menu->addSeparator();
    QAction* box = add(30205, "GroupByBox");
    box->setCheckable(true);
    box->setChecked(!m_groupBox->isHidden());
    connect(box, &QAction::toggled, this, &SummaryGrid::SetGroupBoxShown);
    return menu;
}

void SummaryGrid::ShowHeaderMenu(const QPoint& at)
{
    QHeaderView* header = m_tree->header();
    QMenu* menu = MakeHeaderMenu(header->logicalIndexAt(at), this);
    menu->exec(header->mapToGlobal(at));
    delete menu;
}

} // namespace plu
