#pragma once
// The summary a collection leaves in its state file ("4 archived, 2 unchanged,
// XRPT gap: report 42 missing between 2026-11-02 and 2026-11-04") is written in
// the built-in words, which plumctl and scripts read. The window shows it in the
// words of its language file: each part in the built-in words is read back and
// said again in the other words; a part it does not know stays as it is.
#include "shell/Texts.h"

#include <string>
#include <string_view>

namespace plu {

std::string CollectSummaryText(std::string_view summary, const Texts& texts);

} // namespace plu
