#pragma once
// The link session that fetches one report from the register: open the port,
// connect, read the status block, read the report's blocks, disconnect, close.
#include "reports/ReportSource.h"

#include "link/LinkRequests.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plu {

class LinkSession;
struct ReportContext;

inline constexpr std::size_t kReportStatusSize = 256;
inline constexpr std::size_t kReportBlockSize = 256;
inline constexpr int kRecyclingReportBlocks = 7;
inline constexpr int kReportPluCount = 3000;

// How the PLU report asks for the 3000 PLUs: 7 records of 34 bytes a request,
// or 6 of 38 when PLU records carry stock. Every answer adds a whole group to
// the report, even the last request's, which asks for fewer PLUs.
struct PluReportLayout {
    int ItemsPerRequest;
    std::size_t RecordSize;
    int Requests;
    std::size_t AnswerBytes() const { return static_cast<std::size_t>(ItemsPerRequest) * RecordSize; }
};
PluReportLayout PluReportLayoutFor(bool pluHasStock);

// UploadReport: stream gets the status block read in this session (256 bytes)
// and the source's blocks. Progress: "Connect...", the status check, the
// source's title plus "..." (recycling counts 7 blocks, PLU its requests),
// "Disconnect...".
// Failures, each ending with the port closed and false: a port that cannot be
// opened (its own message only); a failed connect (disconnect with mode 1 four
// times, "Connect...Error!"); a failed status read (reported by the status
// check); a failed or cancelled block read ("<title>...Error!", no disconnect);
// a failed disconnect ("Disconnect...Error!"). stream then holds what had
// arrived, and failure (when given) says what failed.
struct UploadFailure {
    // The port did not open or the register did not answer the connect: a
    // session started right after would fail the same way.
    bool Connect = false;
    // The step's error text as the progress dialog showed it ("Connect...Error!",
    // "Upload PLU report...Error!"); for a port that did not open, "Error
    // opening COM2!" and the system's reason.
    std::string Text;
};
bool UploadReport(ReportContext& ctx, ReportSource source, std::vector<std::uint8_t>& stream,
                  UploadFailure* failure = nullptr);

// Several reports in one session, for a run that fetches kind after kind
// (plumctl collect): the first Fetch opens the session (open, connect), every
// Fetch reads the status block and the source's blocks as UploadReport does,
// and Finish disconnects. A report whose block read fails ends the session as
// it ends one of its own (no disconnect); the next Fetch opens a new one.
// Left open when the object goes, the session is abandoned (the disconnects
// with mode 1, the port closed).
class SharedReportSession {
public:
    explicit SharedReportSession(ReportContext& ctx);
    ~SharedReportSession();
    SharedReportSession(const SharedReportSession&) = delete;
    SharedReportSession& operator=(const SharedReportSession&) = delete;

    bool Fetch(ReportSource source, std::vector<std::uint8_t>& stream, UploadFailure* failure = nullptr);
    // The disconnect of a session still open; true when none was. On failure,
    // error gets "Disconnect...Error!".
    bool Finish(std::string* error = nullptr);
    // Sessions opened so far.
    int Sessions() const { return m_sessions; }

private:
    ReportContext& m_ctx;
    std::unique_ptr<LinkSession> m_session;
    // The status request of every read in a session carries the page the
    // connect left, as the first does.
    LinkPayload m_statusRequest{};
    int m_sessions = 0;
};

} // namespace plu
