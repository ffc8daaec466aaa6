#pragma once
// Filling a value into a replaceable text. The texts come from the language
// file, so they are data: only the placeholder is replaced, every other byte
// (a stray %n, %x or %% included) stays as it stands, and the value is never
// read as a format either.
#include <string>
#include <string_view>

namespace plu {

// text with its first occurrence of placeholder replaced by value; text
// unchanged when it holds no placeholder.
std::string SubstituteFirst(std::string_view text, std::string_view value, std::string_view placeholder = "%s");

} // namespace plu
