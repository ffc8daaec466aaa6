#pragma once
// A page's drawing steps turned into positioned texts, given a way to measure
// text on the device (the window or the printer), so painting is a plain loop
// and the line rules are the same on every device.
#include "reports/PageLayout.h"
#include "reports/PageLines.h"

#include <string>
#include <vector>

namespace plu {

struct PageFont {
    int PointSize = 9;
    bool Bold = false;

    bool operator==(const PageFont&) const = default;
};

// Text measures in the device's pixels; texts are code-page bytes.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Height of text word-wrapped in a box 300 wide and 400 high.
    virtual int LineHeight(const std::string& text, const PageFont& font) = 0;
    virtual int TextWidth(const std::string& text, const PageFont& font) = 0;
};

enum class TextAlign { Left, Right, Centre };

struct PlacedText {
    int Page = 0;
    LineRect Rect;   // the text goes into this rectangle with Align, top-aligned
    TextAlign Align = TextAlign::Left;
    PageFont Font;
    std::string Text;
};

struct PlacedPage {
    int PageCount = 1;
    std::vector<PlacedText> Texts;
};

// Runs the steps with lines.Next for every line advance (NextLine on screen,
// NextPrintLine on paper). Before the first SetFont the font is 9 point and the
// line height that of "ABC".
PlacedPage PlacePage(const PageLayout& layout, PageLines lines, TextMeasure& measure);

} // namespace plu
