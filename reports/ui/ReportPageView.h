#pragma once
// pbCnt: the paint area of the daily, cashier and cash frames. It paints the
// screen steps of the page it holds as a white receipt from (10, 10) to
// (280, 2000), in the desktop's default font, and paints nothing while it
// holds no page. ReportPageBox puts it in its scroll box.
#include "reports/PageLayout.h"
#include "reports/PageLines.h"
#include "reports/ReportPages.h"

#include <QWidget>

namespace plu {

class CodePage;
class UserInterface;
struct ReportImage;
struct Texts;

class ReportPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 2000;

    // codePage turns the page's bytes into characters; it must outlive the view.
    explicit ReportPageView(const CodePage& codePage, QWidget* parent = nullptr);

    // Holds the screen page and repaints.
    void SetPage(PageLayout screenPage);
    // Holds nothing (the loaded flag cleared) and repaints.
    void Clear();
    bool Loaded() const { return m_loaded; }
    const PageLayout& Page() const { return m_page; }

    // Decodes image and shows its screen page. When a field does not decode
    // the view is cleared, ui shows the error ("not a decimal field at byte N
    // of <file>") and the result is false.
    bool ShowImage(PageKind kind, const ReportImage& image, const Texts& texts, UserInterface& ui);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CodePage& m_codePage;
    PageLayout m_page;
    bool m_loaded = false;
};

} // namespace plu
