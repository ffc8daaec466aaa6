#include "items/ui/ItemTableModel.h"

#include "items/BarcodeCheck.h"
#include "shell/CodePage.h"
#include "shell/ui/QtText.h"

#include <QBrush>
#include <QColor>

#include <QTimer>
#include <algorithm>

namespace plu {

ItemTableModel::ItemTableModel(GridCells& cells, const CodePage& codePage, QObject* parent)
    : QAbstractTableModel(parent), m_cells(cells), m_kind(cells.Kind()), m_codePage(codePage)
{
    // The tables may die before the model (the main window's go before its
    // child widgets): the subscription then ends by itself.
    m_watch = m_cells.Watch([this](const CellRect& block, bool replaced) { BlockChanged(block, replaced); });
}

ItemTableModel::ItemTableModel(GridKind kind, CellTable& table, const CodePage& codePage, QObject* parent)
    : QAbstractTableModel(parent), m_ownCells(std::make_unique<PlainGridCells>(kind, table)), m_cells(*m_ownCells),
      m_kind(kind), m_codePage(codePage)
{
    m_watch = m_cells.Watch([this](const CellRect& block, bool replaced) { BlockChanged(block, replaced); });
}

ItemTableModel::~ItemTableModel() = default;

void ItemTableModel::SetTitles(std::vector<std::string> titles)
{
    m_titles = std::move(titles);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString ItemTableModel::Title(int tableCol) const
{
    if (tableCol < 0 || tableCol >= static_cast<int>(m_titles.size()))
        return {};
    return ToQtText(m_codePage, m_titles[static_cast<std::size_t>(tableCol)]);
}

QString ItemTableModel::CellText(const QModelIndex& index) const
{
    const std::string& bytes = Table().Cell(TableCol(index), TableRow(index));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const char32_t cp = m_codePage.CodePointOf(static_cast<unsigned char>(c));
        if (cp < 0x10000) {
            text.append(QChar(static_cast<char16_t>(cp)));
        } else {
            const char32_t both[1] = {cp};
            text.append(QString::fromUcs4(both, 1));
        }
    }
    return text;
}

std::optional<std::string> ItemTableModel::ToBytes(const QString& text) const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t cp : text.toUcs4()) {
        auto byte = m_codePage.ByteOf(cp);
        if (!byte)
            return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

bool ItemTableModel::SetCellText(const QModelIndex& index, const QString& text, EditOrigin origin)
{
    auto bytes = ToBytes(text);
    if (!bytes || !index.isValid())
        return false;
    m_cells.SetCell(TableCol(index), TableRow(index), std::move(*bytes), origin);
    return true;
}

int ItemTableModel::ModelRow(int tableRow) const
{
    if (!m_shown)
        return tableRow >= 1 && tableRow < Table().RowCount() ? tableRow - 1 : -1;
    return tableRow >= 0 && tableRow < static_cast<int>(m_modelRowOf.size()) ? m_modelRowOf[static_cast<std::size_t>(tableRow)]
                                                                             : -1;
}

QModelIndex ItemTableModel::IndexOf(int tableCol, int tableRow) const
{
    const int row = ModelRow(tableRow);
    return row < 0 ? QModelIndex() : index(row, tableCol - FirstCol());
}

void ItemTableModel::SetShownRows(std::optional<std::vector<int>> rows)
{
    // The same rows (another key that finds the same items): nothing to lay out again.
    if (rows == m_shown)
        return;
    beginResetModel();
    m_shown = std::move(rows);
    m_modelRowOf.clear();
    if (m_shown) {
        m_modelRowOf.assign(static_cast<std::size_t>(Table().RowCount()), -1);
        for (std::size_t i = 0; i < m_shown->size(); ++i)
            m_modelRowOf[static_cast<std::size_t>((*m_shown)[i])] = static_cast<int>(i);
    }
    m_dirtyBottom = m_dirtyTop - 1;
    endResetModel();
}

void ItemTableModel::RefreshAll()
{
    emit tableReplaced();
    m_dirtyTop = 0;
    m_dirtyBottom = rowCount() - 1;
    m_dirtyLeft = 0;
    m_dirtyRight = columnCount() - 1;
    m_flushPending = false;
    Flush();
}

void ItemTableModel::BlockChanged(const CellRect& block, bool replaced)
{
    if (replaced)
        emit tableReplaced();
    int top = std::max(block.Top - 1, 0);
    int bottom = std::min(block.Bottom - 1, rowCount() - 1);
    if (m_shown) {
        // Some rows in another order: the changed ones may show anywhere.
        top = 0;
        bottom = rowCount() - 1;
    }
    const int left = std::max(block.Left - FirstCol(), 0);
    const int right = std::min(block.Right - FirstCol(), columnCount() - 1);
    if (bottom < top || right < left)
        return;
    if (m_dirtyBottom < m_dirtyTop) {
        m_dirtyTop = top;
        m_dirtyBottom = bottom;
        m_dirtyLeft = left;
        m_dirtyRight = right;
    } else {
        m_dirtyTop = std::min(m_dirtyTop, top);
        m_dirtyBottom = std::max(m_dirtyBottom, bottom);
        m_dirtyLeft = std::min(m_dirtyLeft, left);
        m_dirtyRight = std::max(m_dirtyRight, right);
    }
    if (!m_flushPending) {
        m_flushPending = true;
        QTimer::singleShot(0, this, [this] {
            m_flushPending = false;
            Flush();
        });
    }
}

void ItemTableModel::Flush()
{
    if (m_dirtyBottom < m_dirtyTop)
        return;
    const QModelIndex topLeft = index(m_dirtyTop, m_dirtyLeft);
    const QModelIndex bottomRight = index(m_dirtyBottom, m_dirtyRight);
    m_dirtyBottom = m_dirtyTop - 1;
    emit dataChanged(topLeft, bottomRight);
    emit cellsChanged();
}

int ItemTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_shown ? static_cast<int>(m_shown->size()) : Table().RowCount() - 1;
}

int ItemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Table().ColCount() - FirstCol();
}

QVariant ItemTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return CellText(index);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if ((role == Qt::BackgroundRole || role == Qt::ToolTipRole || role == Qt::ForegroundRole)
        && IsBarcodeColumn(m_kind, TableCol(index))) {
        // A wrong check digit is pointed out, never refused.
        if (auto wrong = WrongCheckDigit(Table().Cell(TableCol(index), TableRow(index)))) {
            if (role == Qt::BackgroundRole)
                return QBrush(kCheckDigitWarningColor);
            if (role == Qt::ForegroundRole)
                return QBrush(Qt::black); // readable on the tint under a dark palette too
            return ToQtText(m_codePage, CheckDigitHint(*wrong, *m_texts));
        }
    }
    return {};
}

bool ItemTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    return SetCellText(index, value.toString());
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return Title(section + FirstCol());
    // Rows keep their item numbers, whatever a find shows.
    return QString::number(TableRowAt(section));
}

Qt::ItemFlags ItemTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace plu
