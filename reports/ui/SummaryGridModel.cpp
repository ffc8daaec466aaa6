#include "reports/ui/SummaryGridModel.h"

#include "reports/ReportSummary.h"
#include "shell/Texts.h"
#include "shell/ui/QtText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace plu {
namespace {

// Children of group g carry g + 1; top-level rows carry 0.
constexpr quintptr kTopLevel = 0;

const QColor kGroupFooterColor{236, 236, 236};

} // namespace

SummaryGridModel::SummaryGridModel(ReportKind view, SummaryTable& table, const Texts& texts, const CodePage& codePage,
                                   QObject* parent)
    : QAbstractItemModel(parent), m_view(view), m_table(table), m_texts(texts), m_codePage(codePage)
{
    m_listener = m_table.AddListener({[this] { beginResetModel(); },
                                      [this] {
                                          Rebuild();
                                          endResetModel();
                                      }});
    Rebuild();
}

SummaryGridModel::~SummaryGridModel() { m_table.RemoveListener(m_listener); }

const std::vector<SummaryField>& SummaryGridModel::Columns() const { return SummaryColumns(m_view); }

SummaryField SummaryGridModel::FieldAt(int column) const { return Columns()[static_cast<std::size_t>(column)]; }

int SummaryGridModel::ColumnOf(SummaryField field) const
{
    const auto& columns = Columns();
    const auto found = std::find(columns.begin(), columns.end(), field);
    return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

QString SummaryGridModel::Caption(int column) const { return Text(SummaryCaption(m_texts, FieldAt(column))); }

bool SummaryGridModel::IsSummed(int column) const { return IsSummedColumn(m_view, FieldAt(column)); }

QString SummaryGridModel::Text(const std::string& coreText) const { return ToQtText(m_codePage, coreText); }

void SummaryGridModel::GroupBy(std::optional<SummaryField> field)
{
    if (field && ColumnOf(*field) < 0)
        field.reset();
    if (field == m_groupBy)
        return;
    beginResetModel();
    m_groupBy = field;
    Rebuild();
    endResetModel();
}

void SummaryGridModel::sort(int column, Qt::SortOrder order)
{
    if (column >= columnCount())
        column = -1;
    if (column == m_sortColumn && (column < 0 || order == m_sortOrder))
        return;
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    Rebuild();
    endResetModel();
}

void SummaryGridModel::SortRows(std::vector<int>& rows) const
{
    if (m_sortColumn < 0)
        return;
    const SummaryField field = FieldAt(m_sortColumn);
    const auto& all = m_table.Rows();
    auto less = [&](int a, int b) {
        const SummaryRow& x = all[static_cast<std::size_t>(a)];
        const SummaryRow& y = all[static_cast<std::size_t>(b)];
        switch (field) {
        case SummaryField::RptDate: {
            // By day; a text that is no date goes first, by its bytes.
            const auto dx = ParseReportDate(x.RptDate);
            const auto dy = ParseReportDate(y.RptDate);
            if (dx.has_value() != dy.has_value())
                return !dx.has_value();
            if (dx && *dx != *dy)
                return *dx < *dy;
            return x.RptDate < y.RptDate;
        }
        case SummaryField::RptTime:
            return x.RptTime < y.RptTime;
        default:
            return FieldNumber(x, field) < FieldNumber(y, field);
        }
    };
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
}

void SummaryGridModel::Rebuild()
{
    m_sums = ColumnSums(m_view, m_table);
    m_order.clear();
    m_groups.clear();
    if (m_groupBy) {
        m_groups = GroupRows(m_view, m_table, *m_groupBy);
        for (SummaryGroup& group : m_groups)
            SortRows(group.Rows);
        if (m_sortColumn >= 0 && FieldAt(m_sortColumn) == *m_groupBy && m_sortOrder == Qt::DescendingOrder)
            std::reverse(m_groups.begin(), m_groups.end());
        return;
    }
    m_order.resize(m_table.Rows().size());
    for (std::size_t r = 0; r < m_order.size(); ++r)
        m_order[r] = static_cast<int>(r);
    SortRows(m_order);
}

SummaryGridModel::RowKind SummaryGridModel::KindOf(const QModelIndex& index) const
{
    if (!m_groupBy)
        return RowKind::Report;
    if (index.internalId() == kTopLevel)
        return RowKind::Group;
    const SummaryGroup& group = m_groups[index.internalId() - 1];
    return index.row() < static_cast<int>(group.Rows.size()) ? RowKind::Report : RowKind::GroupFooter;
}

std::string SummaryGridModel::GroupKey(const QModelIndex& index) const
{
    if (!index.isValid() || KindOf(index) != RowKind::Group)
        return {};
    return m_groups[static_cast<std::size_t>(index.row())].Key;
}

QString SummaryGridModel::FooterText(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_sums.size()) || !m_sums[static_cast<std::size_t>(column)])
        return {};
    return Text(SumText(FieldAt(column), *m_sums[static_cast<std::size_t>(column)]));
}

QModelIndex SummaryGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kTopLevel);
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex SummaryGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kTopLevel);
}

int SummaryGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_groupBy ? m_groups.size() : m_order.size());
    if (!m_groupBy || parent.internalId() != kTopLevel || parent.column() != 0)
        return 0;
    return static_cast<int>(m_groups[static_cast<std::size_t>(parent.row())].Rows.size()) + 1;
}

int SummaryGridModel::columnCount(const QModelIndex&) const { return static_cast<int>(Columns().size()); }

QVariant SummaryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    const SummaryField field = FieldAt(column);
    const bool number = InfoOf(field).Type != SummaryFieldType::Text;
    switch (KindOf(index)) {
    case RowKind::Report: {
        const std::size_t row = static_cast<std::size_t>(
            m_groupBy ? m_groups[index.internalId() - 1].Rows[static_cast<std::size_t>(index.row())]
                      : m_order[static_cast<std::size_t>(index.row())]);
        if (role == Qt::DisplayRole)
            return Text(FieldText(m_table.Rows()[row], field));
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
        return {};
    }
    case RowKind::Group: {
        const SummaryGroup& group = m_groups[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole && column == 0)
            return Caption(ColumnOf(*m_groupBy)) + QStringLiteral(" : ") + Text(group.Key) +
                   QStringLiteral(" (%1)").arg(group.Rows.size());
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    case RowKind::GroupFooter: {
        const SummaryGroup& group = m_groups[index.internalId() - 1];
        const auto& sum = group.Sums[static_cast<std::size_t>(column)];
        if (role == Qt::DisplayRole) {
            if (sum)
                return Text(SumText(field, *sum));
            return column == 0 ? Text(m_texts.GridText(30216)) : QString();
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (sum ? Qt::AlignRight : Qt::AlignLeft));
        if (role == Qt::BackgroundRole)
            return QBrush(kGroupFooterColor);
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    }
    return {};
}

QVariant SummaryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return Caption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    return {};
}

Qt::ItemFlags SummaryGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (KindOf(index) != RowKind::Group)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

} // namespace plu
