#include "shell/LanguageFile.h"

#include "shell/AppContext.h"
#include "shell/TextTable.h"

namespace plu {

LanguageFile LanguageFile::Read(const std::filesystem::path& path) { return LanguageFile(ReadIniFileText(path)); }

std::optional<std::string> LanguageFile::Find(std::string_view section, std::string_view key) const
{
    return m_text.Find(section, key);
}

void ApplyTextSections(const LanguageFile& file, Texts& texts)
{
    for (const TextEntry& entry : TextTable()) {
        if (!entry.Field)
            continue;
        if (auto value = file.Find(entry.Section, entry.Key))
            *entry.Field(texts) = std::move(*value);
    }
}

LanguageFile LoadLanguage(AppContext& context)
{
    LanguageFile file = LanguageFile::Read(context.Dirs.LanguageFile());
    ApplyTextSections(file, context.UiTexts);
    return file;
}

} // namespace plu
