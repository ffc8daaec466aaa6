#pragma once
// plumctl collect: the end of a day without a person. Every report kind (or
// the ones asked for) is fetched as Upload all report fetches it, but in one
// session for all kinds and under names that do not wait for the next second;
// a kind whose report the register still holds as already archived (the same
// report blocks and number) is left unchanged, every new report file
// is recorded in the archive's manifest as soon as it is listed, the daily
// reports' numbers are checked for a gap against the report before, and after
// a run where every kind came in, a dated backup is written when SYSTEM.CFG
// names a [Backup] Dir. The run's time and result go into the state file the
// window shows.
#include "reports/ReportCommands.h"
#include "reports/ReportKind.h"
#include "shell/Texts.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plu {

struct ProgramDirs;
struct ReportContext;

inline constexpr const char* kRegisterBusyText = "the register is busy in another program";

struct CollectResult {
    UploadAllResult Upload;
    bool Busy = false;     // another program holds the port: nothing was tried
    bool Ok = false;       // every kind archived or unchanged, the manifest written
    std::string Summary;   // "4 archived, 2 unchanged", "the register is busy in another program"
};

// say gets every line for stdout as it comes: the kinds' OutcomeLine, the
// manifest's adoption or catching up, gap lines, the backup written.
CollectResult CollectReports(ReportContext& ctx, const std::vector<ReportKind>& kinds,
                             const std::function<void(const std::string&)>& say);

// Whether the report of the kind just fetched (status block first) is the one
// in file: the same report blocks after the status block and, for the daily,
// cashier and cash reports, the same report number in it (the register counts
// a report at every reading of its daily totals). The status block's date and
// time are left out: they are the clock the PC gives the register at every
// connect.
bool SameReport(ReportKind kind, const std::vector<std::uint8_t>& fetched, const std::filesystem::path& file);

// The state file of the last collection (the state directory's collect.state).
struct CollectState {
    std::string Time;   // "2026-12-13 22:00:05", local time
    std::string Result; // ok, failed or busy
    std::string Summary;
};
std::filesystem::path CollectStatePath(const ProgramDirs& dirs);
bool WriteCollectState(const ProgramDirs& dirs, const CollectState& state, std::string& error);
std::optional<CollectState> ReadCollectState(const ProgramDirs& dirs);
// The window's status bar: "Last collection 2026-12-13 22:00: 4 archived,
// 2 unchanged" or "Last collection 2026-12-13 22:00 failed: ..."; empty when
// there was none. In the words of texts (archive/CollectSummary.h).
std::string CollectStatusText(const ProgramDirs& dirs, const Texts& texts = BuiltInTexts());

} // namespace plu
