#include "archive/Collect.h"

#include "archive/ArchiveManifest.h"
#include "archive/Backup.h"
#include "archive/CollectSummary.h"
#include "reports/DailyGaps.h"
#include "link/KodoIBusComm.h"
#include "reports/ReportClock.h"
#include "reports/ReportContext.h"
#include "reports/ReportFileBytes.h"
#include "reports/ReportListStore.h"
#include "shell/AppContext.h"
#include "shell/AtomicFile.h"
#include "shell/IniFile.h"
#include "shell/TextSubstitution.h"
#include "transfer/StatusBlock.h"

#include <ctime>

namespace plu {
namespace {

// The report number in a status block. Its date and time are the register's
// clock, which the PC sets at every connect, so they tell sessions apart, not
// reports; the report's own blocks after the status block tell them.
constexpr std::size_t kNumberFrom = 46;
constexpr std::size_t kNumberTo = 49;

std::string LocalTimeText(std::chrono::system_clock::time_point when)
{
    const std::tm local = LocalTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Listed report files the manifest does not hold yet (an archive from before
// it, reports archived by the window or a run killed between the list and the
// manifest) are recorded before new ones.
void CatchUpManifest(ReportContext& ctx, const std::function<void(const std::string&)>& say, bool& ok)
{
    const ProgramDirs& dirs = ctx.App.Dirs;
    Manifest manifest;
    bool exists = false;
    std::string error;
    if (!ReadManifest(dirs, manifest, exists, error)) {
        say("manifest: " + error);
        ok = false;
        return;
    }
    std::vector<NewRecord> records;
    for (int k = 0; k < kReportKindCount; ++k) {
        const auto kind = static_cast<ReportKind>(k);
        const ReportList* list = ctx.Lists.Open(kind, error);
        if (!list)
            continue;
        std::error_code ec;
        for (const ReportEntry& entry : list->Entries())
            if (std::filesystem::is_regular_file(entry.RecvFile, ec))
                records.push_back({kind, entry.RecvFile});
    }
    int recorded = 0;
    if (!RecordInManifest(dirs, records, error, &recorded)) {
        say("manifest: " + error);
        ok = false;
        return;
    }
    if (!exists && recorded > 0)
        say("archive adopted: " + std::to_string(recorded) + " report files recorded in " +
            RecordedName(dirs, ManifestPath(dirs)));
    else if (recorded > 0)
        say("manifest: " + std::to_string(recorded) + " listed report files recorded that it did not hold");
}

} // namespace

bool SameReport(ReportKind kind, const std::vector<std::uint8_t>& fetched, const std::filesystem::path& file)
{
    std::vector<std::uint8_t> stored;
    std::string error;
    if (fetched.size() < kStatusBlockSize || !ReadReportBytes(file, fetched.size() + 1, stored, error) ||
        stored.size() != fetched.size())
        return false;
    // The number counts the readings of the daily totals: the other kinds'
    // reports keep theirs whatever it says.
    return (!ReadsDailyPage(kind) ||
            std::equal(fetched.begin() + kNumberFrom, fetched.begin() + kNumberTo, stored.begin() + kNumberFrom)) &&
           std::equal(fetched.begin() + kStatusBlockSize, fetched.end(), stored.begin() + kStatusBlockSize);
}

CollectResult CollectReports(ReportContext& ctx, const std::vector<ReportKind>& kinds,
                             const std::function<void(const std::string&)>& say)
{
    CollectResult result;
    const ProgramDirs& dirs = ctx.App.Dirs;
    bool manifestOk = true;
    CatchUpManifest(ctx, say, manifestOk);

    // The daily page read archived last before this run, for the gap check of a new one.
    std::optional<DailyNumber> lastDaily;
    {
        std::string error;
        const auto reads = DailyReads(dirs, error);
        if (!reads.empty())
            lastDaily = reads.back();
    }
    std::vector<std::string> gapLines;

    UploadAllOptions options;
    options.Kinds = kinds;
    // One connect for every kind, and names that do not wait a second each:
    // the run lasts about as long as its bytes take on the line.
    options.OneSession = true;
    options.ImmediateNames = true;
    options.SameAsArchived = [&ctx](ReportKind kind, const std::vector<std::uint8_t>& stream)
        -> std::optional<std::int64_t> {
        const ReportList& list = ctx.Lists.List(kind);
        if (list.Empty() || !SameReport(kind, stream, list.Entries().back().RecvFile))
            return std::nullopt;
        return list.Entries().back().RecvId;
    };
    bool busy = false;
    result.Upload = UploadAllReports(
        ctx,
        [&](const KindUploadOutcome& outcome) {
            if (outcome.State == KindUploadState::Failed && ctx.Comm.LastLinkError().Kind == LinkErrorKind::Busy)
                busy = true;
            if (busy && outcome.State != KindUploadState::Archived)
                return; // said once below
            say(OutcomeLine(outcome));
            if (outcome.State != KindUploadState::Archived)
                return;
            std::string error;
            if (!RecordInManifest(dirs, {{outcome.Kind, outcome.File}}, error)) {
                say("manifest: " + error);
                manifestOk = false;
            }
            if (ReadsDailyPage(outcome.Kind)) {
                const auto number = ReadDailyNumber(outcome.File);
                if (number && lastDaily)
                    for (std::string& line : DailyGapLines({*lastDaily, *number}))
                        gapLines.push_back(std::move(line));
                if (number)
                    lastDaily = number;
            }
        },
        options);
    for (const std::string& line : gapLines)
        say(line);
    if (!result.Upload.EndError.empty())
        say("session: " + result.Upload.EndError);
    result.Busy = busy && result.Upload.Stored == 0;
    result.Ok = result.Upload.Finished && result.Upload.AllIn() && result.Upload.EndError.empty() && manifestOk;

    int failed = 0;
    for (const KindUploadOutcome& outcome : result.Upload.Kinds)
        failed += outcome.State == KindUploadState::Failed || outcome.State == KindUploadState::NotTried;
    if (result.Busy) {
        result.Summary = kRegisterBusyText;
        say(result.Summary);
    } else {
        result.Summary = std::to_string(result.Upload.Stored) + " archived, " + std::to_string(result.Upload.Unchanged) +
                         " unchanged" + (failed ? ", " + std::to_string(failed) + " failed" : "");
        if (!gapLines.empty())
            result.Summary += ", " + gapLines.front();
        if (!result.Upload.EndError.empty())
            result.Summary += ", the session did not end";
    }

    const IniFile cfg(dirs.SystemCfg());
    const std::string backupDir = cfg.ReadString("Backup", "Dir", "");
    if (result.Ok && !backupDir.empty()) {
        std::filesystem::path written;
        std::string error;
        const int keep = static_cast<int>(cfg.ReadInteger("Backup", "Keep", 14));
        std::filesystem::path dir(backupDir);
        if (dir.is_relative())
            dir = dirs.ExeDir / dir;
        if (WriteDatedBackup(dirs, dir, keep, std::chrono::system_clock::now(), written, error)) {
            say("backup written: " + written.string());
        } else {
            say("backup failed: " + error);
            result.Ok = false;
            result.Summary += ", backup failed";
        }
    }
    std::string error;
    WriteCollectState(dirs,
                      {LocalTimeText(std::chrono::system_clock::now()),
                       result.Busy ? "busy" : result.Ok ? "ok" : "failed", result.Summary},
                      error);
    return result;
}

std::filesystem::path CollectStatePath(const ProgramDirs& dirs) { return dirs.StateDir / "collect.state"; }

bool WriteCollectState(const ProgramDirs& dirs, const CollectState& state, std::string& error)
{
    auto oneLine = [](std::string text) {
        for (char& c : text)
            if (c == '\n' || c == '\r')
                c = ' ';
        return text;
    };
    const std::string text = "[Collect]\nTime=" + oneLine(state.Time) + "\nResult=" + oneLine(state.Result) +
                             "\nSummary=" + oneLine(state.Summary) + "\n";
    return WriteFileAtomically(CollectStatePath(dirs), text, error);
}

std::optional<CollectState> ReadCollectState(const ProgramDirs& dirs)
{
    const IniFile file(CollectStatePath(dirs));
    const auto time = file.Find("Collect", "Time");
    if (!time)
        return std::nullopt;
    return CollectState{*time, file.ReadString("Collect", "Result", ""), file.ReadString("Collect", "Summary", "")};
}

std::string CollectStatusText(const ProgramDirs& dirs, const Texts& texts)
{
    const auto state = ReadCollectState(dirs);
    if (!state)
        return {};
    const std::string when = state->Time.substr(0, 16); // to the minute
    return SubstituteNumbered(state->Result == "ok" ? texts.sCollectDone : texts.sCollectFailed,
                              {when, CollectSummaryText(state->Summary, texts)});
}

} // namespace plu
