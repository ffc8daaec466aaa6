#pragma once
// Names of new report archive files: duFile/yyyymmdd/<prefix>_yymmdd_hhmmss.hex.
#include "reports/ReportClock.h"
#include "shell/ProgramDir.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace plu {

inline constexpr const char* kCannotCreateReportDirText = "Cannot create report directory.";

// The day directory (duFile/ + today's yyyymmdd) is created when missing, one
// level only. The name carries the time of a later second than the moment it
// was asked for: the call sleeps until the clock reaches the next second, and
// again while the name it would give is taken by an existing file. So two
// calls never give the same name, and each takes up to one second.
// On failure returns an empty path and sets error to "Cannot create report
// directory." followed by a line with the system's reason.
std::filesystem::path MakeReportFileName(const ProgramDirs& dirs, std::string_view prefix, std::string& error,
                                         const ReportClock& clock = SystemReportClock());

} // namespace plu
