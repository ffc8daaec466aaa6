#include "archive/CollectSummary.h"

#include "shell/TextSubstitution.h"

#include <algorithm>

namespace plu {
namespace {

bool IsCount(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One part of the summary in the words of texts, or itself.
std::string PartText(std::string_view part, const Texts& texts)
{
    const Texts& builtIn = BuiltInTexts();
    for (auto word : {&Texts::sCollectBackupFailed, &Texts::sCollectSessionNotEnded, &Texts::sRegisterBusy})
        if (part == builtIn.*word)
            return texts.*word;
    for (auto count : {&Texts::sCollectArchived, &Texts::sCollectUnchanged, &Texts::sCollectKindsFailed}) {
        const auto values = ReadNumbered(part, builtIn.*count);
        if (values && IsCount((*values)[0]))
            return SubstituteNumbered(texts.*count, *values);
    }
    for (auto line : {&Texts::sGapReports, &Texts::sGapReport, &Texts::sGapGoesBack})
        if (const auto values = ReadNumbered(part, builtIn.*line))
            return SubstituteNumbered(texts.*line, *values);
    return std::string(part);
}

} // namespace

std::string CollectSummaryText(std::string_view summary, const Texts& texts)
{
    constexpr std::string_view kJoin = ", ";
    std::string text;
    for (;;) {
        const std::size_t end = summary.find(kJoin);
        text += PartText(summary.substr(0, end), texts);
        if (end == std::string_view::npos)
            return text;
        text += kJoin;
        summary.remove_prefix(end + kJoin.size());
    }
}

} // namespace plu
