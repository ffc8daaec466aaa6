#pragma once
// The summary grid's rows: a Qt tree model over the shared SummaryTable with the
// columns of one view (daily, cashier or cash). The cells show the table's texts
// (integers plain, money with two decimals and the decimal separator in force).
//   - Not grouped: one top-level row per summarised report.
//   - Grouped by a column: one top-level row per value of that column (in the
//     value's order); its children are the group's reports, then a footer row
//     with the group's sums under the summed columns.
// Sorting by a column orders the reports (within each group); the table's order
// otherwise. The model follows the table: every change to it resets the model.
#include "reports/ReportKind.h"
#include "reports/SummaryTable.h"

#include <QAbstractItemModel>
#include <optional>
#include <string>
#include <vector>

namespace plu {

class CodePage;
struct Texts;

class SummaryGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // What a model row is.
    enum class RowKind { Report, Group, GroupFooter };

    SummaryGridModel(ReportKind view, SummaryTable& table, const Texts& texts, const CodePage& codePage,
                     QObject* parent = nullptr);
    ~SummaryGridModel() override;

    ReportKind View() const { return m_view; }
    const std::vector<SummaryField>& Columns() const;
    SummaryField FieldAt(int column) const;
    // The column of field, or -1 when the view has no such column.
    int ColumnOf(SummaryField field) const;
    // The column caption (the language file's, else the field's name).
    QString Caption(int column) const;
    bool IsSummed(int column) const;

    std::optional<SummaryField> GroupedBy() const { return m_groupBy; }
    // Groups the rows by field (one column at a time), or ungroups them.
    void GroupBy(std::optional<SummaryField> field);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    RowKind KindOf(const QModelIndex& index) const;
    // A group row's value ("15-03-2024"), as a core text; empty for other rows.
    std::string GroupKey(const QModelIndex& index) const;
    // The footer under the whole table: the sum text under a summed column, "" elsewhere.
    QString FooterText(int column) const;
    // Recomputed with every reset of the model.
    const std::vector<std::optional<double>>& FooterSums() const { return m_sums; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // column -1 clears the sorting.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void Rebuild();
    void SortRows(std::vector<int>& rows) const;
    QString Text(const std::string& coreText) const;

    ReportKind m_view;
    SummaryTable& m_table;
    const Texts& m_texts;
    const CodePage& m_codePage;
    int m_listener = 0;
    std::optional<SummaryField> m_groupBy;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order;            // not grouped: the table rows in the order shown
    std::vector<SummaryGroup> m_groups;  // grouped: the groups in the order shown
    std::vector<std::optional<double>> m_sums;
};

} // namespace plu
