#include "reports/ReportCommands.h"

#include "reports/ReportContext.h"
#include "reports/ReportDamage.h"
#include "reports/ReportFileName.h"
#include "reports/ReportListStore.h"
#include "reports/ReportUpload.h"
#include "shell/AppContext.h"
#include "shell/AtomicFile.h"
#include "shell/TextSubstitution.h"
#include "shell/UserInterface.h"
#include "link/KodoIBusComm.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace plu {
namespace {

void ShowError(UserInterface& ui, const char* what, const std::string& reason)
{
    ui.ShowMessage(MessageKind::Error, std::string(what) + "\n" + reason);
}

bool WriteStream(UserInterface& ui, const std::filesystem::path& file, const std::vector<std::uint8_t>& stream)
{
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    if (WriteFileAtomically(file, bytes, error))
        return true;
    ShowError(ui, kReportNotWrittenText, error);
    return false;
}

// Names a report file may move on to when other programs took the ones
// before it: far more than two programs on one home ever write in one second.
constexpr int kNameAttempts = 60;

// Writes the report under file, or under the next free name when another
// program took it meanwhile; file becomes the name written.
bool WriteNewReport(UserInterface& ui, std::filesystem::path& file, const std::vector<std::uint8_t>& stream)
{
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    std::string error;
    for (int attempt = 0; attempt < kNameAttempts && !file.empty(); ++attempt) {
        switch (WriteNewFileAtomically(file, bytes, error)) {
        case NewFileResult::Written: return true;
        case NewFileResult::Exists: file = NextReportFileName(file); continue;
        case NewFileResult::Failed: ShowError(ui, kReportNotWrittenText, error); return false;
        }
    }
    ShowError(ui, kReportNotWrittenText, file.string() + ": no free name");
    return false;
}

// The report file first, then its entry: a listed report is always whole.
bool StoreReport(ReportContext& ctx, ReportKind kind, std::filesystem::path& file,
                 const std::vector<std::uint8_t>& stream)
{
    if (!WriteNewReport(ctx.Ui, file, stream))
        return false;
    std::string error;
    if (!ctx.Lists.Append(kind, file, error)) {
        ShowError(ctx.Ui, kReportListNotWrittenText, error);
        return false;
    }
    return true;
}

bool OpenList(ReportContext& ctx, ReportKind kind)
{
    std::string error;
    if (ctx.Lists.Open(kind, error))
        return true;
    ShowError(ctx.Ui, kReportListNotReadText, error);
    return false;
}

const char* KindName(ReportKind kind) { return InfoOf(kind).Name; }

KindUploadOutcome Failure(ReportKind kind, std::string error)
{
    KindUploadOutcome outcome;
    outcome.Kind = kind;
    outcome.State = KindUploadState::Failed;
    outcome.Error = std::move(error);
    return outcome;
}

// How an upload of one kind ended beyond its outcome: whether Upload all goes on.
enum class Next { Go, StopAfterConnect, StopNow };

// One report of the kind: checks, the name, the session, the file and its
// entry. frameExtras: the department's ".~tmp" and the cash report's Test.hex,
// which only the frames' Upload button writes.
// shared: the run's shared session (UploadAllOptions::OneSession), else the
// kind gets a session of its own.
KindUploadOutcome UploadOne(ReportContext& ctx, ReportKind kind, bool frameExtras, Next& next,
                            const UploadAllOptions* options = nullptr, SharedReportSession* shared = nullptr)
{
    next = Next::StopNow;
    const ReportKindInfo& info = InfoOf(kind);
    if (!OpenList(ctx, kind))
        return Failure(kind, kReportListNotReadText);
    std::string error;
    // Never an entry whose id the list's reader refuses: refused before the session.
    if (!ctx.Lists.HasRoom(kind, error)) {
        ctx.Ui.ShowMessage(MessageKind::Error, ctx.Ui.FromSystemText(error));
        next = Next::Go;
        return Failure(kind, error);
    }
    std::filesystem::path file = options && options->ImmediateNames
                                     ? NewReportFileName(ctx.App.Dirs, info.Prefix, error, ctx.Clock)
                                     : MakeReportFileName(ctx.App.Dirs, info.Prefix, error, ctx.Clock);
    if (file.empty()) {
        ctx.Ui.ShowMessage(MessageKind::Error, error);
        return Failure(kind, error.substr(0, error.find('\n')));
    }
    // An archive directory the user may not write is refused before the
    // register is asked for the report, which would be lost after it.
    if (!CheckFileWritable(file, error)) {
        ShowError(ctx.Ui, kReportNotWrittenText, error);
        return Failure(kind, kReportNotWrittenText);
    }
    std::vector<std::uint8_t> stream;
    UploadFailure failure;
    if (!(shared ? shared->Fetch(info.Source, stream, &failure) : UploadReport(ctx, info.Source, stream, &failure))) {
        KindUploadOutcome outcome = Failure(kind, failure.Text);
        if (frameExtras && kind == ReportKind::DepRpt) {
            std::filesystem::path kept = file;
            kept += kFailedUploadSuffix;
            if (!WriteStream(ctx.Ui, kept, stream))
                return outcome;
        }
        if (frameExtras && kind == ReportKind::DrawerRpt &&
            !WriteStream(ctx.Ui, ctx.App.Dirs.ExeDir / kCashCopyFileName, stream))
            return outcome;
        next = failure.Connect ? Next::StopAfterConnect : Next::Go;
        return outcome;
    }
    if (options && options->SameAsArchived) {
        if (const auto same = options->SameAsArchived(kind, stream)) {
            next = Next::Go;
            return KindUploadOutcome{kind, KindUploadState::Unchanged, *same, {}, {}, {}};
        }
    }
    if (!StoreReport(ctx, kind, file, stream))
        return Failure(kind, kReportNotWrittenText);
    KindUploadOutcome outcome;
    outcome.Kind = kind;
    outcome.State = KindUploadState::Archived;
    outcome.File = file;
    if (const ReportEntry* entry = ctx.Lists.List(kind).CurrentEntry())
        outcome.Id = entry->RecvId;
    outcome.Warning = DamageWarning(file, InspectReport(kind, stream));
    if (!outcome.Warning.empty())
        ctx.Ui.ShowNote(ctx.Ui.FromSystemText(outcome.Warning));
    if (frameExtras && kind == ReportKind::DrawerRpt &&
        !WriteStream(ctx.Ui, ctx.App.Dirs.ExeDir / kCashCopyFileName, stream))
        return outcome;
    next = Next::Go;
    return outcome;
}

// Upload all report's last message when not every kind came in.
std::string IncompleteText(const ReportContext& ctx, const std::vector<KindUploadOutcome>& kinds, int stored)
{
    const KindUploadOutcome& first = kinds.front();
    if (stored == 0 && first.State == KindUploadState::Failed && first.Error != kUploadCancelledText &&
        kinds.size() > 1 && kinds[1].State == KindUploadState::NotTried)
        return kUploadAllStoppedText + first.Error +
               (first.Error.find(ctx.Comm.CommName) == std::string::npos ? " on " + ctx.Comm.CommName : "") +
               kUploadAllNothingText;
    std::string text = kUploadAllIncompleteText;
    for (const KindUploadOutcome& outcome : kinds)
        text += "\n" + OutcomeLine(outcome);
    return text;
}

} // namespace

