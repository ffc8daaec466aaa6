#pragma once
// Filling a value into a replaceable text. The texts come from the language
// file, so they are data: only the placeholder is replaced, every other byte
// (a stray %n, %x or %% included) stays as it stands, and the value is never
// read as a format either.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plu {

// text with its first occurrence of placeholder replaced by value; text
// unchanged when it holds no placeholder.
std::string SubstituteFirst(std::string_view text, std::string_view value, std::string_view placeholder = "%s");

// text with every %1..%9 replaced by values[0..8] in one pass, so a value that
// holds "%2" stays as it is; a placeholder without a value, and any other %,
// stays as it stands, and so does a placeholder after its third time in text.
// A translation may put the placeholders in any order.
std::string SubstituteNumbered(std::string_view text, std::initializer_list<std::string_view> values);
std::string SubstituteNumbered(std::string_view text, const std::vector<std::string>& values);

// The values SubstituteNumbered filled into pattern (a text with %1..%9, each
// once) to give text, by number (values[0] for %1; one it lacks stays empty).
// A placeholder takes the shortest non-empty text up to the pattern's text after
// it, or the rest at the end; nullopt when text does not have pattern's form.
// A line built in the built-in words is put into another language's this way.
std::optional<std::vector<std::string>> ReadNumbered(std::string_view text, std::string_view pattern);

} // namespace plu
