#include "reports/ReportUpload.h"

#include "link/KodoIBusComm.h"
#include "link/LinkRequests.h"
#include "link/LinkSession.h"
#include "reports/ReportContext.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"
#include "transfer/StatusBlock.h"

#include <algorithm>

namespace plu {
namespace {

void AppendAnswer(const TKodoIBusComm& comm, std::size_t bytes, std::vector<std::uint8_t>& stream)
{
    stream.insert(stream.end(), comm.DataBuffer.begin(), comm.DataBuffer.begin() + static_cast<std::ptrdiff_t>(bytes));
}

// The daily, department and recycling requests carry the previous answer as
// their payload (the status block for the first), as they always have; the
// register reads only the daily request's first three bytes.
bool ReadDaily(ReportContext& ctx, std::vector<std::uint8_t>& stream)
{
    LinkPayload request = ctx.Comm.Answer();
    PutMemoryPage(request, kDailyReportPage, kRamSelector);
    if (!ctx.Comm.ReadBlock(kMemoryPageRead, request))
        return false;
    AppendAnswer(ctx.Comm, kReportBlockSize, stream);
    return true;
}

bool ReadDepartments(ReportContext& ctx, std::vector<std::uint8_t>& stream)
{
    if (!ctx.Comm.ReadBlock(kDeptFetch, ctx.Comm.Answer()))
        return false;
    AppendAnswer(ctx.Comm, kReportBlockSize, stream);
    return true;
}

bool ReadRecycling(ReportContext& ctx, std::vector<std::uint8_t>& stream)
{
    ctx.Ui.SetTotal(kRecyclingReportBlocks);
    for (int block = 0; block < kRecyclingReportBlocks; ++block) {
        ctx.Ui.SetCurrent(block + 1);
        if (!ctx.Comm.ReadBlock(RecyclingRead(block), ctx.Comm.Answer()))
            return false;
        AppendAnswer(ctx.Comm, kReportBlockSize, stream);
    }
    return true;
}

bool ReadPlus(ReportContext& ctx, std::vector<std::uint8_t>& stream)
{
    // The stock flag of the status read in this session decides the form.
    const PluReportLayout layout = PluReportLayoutFor(ctx.Status.PluHasStock);
    ctx.Ui.SetTotal(layout.Requests);
    for (int request = 0; request < layout.Requests; ++request) {
        ctx.Ui.SetCurrent(request + 1);
        LinkPayload buffer{};
        const int first = request * layout.ItemsPerRequest; // zero-based PLU number
        const int count = std::min(layout.ItemsPerRequest, kReportPluCount - first);
        buffer[0] = static_cast<std::uint8_t>(count);
        for (int j = 0; j < count; ++j) {
            const int number = first + j;
            buffer[1 + 2 * static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(number & 0xFF);
            buffer[2 + 2 * static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(number >> 8);
        }
        if (!ctx.Comm.ReadBlock(kPluFetch, buffer))
            return false;
        AppendAnswer(ctx.Comm, layout.AnswerBytes(), stream);
    }
    return true;
}

bool ReadSource(ReportContext& ctx, ReportSource source, std::vector<std::uint8_t>& stream)
{
    switch (source) {
    case ReportSource::Daily: return ReadDaily(ctx, stream);
    case ReportSource::Plu: return ReadPlus(ctx, stream);
    case ReportSource::Department: return ReadDepartments(ctx, stream);
    case ReportSource::Recycling: return ReadRecycling(ctx, stream);
    }
    return false;
}

} // namespace

PluReportLayout PluReportLayoutFor(bool pluHasStock)
{
    const int perRequest = pluHasStock ? 6 : 7;
    return {perRequest, pluHasStock ? std::size_t{38} : std::size_t{34},
            (kReportPluCount + perRequest - 1) / perRequest};
}

namespace {

bool StartSession(ReportContext& ctx, LinkSession& session, UploadFailure& why)
{
    if (session.Start())
        return true;
    why.Connect = true;
    if (session.PortOpened()) {
        why.Text = Failed(ctx.App.UiTexts.Connect);
    } else {
        why.Text = "Error opening " + ctx.Comm.CommName + "!";
        if (const std::string reason = OpenErrorReason(ctx.Comm.CommName, session.Failure()); !reason.empty())
            why.Text += " " + ctx.Ui.FromSystemText(reason);
    }
    return false;
}

// The status block and the source's blocks, in an open session.
bool FetchInSession(ReportContext& ctx, LinkSession& session, const LinkPayload& statusRequest, ReportSource source,
                    std::vector<std::uint8_t>& stream, UploadFailure& why)
{
    stream.clear();
    ctx.WorkStream.clear();
    if (!ReadEcrStatus(session, ctx.WorkStream, ctx.Status, statusRequest)) {
        why.Text = Failed(kCheckEcrStatusText);
        return false;
    }
    stream.assign(ctx.WorkStream.begin(),
                  ctx.WorkStream.begin() + static_cast<std::ptrdiff_t>(std::min(ctx.WorkStream.size(), kReportStatusSize)));

    const std::string title = ReportSourceTitle(source);
    ctx.Ui.SetStatus(false, Running(title));
    if (!ReadSource(ctx, source, stream)) {
        session.EndWithError(Failed(title)); // no disconnect after a failed block read
        why.Text = Failed(title);
        return false;
    }
    return true;
}

} // namespace

bool UploadReport(ReportContext& ctx, ReportSource source, std::vector<std::uint8_t>& stream,
                  UploadFailure* failure)
{
    UploadFailure unused;
    UploadFailure& why = failure ? *failure : unused;
    why = {};
    stream.clear();
    ctx.WorkStream.clear();
    LinkSession session(ctx.App, ctx.Comm, ctx.Ui);
    if (!StartSession(ctx, session, why))
        return false;
    if (!FetchInSession(ctx, session, ctx.Comm.Answer(), source, stream, why))
        return false;
    if (!session.Finish()) {
        why.Text = Failed(ctx.App.UiTexts.Disconnect);
        return false;
    }
    return true;
}

SharedReportSession::SharedReportSession(ReportContext& ctx) : m_ctx(ctx) {}

SharedReportSession::~SharedReportSession() = default;

bool SharedReportSession::Fetch(ReportSource source, std::vector<std::uint8_t>& stream, UploadFailure* failure)
{
    UploadFailure unused;
    UploadFailure& why = failure ? *failure : unused;
    why = {};
    stream.clear();
    if (!m_session || !m_session->IsOpen()) {
        m_session.reset();
        m_session = std::make_unique<LinkSession>(m_ctx.App, m_ctx.Comm, m_ctx.Ui);
        ++m_sessions;
        m_ctx.WorkStream.clear();
        if (!StartSession(m_ctx, *m_session, why))
            return false;
        m_statusRequest = m_ctx.Comm.Answer();
    }
    return FetchInSession(m_ctx, *m_session, m_statusRequest, source, stream, why);
}

bool SharedReportSession::Finish(std::string* error)
{
    if (!m_session || !m_session->IsOpen())
        return true;
    if (m_session->Finish())
        return true;
    if (error)
        *error = Failed(m_ctx.App.UiTexts.Disconnect);
    return false;
}

} // namespace plu
