#pragma once
// The windows' side of the text rule: the core's texts hold bytes of the
// program's code page (shell/CodePage.h); Qt holds Unicode. Every text crossing
// between them goes through these two.
#include <QString>
#include <string>
#include <string_view>

namespace plu {

class CodePage;

// A core text for a window; CR LF line breaks become LF.
QString ToQtText(const CodePage& codes, std::string_view text);
// A window's text for the core; a character the code page cannot hold becomes '?'.
std::string ToCoreText(const CodePage& codes, const QString& text);

} // namespace plu
