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

} // namespace plu
