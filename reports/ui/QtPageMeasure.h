#pragma once
// Text measures for report pages on a Qt paint device (the page widget, a
// printer, a PDF writer), with the desktop's default font family.
#include "reports/PagePlacement.h"

#include <QFont>
#include <QString>

class QPaintDevice;

namespace plu {

class CodePage;

// The base font at the page font's size and weight.
QFont PageQFont(const QFont& base, const PageFont& font);

class QtPageMeasure : public TextMeasure {
public:
    // The line height is measured in a box 300 x 400 screen pixels; boxScale
    // turns them into the device's pixels (the print scale on paper), so a
    // title measures as one line on paper as it does on screen.
    QtPageMeasure(QPaintDevice* device, const QFont& base, const CodePage& codePage, double boxScale = 1.0);

    int LineHeight(const std::string& text, const PageFont& font) override;
    int TextWidth(const std::string& text, const PageFont& font) override;

    QString ToQString(const std::string& text) const;

private:
    QPaintDevice* m_device;
    QFont m_base;
    const CodePage& m_codePage;
    double m_boxScale;
};

} // namespace plu
