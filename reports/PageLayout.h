#pragma once
// A report page as data: the drawing steps of a receipt-like page, the same for
// the screen and for paper. Each NextLine step opens the next line rectangle
// (NextLine on screen, NextPrintLine on paper); a NextLine followed by no text
// is a blank line. Text steps draw into the current line rectangle:
//   Left     at its left edge, which then moves right by the text's width;
//   Right    aligned to its right edge, within what is left of it;
//   Centred  centred between its edges.
// SetFont sets the font size and weight and measures the line height on Text
// (the height the text takes word-wrapped in a box 300 wide and 400 high).
#include <string>
#include <vector>

namespace plu {

enum class StepKind { NextLine, Left, Right, Centred, SetFont };

struct PageStep {
    StepKind Kind = StepKind::NextLine;
    std::string Text;  // code-page bytes
    int FontSize = 0;  // SetFont only
    bool Bold = false; // SetFont only

    bool operator==(const PageStep&) const = default;
};

struct PageLayout {
    std::vector<PageStep> Steps;

    void NextLine() { Steps.push_back({StepKind::NextLine, {}, 0, false}); }
    void Left(std::string text) { Steps.push_back({StepKind::Left, std::move(text), 0, false}); }
    void Right(std::string text) { Steps.push_back({StepKind::Right, std::move(text), 0, false}); }
    void Centred(std::string text) { Steps.push_back({StepKind::Centred, std::move(text), 0, false}); }
    void SetFont(int size, bool bold, std::string measuredOn)
    {
        Steps.push_back({StepKind::SetFont, std::move(measuredOn), size, bold});
    }
    bool Empty() const { return Steps.empty(); }
};

} // namespace plu
