#include "reports/PageLines.h"

#include "transfer/PackedFields.h"

namespace plu {

PageLines::PageLines(bool paper, double scale, int left, int right)
    : m_paper(paper), m_scale(scale), m_left(left), m_right(right)
{
}

PageLines PageLines::Screen() { return PageLines(false, 1.0, kScreenLeft, kScreenRight); }

PageLines PageLines::Paper(double printScale) { return PageLines(true, printScale, kScreenLeft, kPaperRight); }

LineRect PageLines::NextLine(int lineHeight)
{
    LineRect line{m_left, m_bottom, m_right, m_bottom + lineHeight};
    m_bottom = line.Bottom;
    return line;
}

LineRect PageLines::ScaledLine(int top, int lineHeight) const
{
    // Halves to the even neighbour, as every rounding of the program.
    return {static_cast<int>(RoundHalfEven(m_left * m_scale)), top, static_cast<int>(RoundHalfEven(m_right * m_scale)),
            top + lineHeight};
}

LineRect PageLines::NextPrintLine(int lineHeight)
{
    LineRect line = ScaledLine(m_bottom, lineHeight);
    if (++m_counter > kColumnLines) {
        m_counter = 0;
        if (m_column % 2 == 1) {
            m_left = m_column * 280 + 38;
            m_right = m_column * 280 + 282;
            ++m_column;
        } else {
            m_column = 1;
            ++m_page;
            m_left = kScreenLeft;
            m_right = kScreenRight;
        }
        line = ScaledLine(kColumnTop, lineHeight);
    }
    m_bottom = line.Bottom;
    return line;
}

} // namespace plu
