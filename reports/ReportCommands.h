#pragma once
// The commands of the report frames and of "Upload all report", as the
// windows and plumctl call them: Upload, Delete, the first steps of Show.
// Everything the user sees goes through the context's UserInterface.
#include "reports/ReportKind.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plu {

struct ReportContext;
struct Texts;
class ReportList;
class ReportListStore;
class UserInterface;

inline constexpr const char* kReportNotWrittenText = "The report could not be written.";
inline constexpr const char* kReportListNotReadText = "The report list could not be read.";
inline constexpr const char* kReportListNotWrittenText = "The report list could not be written.";
// The cash report's Upload button leaves a copy of every attempt here, in the
// program directory.
inline constexpr const char* kCashCopyFileName = "Test.hex";
// A failed department upload keeps what it fetched under the report's name plus this.
inline constexpr const char* kFailedUploadSuffix = ".~tmp";

// Upload all report's final messages when not every kind came in: the first
// session could not connect (then, after it, the failed step's text, " on ",
// the port and kUploadAllNothingText), or some kinds came in and others not
// (then one OutcomeLine per kind).
inline constexpr const char* kUploadAllStoppedText = "Upload all report stopped: ";
inline constexpr const char* kUploadAllNothingText = "; no report came in.";
inline constexpr const char* kUploadAllIncompleteText = "Not every report came in:";
// OneSession: what came in is stored, but the register did not take the
// session's end; the failed step's text follows.
inline constexpr const char* kUploadAllNotEndedText = "The reports that came in are stored, but the session did not end: ";

// The error of the kind whose session the user cancelled in Upload all report.
inline constexpr const char* kUploadCancelledText = "cancelled";

// What became of one kind of report in an upload.
enum class KindUploadState {
    Archived, // stored and listed
    Failed,   // Error says why
    NotTried, // Upload all stopped before it
    Unchanged, // the register still holds the report already archived as Id: nothing stored
};

struct KindUploadOutcome {
    ReportKind Kind = ReportKind::XRpt;
    KindUploadState State = KindUploadState::NotTried;
    std::int64_t Id = 0;        // Archived, Unchanged: the list entry's RECV_ID
    std::filesystem::path File; // Archived: the report file
    // Failed: the step's error text ("Upload department report...Error!",
    // "Connect...Error!") or the message of what stopped it.
    std::string Error;
    // Archived: the report's damage warning (ReportDamage.h), empty when sound.
    std::string Warning;
};

// "XRPT archived 17", "XRPT unchanged 16", "DEPRPT failed: Upload department
// report...Error!", "RECYRPT not tried".
std::string OutcomeLine(const KindUploadOutcome& outcome);

// The Upload button of the kind's frame: a new archive name (which waits for
// the next second), the upload session, the report file written (under the
// next second's name when another program wrote that name meanwhile), then its
// entry appended to the kind's list, which is written at once; the entry
// becomes the current one. A list whose ids are used up is refused before the
// session. A failed session stores nothing, except that the department frame
// keeps what arrived in "<name>.hex.~tmp". The cash frame writes what arrived
// to Test.hex after every attempt, successful or not. "Cannot create report
// directory." stops it before the link is touched, and so does an archive
// directory the user may not write ("The report could not be written." and the
// reason); a file that cannot be written after all ends it with an error message. A stored report that is damaged is
// named in a note (its warning).
// True when a report was stored and listed.
bool UploadKindReport(ReportContext& ctx, ReportKind kind);
// The same, with what became of it.
KindUploadOutcome UploadKind(ReportContext& ctx, ReportKind kind);

struct UploadAllResult {
    // The command ran to its final message: "Upload all report OK" when every
    // kind came in, otherwise what did and what did not.
    bool Finished = false;
    int Stored = 0; // reports stored and listed
    int Unchanged = 0; // kinds whose report was archived already (UploadAllOptions::SameAsArchived)
    // Every kind, in the order of the rows.
    std::vector<KindUploadOutcome> Kinds;
    bool AllArchived() const { return Stored == static_cast<int>(Kinds.size()) && !Kinds.empty(); }
    // Every kind archived now or before.
    bool AllIn() const { return Stored + Unchanged == static_cast<int>(Kinds.size()) && !Kinds.empty(); }
    // UploadAllOptions::OneSession: the shared session's disconnect failed
    // ("Disconnect...Error!"); empty otherwise.
    std::string EndError;
    // UploadAllOptions::OneSession: the sessions the rows opened.
    int Sessions = 0;
};

// What a caller of UploadAllReports may change beyond the window's command.
struct UploadAllOptions {
    // The kinds to fetch, in the order of the rows; empty: every kind.
    std::vector<ReportKind> Kinds;
    // Asked with the kind and what the session fetched (status block first)
    // before it is stored: the RECV_ID of an archived entry that holds the same
    // report, and then nothing is stored (the kind is Unchanged).
    std::function<std::optional<std::int64_t>(ReportKind, const std::vector<std::uint8_t>&)> SameAsArchived;
    // The rows share one session (SharedReportSession) instead of one each: one
    // connect and one disconnect for the whole run, a new session only after a
    // row whose block read failed. A disconnect that fails at the end leaves
    // what came in stored and listed; UploadAllResult::EndError says so.
    bool OneSession = false;
    // Names of the current second (NewReportFileName) instead of ones that
    // wait for the next second.
    bool ImmediateNames = false;
};

// "Upload all report": one session per row, in the order PLU, department,
// recycling, daily, cashier, cash; a failed row is skipped, but a session that
// cannot connect (the port does not open, the register does not answer) ends
// the rows there, since every later one would wait the same way. The six
// lists are written, then "Upload all report OK" is shown when every kind came
// in; otherwise the message says what stopped the command or which kinds came
// in and which failed with their error text. "Cannot create report directory."
// or a file that cannot be written stops it at once: no more rows, no message.
// Cancel (the progress dialog's, Ctrl+C in plumctl) ends the command with the
// kind it cancelled: that kind failed with kUploadCancelledText, the kinds
// after it not tried, then the lists and the final message as above.
// onOutcome, when given, hears of each kind as it is done (a kind not tried
// once the rows ended).
UploadAllResult UploadAllReports(ReportContext& ctx,
                                 const std::function<void(const KindUploadOutcome&)>& onOutcome = {},
                                 const UploadAllOptions& options = {});

// The Delete button: nothing for an empty list; otherwise asks "Are you sure
// you want to delete this record" (caption "Comfirm") and on Yes removes the
// current entry and writes the list. The report file stays on disk.
// True when an entry was removed and the list written (a list that cannot be
// written gives a message; the entry is gone from the list in memory).
bool DeleteReportEntry(ReportListStore& lists, ReportKind kind, UserInterface& ui, const Texts& texts);

struct ReportToShow {
    std::int64_t Id = 0;
    std::filesystem::path File;
};

// The first steps of every Show: nothing for an empty list; for a current
// entry whose file is missing the message "File <path> not exists" (caption
// "Information"; the path put into the code page) and nothing; otherwise the entry's id and file.
std::optional<ReportToShow> BeginReportShow(const ReportList& list, UserInterface& ui, const Texts& texts);

// sFileNoExists with the path in place of its first "%s"; nothing else of the
// text is interpreted.
std::string MissingFileMessage(const Texts& texts, const std::string& path);

// lblFile's text: the entry number, two spaces, the path.
std::string FileLabelText(std::int64_t id, const std::filesystem::path& file);

} // namespace plu
