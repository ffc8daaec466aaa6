#pragma once
// ScrollBox1: the scroll box of the daily, cashier and cash frames, holding
// the paint area pbCnt (450 x 2000) at left 10, top 10.
#include <QScrollArea>

namespace plu {

class CodePage;
class ReportPageView;

class ReportPageBox : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageBox(const CodePage& codePage, QWidget* parent = nullptr);

    ReportPageView* PaintBox() const { return m_paintBox; }

private:
    ReportPageView* m_paintBox = nullptr;
};

} // namespace plu
