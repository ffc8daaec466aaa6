#pragma once
// Where the lines of a report page fall, on screen and on paper.
//
// Screen (NextLine): every line runs from x 18 to 262, the first one's top at
// y 24, each following line's top at the previous bottom.
//
// Paper (NextPrintLine): horizontal positions are screen pixels scaled by the
// print scale (printer dots per inch over screen pixels per inch) and rounded;
// vertical positions and heights are printer pixels, unscaled. The first
// column runs from 18 to 272 and holds 80 lines; then the line counter starts
// again at 0, so every further column holds 81. The second column of a page
// runs from 318 to 562 with its first line's top at 74; after it a new page
// starts with a column from 18 to 262, also from top 74.
namespace plu {

struct LineRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const LineRect&) const = default;
};

class PageLines {
public:
    static constexpr int kFirstLineTop = 24;
    static constexpr int kScreenLeft = 18;
    static constexpr int kScreenRight = 262;
    static constexpr int kPaperRight = 272;
    static constexpr int kColumnTop = 74;
    static constexpr int kColumnLines = 80; // the counter limit
    // The white page on screen: (10, 10) to (280, 2000).
    static constexpr LineRect kPageRect{10, 10, 280, 2000};

    static PageLines Screen();
    static PageLines Paper(double printScale);

    // Screen: the next line rectangle.
    LineRect NextLine(int lineHeight);
    // Paper: the next line rectangle, breaking into the next column or page.
    LineRect NextPrintLine(int lineHeight);
    // The line advance of the medium this was made for.
    LineRect Next(int lineHeight) { return m_paper ? NextPrintLine(lineHeight) : NextLine(lineHeight); }

    int Page() const { return m_page; }           // 0 for the first page
    int Column() const { return m_column; }       // 1 or 2 on paper
    int LineCounter() const { return m_counter; } // lines in the current column, minus one after a break
    double PrintScale() const { return m_scale; }

private:
    PageLines(bool paper, double scale, int left, int right);
    LineRect ScaledLine(int top, int lineHeight) const;

    bool m_paper;
    double m_scale;
    int m_left;
    int m_right;
    int m_bottom = kFirstLineTop;
    int m_counter = 0;
    int m_column = 1;
    int m_page = 0;
};

} // namespace plu
