#pragma once
// TTraceDlg: Communication > Trace..., DEBUG.LOG decoded as plumctl trace
// decodes it: one row per transmission with its message, attempt and answer.
// Rows of a damaged or cut trace are tinted and say what is wrong.
#include "shell/AppContext.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace plu {

class TTraceDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTraceDlg(AppContext& context, QWidget* parent = nullptr);

    // Reads DEBUG.LOG as it is now and shows it.
    void Execute();
    // Fills the dialog from a trace's text (Execute reads DEBUG.LOG into it).
    void ShowTrace(const std::string& log);

    QTableWidget* TraceGrid() const { return m_grid; }
    QLabel* SummaryLabel() const { return m_summary; }

private:
    AppContext& m_context;
    QLabel* m_summary;
    QTableWidget* m_grid;
};

} // namespace plu
