#pragma once
// A Qt table model over a core CellTable: model row r is table row r + 1 (row 0
// holds the titles), or, while a find or a sort shows some rows only, the r-th
// of those (SetShownRows); model column c is table column c + FirstDataColumn. The
// cell texts stay in the table; the model converts them through the code page,
// changes them only through its GridCells and repaints what GridCells reports changed.
#include "items/CellTable.h"
#include "items/GridCells.h"
#include "items/ItemColumns.h"
#include "shell/Texts.h"

#include <QAbstractTableModel>
#include <QColor>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plu {

class CodePage;

// The tint of a barcode cell whose check digit is wrong (its tool tip says why).
inline const QColor kCheckDigitWarningColor{255, 214, 102};

class ItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Over one of the item tables (ItemEdits::Grid).
    ItemTableModel(GridCells& cells, const CodePage& codePage, QObject* parent = nullptr);
    // Over a table of the grid's own (a dialog's, a report view's): its owner
    // may also write it directly and call RefreshAll.
    ItemTableModel(GridKind kind, CellTable& table, const CodePage& codePage, QObject* parent = nullptr);
    ~ItemTableModel() override;

    GridKind Kind() const { return m_kind; }
    const CellTable& Table() const { return m_cells.Cells(); }
    GridCells& Cells() { return m_cells; }
    const CodePage& Codes() const { return m_codePage; }
    int FirstCol() const { return FirstDataColumn(m_kind); }
    int TableCol(const QModelIndex& index) const { return index.column() + FirstCol(); }
    int TableRow(const QModelIndex& index) const { return TableRowAt(index.row()); }
    int TableRowAt(int modelRow) const
    {
        return m_shown ? (*m_shown)[static_cast<std::size_t>(modelRow)] : modelRow + 1;
    }
    // The model row of a table row, -1 while it is not shown.
    int ModelRow(int tableRow) const;
    QModelIndex IndexOf(int tableCol, int tableRow) const;

    // The table rows shown, in order (a find, a sort); nullopt shows every row
    // in item order. The table itself is never touched.
    void SetShownRows(std::optional<std::vector<int>> rows);
    bool ShowsAllRows() const { return !m_shown.has_value(); }

    // Titles of table columns 0..last (code-page texts, as every core text).
    void SetTitles(std::vector<std::string> titles);
    const std::vector<std::string>& Titles() const { return m_titles; }
    // The words of the cells' tips (the built-in ones until set); must outlive the model.
    void SetTexts(const Texts& texts) { m_texts = &texts; }
    QString Title(int tableCol) const;

    QString CellText(const QModelIndex& index) const;
    // Stores text in the cell; false when the code page cannot hold it.
    bool SetCellText(const QModelIndex& index, const QString& text, EditOrigin origin = EditOrigin::User);
    std::optional<std::string> ToBytes(const QString& text) const;

    // Repaints every cell (after the owner wrote its own table directly).
    void RefreshAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Some cells changed (after the repaint they cause).
    void cellsChanged();
    // The whole table was replaced (an upload, Open): an open editor holds a text of the old one.
    void tableReplaced();

private:
    void BlockChanged(const CellRect& block, bool replaced);
    void Flush();

    std::unique_ptr<PlainGridCells> m_ownCells;
    GridCells& m_cells;
    GridKind m_kind;
    Subscription m_watch;
    const CodePage& m_codePage;
    std::vector<std::string> m_titles;
    const Texts* m_texts = &BuiltInTexts();
    std::optional<std::vector<int>> m_shown;
    std::vector<int> m_modelRowOf; // by table row, while m_shown
    // Changes are gathered and announced once per event-loop turn, so a load of
    // thousands of cells costs one repaint.
    bool m_flushPending = false;
    int m_dirtyTop = 0, m_dirtyBottom = -1, m_dirtyLeft = 0, m_dirtyRight = -1;
};

} // namespace plu
