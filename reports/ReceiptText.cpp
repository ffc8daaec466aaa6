#include "reports/ReceiptText.h"

namespace plu {
namespace {

struct LineParts {
    std::string Left;
    std::string Centred;
    std::string Right;
};

std::string Compose(const LineParts& parts)
{
    std::string text = parts.Left;
    if (!parts.Centred.empty()) {
        if (text.empty() && parts.Centred.size() < kReceiptColumns)
            text.assign((kReceiptColumns - parts.Centred.size()) / 2, ' ');
        else if (!text.empty())
            text += ' ';
        text += parts.Centred;
    }
    if (!parts.Right.empty()) {
        const std::size_t used = text.size() + parts.Right.size();
        if (used < kReceiptColumns)
            text.append(kReceiptColumns - used, ' ');
        else if (!text.empty())
            text += ' ';
        text += parts.Right;
    }
    return text;
}

} // namespace

std::vector<std::string> ReceiptLines(const PageLayout& layout)
{
    std::vector<std::string> lines;
    LineParts parts;
    bool open = false;
    for (const PageStep& step : layout.Steps) {
        switch (step.Kind) {
        case StepKind::NextLine:
            if (open)
                lines.push_back(Compose(parts));
            parts = {};
            open = true;
            break;
        case StepKind::Left:
            parts.Left += step.Text;
            open = true;
            break;
        case StepKind::Right:
            parts.Right = parts.Right.empty() ? step.Text : parts.Right + " " + step.Text;
            open = true;
            break;
        case StepKind::Centred:
            parts.Centred = parts.Centred.empty() ? step.Text : parts.Centred + " " + step.Text;
            open = true;
            break;
        case StepKind::SetFont:
            break;
        }
    }
    if (open)
        lines.push_back(Compose(parts));
    return lines;
}

std::string ReceiptText(const PageLayout& layout)
{
    std::string text;
    for (const std::string& line : ReceiptLines(layout)) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace plu