std::string OutcomeLine(const KindUploadOutcome& outcome)
{
    const std::string name = KindName(outcome.Kind);
    switch (outcome.State) {
    case KindUploadState::Archived: return name + " archived " + std::to_string(outcome.Id);
    case KindUploadState::Failed: return name + " failed: " + outcome.Error;
    case KindUploadState::Unchanged: return name + " unchanged " + std::to_string(outcome.Id);
    case KindUploadState::NotTried: break;
    }
    return name + " not tried";
}

KindUploadOutcome UploadKind(ReportContext& ctx, ReportKind kind)
{
    Next next = Next::Go;
    return UploadOne(ctx, kind, true, next);
}

bool UploadKindReport(ReportContext& ctx, ReportKind kind)
{
    return UploadKind(ctx, kind).State == KindUploadState::Archived;
}

UploadAllResult UploadAllReports(ReportContext& ctx, const std::function<void(const KindUploadOutcome&)>& onOutcome,
                                 const UploadAllOptions& options)
{
    static constexpr ReportKind kAllRows[] = {ReportKind::XPluRpt, ReportKind::DepRpt,   ReportKind::RecyRpt,
                                              ReportKind::XRpt,    ReportKind::ClerkRpt, ReportKind::DrawerRpt};
    std::vector<ReportKind> kRows;
    for (ReportKind kind : kAllRows)
        if (options.Kinds.empty() || std::find(options.Kinds.begin(), options.Kinds.end(), kind) != options.Kinds.end())
            kRows.push_back(kind);
    UploadAllResult result;
    for (ReportKind kind : kRows) {
        if (!OpenList(ctx, kind))
            return result;
    }
    auto tell = [&](const KindUploadOutcome& outcome) {
        result.Kinds.push_back(outcome);
        if (onOutcome)
            onOutcome(outcome);
    };
    // The rows not reached once the command stopped.
    auto notTried = [&] {
        for (std::size_t row = result.Kinds.size(); row < kRows.size(); ++row)
            tell(KindUploadOutcome{kRows[row], KindUploadState::NotTried, 0, {}, {}, {}});
    };
    std::optional<SharedReportSession> shared;
    if (options.OneSession)
        shared.emplace(ctx);
    // The shared session ends before the lists are written or the run stops.
    auto endShared = [&] {
        if (!shared)
            return;
        std::string error;
        if (!shared->Finish(&error))
            result.EndError = error;
        result.Sessions = shared->Sessions();
    };
    // A cancel ends the command, not only the session it fell in.
    const std::uint64_t cancels = ctx.Comm.CancelCount();
    for (ReportKind kind : kRows) {
        Next next = Next::Go;
        KindUploadOutcome outcome = UploadOne(ctx, kind, false, next, &options, shared ? &*shared : nullptr);
        const bool cancelled = ctx.Comm.CancelCount() != cancels;
        if (cancelled && outcome.State == KindUploadState::Failed)
            outcome.Error = kUploadCancelledText;
        if (outcome.State == KindUploadState::Archived)
            ++result.Stored;
        if (outcome.State == KindUploadState::Unchanged)
            ++result.Unchanged;
        tell(outcome);
        if (cancelled && next != Next::StopNow)
            break;
        if (next == Next::StopNow) {
            endShared();
            notTried();
            return result;
        }
        if (next == Next::StopAfterConnect)
            break;
    }
    endShared();
    notTried();
    for (ReportKind kind : kRows) {
        std::string error;
        if (!ctx.Lists.Save(kind, error)) {
            ShowError(ctx.Ui, kReportListNotWrittenText, error);
            return result;
        }
    }
    std::string warning = result.AllIn() ? std::string() : IncompleteText(ctx, result.Kinds, result.Stored);
    if (!result.EndError.empty())
        warning += (warning.empty() ? "" : "\n") + std::string(kUploadAllNotEndedText) + result.EndError;
    if (warning.empty())
        ctx.Ui.ShowMessage(MessageKind::Information, ctx.App.UiTexts.UploadAllReportOk);
    else
        ctx.Ui.ShowMessage(MessageKind::Warning, warning);
    result.Finished = true;
    return result;
}

