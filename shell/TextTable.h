#pragma once
// The vocabulary of the language file outside the window sections: every
// {section, key} the program reads into Texts, bound to the field it replaces.
// LoadLanguage applies the file through it, and the tests check a language file
// against it, so the fields of Texts keep their names and this table says which
// key reaches which field.
#include "shell/Texts.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plu {

struct TextEntry {
    std::string Section;
    std::string Key;
    // The text the key replaces; null for a grid key the summary grid has no
    // text for (accepted, ignored).
    std::function<std::string*(Texts&)> Field;

    // The built-in text ("" where there is none).
    std::string BuiltIn() const;
};

// In the order the file is applied: the table sections ("PLU Titles" ..
// "UploadItem Tips", keys "0".."n"), "String" (the message and word keys) and
// "cxGrid" (20100, 20101..20128, then the 212 grid keys 30101..30497).
const std::vector<TextEntry>& TextTable();

// The entry for section and key (names compare without regard to case, as the
// file's do), or null when the program does not know the key.
const TextEntry* FindTextEntry(std::string_view section, std::string_view key);

// The sections of the table, each once, in table order.
std::vector<std::string> TextSections();

} // namespace plu
