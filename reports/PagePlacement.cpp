#include "reports/PagePlacement.h"

namespace plu {

PlacedPage PlacePage(const PageLayout& layout, PageLines lines, TextMeasure& measure)
{
    PlacedPage placed;
    PageFont font;
    int lineHeight = measure.LineHeight("ABC", font);
    // Pages open with a line advance; a text before it would sit on the margin
    // line above the first line.
    LineRect line{PageLines::kScreenLeft, 0, PageLines::kScreenRight, PageLines::kFirstLineTop};
    auto place = [&](TextAlign align, const std::string& text) {
        placed.Texts.push_back({lines.Page(), line, align, font, text});
    };
    for (const PageStep& step : layout.Steps) {
        switch (step.Kind) {
        case StepKind::NextLine:
            line = lines.Next(lineHeight);
            break;
        case StepKind::Left:
            place(TextAlign::Left, step.Text);
            line.Left += measure.TextWidth(step.Text, font);
            break;
        case StepKind::Right:
            place(TextAlign::Right, step.Text);
            break;
        case StepKind::Centred:
            place(TextAlign::Centre, step.Text);
            break;
        case StepKind::SetFont:
            font = PageFont{step.FontSize, step.Bold};
            lineHeight = measure.LineHeight(step.Text, font);
            break;
        }
    }
    placed.PageCount = lines.Page() + 1;
    return placed;
}

} // namespace plu
