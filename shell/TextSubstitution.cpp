#include "shell/TextSubstitution.h"

namespace plu {

std::string SubstituteFirst(std::string_view text, std::string_view value, std::string_view placeholder)
{
    const std::size_t at = placeholder.empty() ? std::string_view::npos : text.find(placeholder);
    if (at == std::string_view::npos)
        return std::string(text);
    std::string result;
    result.reserve(text.size() + value.size());
    result.append(text.substr(0, at));
    result.append(value);
    result.append(text.substr(at + placeholder.size()));
    return result;
}

namespace {

bool IsPlaceholder(std::string_view text, std::size_t at)
{
    return text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9';
}

// A translation names a value once or twice; a text that repeats a
// placeholder more often keeps the later ones as they stand, so a line stays
// about as long as its text and values together.
constexpr int kMaxFills = 3;

template <typename Values>
std::string Numbered(std::string_view text, const Values& values)
{
    std::string result;
    result.reserve(text.size());
    int fills[9] = {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsPlaceholder(text, i)) {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size() && fills[n] < kMaxFills) {
                ++fills[n];
                result.append(values.begin()[n]);
                ++i;
                continue;
            }
        }
        result.push_back(text[i]);
    }
    return result;
}

} // namespace

std::string SubstituteNumbered(std::string_view text, std::initializer_list<std::string_view> values)
{
    return Numbered(text, values);
}

std::string SubstituteNumbered(std::string_view text, const std::vector<std::string>& values)
{
    return Numbered(text, values);
}

std::optional<std::vector<std::string>> ReadNumbered(std::string_view text, std::string_view pattern)
{
    std::vector<std::string> values(9);
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (!IsPlaceholder(pattern, i)) {
            if (at >= text.size() || text[at] != pattern[i])
                return std::nullopt;
            ++at;
            ++i;
            continue;
        }
        const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
        i += 2;
        std::size_t end = i;
        while (end < pattern.size() && !IsPlaceholder(pattern, end))
            ++end;
        const std::string_view after = pattern.substr(i, end - i);
        std::size_t stop = text.size();
        if (!after.empty())
            stop = at < text.size() ? text.find(after, at + 1) : std::string_view::npos;
        else if (end < pattern.size())
            return std::nullopt; // two placeholders side by side cannot be told apart
        if (stop == std::string_view::npos || stop <= at)
            return std::nullopt;
        values[n] = std::string(text.substr(at, stop - at));
        at = stop;
    }
    if (at != text.size())
        return std::nullopt;
    return values;
}

} // namespace plu
