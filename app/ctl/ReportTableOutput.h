#pragma once
// Where plumctl report show and summary put a table: TAB-separated on stdout,
// or with --csv FILE as CSV in FILE.
#include "app/ctl/Ctl.h"
#include "reports/ReportTables.h"

#include <optional>
#include <string>

namespace plu::ctl {

// Takes "--csv FILE" out of Args: nullopt when absent, false (after the usage
// error) when FILE is empty.
bool TakeCsvOption(Env& env, std::optional<std::string>& csvFile);

// The table on stdout, or as CSV in csvFile (written atomically); the exit status.
int PutTable(Env& env, const TextTable& table, const std::optional<std::string>& csvFile);

} // namespace plu::ctl