bool DeleteReportEntry(ReportListStore& lists, ReportKind kind, UserInterface& ui, const Texts& texts)
{
    std::string error;
    ReportList* list = lists.Open(kind, error);
    if (!list) {
        ShowError(ui, kReportListNotReadText, error);
        return false;
    }
    if (list->Empty())
        return false;
    if (ui.Ask(Question::YesNo, MessageKind::Information, texts.sDelCfm, texts.sCfm) != Answer::Yes)
        return false;
    // The list is not empty, so only writing it can fail; the entry is gone
    // from the list in memory either way.
    if (lists.DeleteCurrent(kind, error))
        return true;
    ShowError(ui, kReportListNotWrittenText, error);
    return false;
}

std::optional<ReportToShow> BeginReportShow(const ReportList& list, UserInterface& ui, const Texts& texts)
{
    const ReportEntry* entry = list.CurrentEntry();
    if (!entry)
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(entry->RecvFile, ec)) {
        ui.ShowMessage(MessageKind::Information, MissingFileMessage(texts, ui.FromSystemText(entry->RecvFile)),
                       texts.sInfo);
        return std::nullopt;
    }
    return ReportToShow{entry->RecvId, entry->RecvFile};
}

std::string MissingFileMessage(const Texts& texts, const std::string& path)
{
    return SubstituteFirst(texts.sFileNoExists, path);
}

std::string FileLabelText(std::int64_t id, const std::filesystem::path& file)
{
    return std::to_string(id) + "  " + file.string();
}

} // namespace plu
