#pragma once
// SummaryGrid: the summary grid of the daily, cashier or cash view, on the
// frame's panel pnlShowSelect. From top to bottom:
//   - the group box: "Drag a column header here to group by that column"
//     until a column is dropped on it, then that column's caption (its menu
//     removes the grouping);
//   - the rows (a tree view over SummaryGridModel): group rows open and close,
//     an open group ends with its footer of sums;
//   - the footer under the whole table: the sum under every summed column.
// A click on a column header sorts by it; its context menu sorts, groups and
// ungroups by it and shows or hides the group box. The grid's own words are
// the language file's grid texts (Texts::GridText).
#include "reports/ReportKind.h"
#include "reports/SummaryTable.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QHeaderView;
class QLabel;
class QMenu;
class QToolButton;
class QTreeView;

namespace plu {

class CodePage;
class SummaryGridModel;
struct Texts;

class SummaryGrid : public QWidget {
    Q_OBJECT
public:
    // The drag of a column header carries the column's field number as this type.
    static constexpr const char* kColumnMimeType = "application/x-plumanager-summary-column";

    SummaryGrid(ReportKind view, SummaryTable& table, const Texts& texts, const CodePage& codePage,
                QWidget* parent = nullptr);

    SummaryGridModel* Model() const { return m_model; }
    QTreeView* Rows() const { return m_tree; }
    QHeaderView* Header() const;
    // The group box, the prompt in it and the button of the grouped column.
    QFrame* GroupBox() const { return m_groupBox; }
    QLabel* GroupPrompt() const { return m_groupPrompt; }
    QToolButton* GroupButton() const { return m_groupButton; }
    QWidget* Footer() const { return m_footer; }

    // Groups the rows by field (nullopt: no grouping); every group starts closed.
    void GroupBy(std::optional<SummaryField> field);
    // The column header's menu for column (sort, group, ungroup, group box).
    // The caller owns the menu.
    QMenu* MakeHeaderMenu(int column, QWidget* parent);
    void SetGroupBoxShown(bool shown);

private:
    void ShowHeaderMenu(const QPoint& at);
    void ShowGrouping();
    void SizeColumns();
    void RememberOpenGroups();
    void RestoreOpenGroups();

    const Texts& m_texts;
    const CodePage& m_codePage;
    SummaryGridModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QFrame* m_groupBox = nullptr;
    QLabel* m_groupPrompt = nullptr;
    QToolButton* m_groupButton = nullptr;
    QWidget* m_footer = nullptr;
    std::vector<std::string> m_openGroups;
};

} // namespace plu
