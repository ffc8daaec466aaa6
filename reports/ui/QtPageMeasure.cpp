#include "reports/ui/QtPageMeasure.h"

#include "shell/CodePage.h"

#include <QFontMetrics>
#include <QPaintDevice>

namespace plu {

QFont PageQFont(const QFont& base, const PageFont& font)
{
    QFont result = base;
    result.setPointSize(font.PointSize);
    result.setBold(font.Bold);
    return result;
}

QtPageMeasure::QtPageMeasure(QPaintDevice* device, const QFont& base, const CodePage& codePage, double boxScale)
    : m_device(device), m_base(base), m_codePage(codePage), m_boxScale(boxScale)
{
}

int QtPageMeasure::LineHeight(const std::string& text, const PageFont& font)
{
    const QFontMetrics metrics(PageQFont(m_base, font), m_device);
    const QRect box(0, 0, qRound(300 * m_boxScale), qRound(400 * m_boxScale));
    return metrics.boundingRect(box, Qt::TextWordWrap, ToQString(text)).height();
}

int QtPageMeasure::TextWidth(const std::string& text, const PageFont& font)
{
    const QFontMetrics metrics(PageQFont(m_base, font), m_device);
    return metrics.horizontalAdvance(ToQString(text));
}

QString QtPageMeasure::ToQString(const std::string& text) const { return QString::fromStdString(m_codePage.ToUtf8(text)); }

} // namespace plu
