#include "reports/ui/ReportPageBox.h"

#include "reports/ui/ReportPageView.h"

namespace plu {

ReportPageBox::ReportPageBox(const CodePage& codePage, QWidget* parent) : QScrollArea(parent)
{
    setObjectName("ScrollBox1");
    auto* content = new QWidget;
    content->setFixedSize(ReportPageView::kWidth + 20, ReportPageView::kHeight + 20);
    m_paintBox = new ReportPageView(codePage, content);
    m_paintBox->move(10, 10);
    setWidget(content);
}

} // namespace plu
