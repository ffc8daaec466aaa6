#pragma once
// A report page as 42-column receipt text (plumctl report show): one line per
// line advance, the left part from column 0, the right part ending at column
// 42 (one blank between them at least), centred texts centred, blank lines
// empty. Fonts do not show.
#include "reports/PageLayout.h"

#include <string>
#include <vector>

namespace plu {

inline constexpr std::size_t kReceiptColumns = 42;

std::vector<std::string> ReceiptLines(const PageLayout& layout);
// The lines, each ended by "\n".
std::string ReceiptText(const PageLayout& layout);

} // namespace plu
