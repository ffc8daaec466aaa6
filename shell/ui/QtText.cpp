#include "shell/ui/QtText.h"

#include "shell/CodePage.h"

#include <QList>

namespace plu {

QString ToQtText(const CodePage& codes, std::string_view text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        const char32_t codePoint = codes.CodePointOf(static_cast<unsigned char>(text[i]));
        if (QChar::requiresSurrogates(codePoint)) {
            out += QChar(QChar::highSurrogate(codePoint));
            out += QChar(QChar::lowSurrogate(codePoint));
        } else {
            out += QChar(static_cast<char16_t>(codePoint));
        }
    }
    return out;
}

std::string ToCoreText(const CodePage& codes, const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t codePoint : text.toUcs4())
        bytes += codes.ByteOf(codePoint).value_or('?');
    return bytes;
}

} // namespace plu
