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
//
// Another program may write the same name before this one does (the window and
// plumctl on one home): the report is written with WriteNewFileAtomically, and
// where the name was taken meanwhile, under NextReportFileName.
std::filesystem::path MakeReportFileName(const ProgramDirs& dirs, std::string_view prefix, std::string& error,
                                         const ReportClock& clock = SystemReportClock());

// The name of the current second at once, without the wait: for a run that
// names several kinds in a row (their prefixes differ), where the wait would
// cost a second a kind. It is never earlier than a report file already named
// in the day directory, and a name already taken moves on to the next second's; the report is still written with WriteNewFileAtomically,
// which moves on as well when another program takes the name meanwhile. The
// day directory and the error as for MakeReportFileName.
std::filesystem::path NewReportFileName(const ProgramDirs& dirs, std::string_view prefix, std::string& error,
                                        const ReportClock& clock = SystemReportClock());

// The name of the next second after name's (same directory and prefix):
// "upXRpt_240315_235959.hex" gives "upXRpt_240316_000000.hex". A name that does
// not end in "_yymmdd_hhmmss.hex" gives an empty path.
std::filesystem::path NextReportFileName(const std::filesystem::path& name);

} // namespace plu
