#include "link/KodoIBusComm.h"

#include "link/PortAddress.h"
#include "shell/Texts.h"
#include "shell/UserInterface.h"

#include <algorithm>
#include <cerrno>

namespace plu {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kConnectAttempts = 21;
constexpr int kConnectTimeoutMs = 800;
constexpr int kDisconnectAttempts = 3;
constexpr int kDisconnectTimeoutMs = 100;
// The handing-off of a transmission is given its line time plus this much; a
// port whose output never drains then counts as a timed-out attempt.
constexpr int kDrainSlackMs = 1000;
// The hand-off is not signalled: look again after the line time of what is still
// queued, but at least this often, so the answer time-out starts within a fraction
// of a byte time of the real end of the transmission.
constexpr long long kDrainPollMinMicros = 100;
// How long the register may take to begin an answer to a message already in its
// hands, such as the repeat that waited while it sent a late answer.
constexpr int kRegisterTurnaroundMs = 100;
// Input dropped before a transmission is read in at most this many pieces, so a
// port that never stops delivering cannot hold the link here.
constexpr int kDiscardReads = 64;

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

int LineTimeMs(std::size_t bytes, int baud)
{
    // 10 bit times per byte (start, 8 data, stop), rounded up.
    return static_cast<int>((bytes * 10 * 1000 + static_cast<std::size_t>(baud) - 1) / static_cast<std::size_t>(baud));
}

} // namespace

std::array<std::uint8_t, 4> EncodeRegisterId(std::uint32_t registerId)
{
    std::array<std::uint8_t, 4> out{};
    std::uint32_t v = registerId % 100000000u;
    for (auto& byte : out) {
        byte = BcdByte(static_cast<int>(v % 100));
        v /= 100;
    }
    return out;
}

std::uint8_t BcdByte(int v)
{
    if (v < 0)
        v = -v;
    return static_cast<std::uint8_t>(((v / 10) % 10) * 16 + (v % 10));
}

LinkMessage BuildConnectMessage(std::uint32_t registerId, const std::tm& localTime, int baudRateIndex)
{
    LinkMessage message{};
    message[kOpcodeOffset] = kConnectMessage.Opcode;
    message[kAddressLowOffset] = static_cast<std::uint8_t>(kConnectMessage.Address);
    message[kAddressHighOffset] = 0;
    auto id = EncodeRegisterId(registerId);
    std::copy(id.begin(), id.end(), message.begin() + 3);
    message[7] = BcdByte(localTime.tm_year + 1900);
    message[8] = BcdByte(localTime.tm_mon + 1);
    message[9] = BcdByte(localTime.tm_mday);
    message[10] = BcdByte(localTime.tm_hour);
    message[11] = BcdByte(localTime.tm_min);
    message[12] = BcdByte(localTime.tm_sec);
    message[13] = static_cast<std::uint8_t>(baudRateIndex);
    message[14] = 1;
    StoreSum(message);
    return message;
}

LinkMessage BuildDisconnectMessage(std::uint32_t registerId, std::uint8_t mode)
{
    LinkMessage message{};
    message[kOpcodeOffset] = kDisconnectMessage.Opcode;
    message[kAddressLowOffset] = static_cast<std::uint8_t>(kDisconnectMessage.Address);
    message[kAddressHighOffset] = 0;
    auto id = EncodeRegisterId(registerId);
    std::copy(id.begin(), id.end(), message.begin() + 3);
    message[7] = mode;
    StoreSum(message);
    return message;
}


TKodoIBusComm::TKodoIBusComm(UserInterface& ui, std::filesystem::path debugLogPath, DeviceResolver resolver,
                             PortFactory portFactory)
    : Clock(LocalNow), m_ui(ui), m_traceFile(std::move(debugLogPath)), m_resolver(std::move(resolver)),
      m_portFactory(std::move(portFactory))
{
    LockDir = DefaultPortLockDir(m_traceFile.Path().parent_path() / "Temp");
    m_receiver.OnComplete = [this](std::span<const std::uint8_t> bytes) { TraceReceived(bytes); };
}

TKodoIBusComm::~TKodoIBusComm() { ReleasePort(); }

void TKodoIBusComm::SetBaudRate(TBaudRate rate)
{
    m_baudRate = rate;
    SetLineSpeed(BaudRateTable[static_cast<std::size_t>(rate)]);
}

void TKodoIBusComm::SetBaudRateIndex(int index)
{
    SetBaudRate(index >= 0 && index < static_cast<int>(BaudRateTable.size()) ? static_cast<TBaudRate>(index)
                                                                            : TBaudRate::tbr9600);
}

void TKodoIBusComm::SetLineSpeed(int baud)
{
    m_speed = baud;
    if (m_port && m_caps.ChangeSpeed)
        m_port->SetSpeed(baud);
}

LinkPayload TKodoIBusComm::Answer() const
{
    LinkPayload payload;
    std::copy(DataBuffer.begin(), DataBuffer.begin() + kPayloadSize, payload.begin());
    return payload;
}

bool TKodoIBusComm::Fail(LinkError error)
{
    m_error = std::move(error);
    return false;
}

void TKodoIBusComm::ReleasePort()
{
    if (m_port)
        m_port->Close();
    m_port.reset();
    m_lock.Release();
}

bool TKodoIBusComm::OpenPort(const std::function<void(const std::string& port)>& onWait)
{
    ReleasePort();
    m_active = false;
    m_error = {};
    const std::string port = m_resolver ? m_resolver(CommName) : std::string();
    m_portName = port;
    if (port.empty())
        return Fail({LinkErrorKind::NotConfigured, ENODEV, ""});
    std::unique_ptr<LinkPort> made = m_portFactory ? m_portFactory(port) : nullptr;
    if (!made) {
        const std::string problem = PortStringProblem(port);
        return Fail({LinkErrorKind::Refused, EINVAL, problem.empty() ? port + ": not a kind of port this program knows" : problem});
    }
    m_caps = made->Capabilities();
    LinkError error;
    if (!m_caps.Exclusive && !m_lock.Take(LockDir, port, error))
        return Fail(std::move(error));
    // An open that takes a while (a network connect) is waited for as an
    // answer is: in slices, with the windows kept alive and Cancel heard.
    m_cancel = false;
    OpenStep step = made->BeginOpen(m_speed);
    const auto began = SteadyClock::now();
    bool told = !onWait;
    while (step == OpenStep::Waiting) {
        if (!told && SteadyClock::now() - began >= std::chrono::milliseconds(kSlowOpenMs)) {
            told = true;
            onWait(port);
        }
        m_ui.ProcessEvents();
        if (m_cancel) {
            made->Close();
            m_lock.Release();
            return Fail({LinkErrorKind::Cancelled, 0, port});
        }
        step = made->ContinueOpen(PollSliceMs * 1000LL);
    }
    if (step != OpenStep::Done) {
        m_lock.Release();
        return Fail(made->LastError());
    }
    m_port = std::move(made);
    m_active = true;
    m_portGone = false;
    m_goneError = {};
    m_transmitDone = true;
    m_lateAnswers = {};
    Trace.clear();
    m_exchangesTraced = 0;
    m_traceFile.Begin();
    return true;
}

void TKodoIBusComm::ClosePort()
{
    m_active = false;
    ReleasePort();
    // A full disk or a file-size limit leaves the last complete trace, or this
    // session's up to its last exchange, rather than a cut line.
    std::string error;
    if (!m_traceFile.End(Trace, error))
        m_ui.ShowNote(kDebugLogNotWrittenText + error);
}

void TKodoIBusComm::TraceRetry(int attempt)
{
    if (TraceEnabled)
        AppendTraceRetry(Trace, attempt);
}

void TKodoIBusComm::TraceReceived(std::span<const std::uint8_t> bytes)
{
    if (TraceEnabled)
        AppendTraceReceived(Trace, bytes);
}

bool TKodoIBusComm::SendFrame(const LinkMessage& message)
{
    std::array<std::uint8_t, kTransmissionSize> bytes{};
    LinkFrame frame;
    PackFrame(message, frame);
    std::copy(frame.begin(), frame.end(), bytes.begin());
    bytes[kFrameSize] = kPad;
    m_transmitDone = false;
    m_sendTime = SteadyClock::now();
    m_sendLineMs = LineTimeMs(bytes.size(), m_speed);
    const bool handed = HandToPort(bytes);
    // Traced once the bytes are on their way, so the formatting never delays them.
    if (TraceEnabled)
        AppendTraceSent(Trace, bytes);
    return handed;
}

bool TKodoIBusComm::HandToPort(std::span<const std::uint8_t> bytes)
{
    if (m_portGone)
        return false;
    if (!m_port) {
        m_portGone = true;
        m_goneError = {LinkErrorKind::DeviceGone, EBADF, CommName + ": the port is not open"};
        return false;
    }
    if (!m_port->Send(bytes)) {
        m_portGone = true;
        m_goneError = m_port->LastError();
        m_goneError.Kind = LinkErrorKind::DeviceGone;
        return false;
    }
    return true;
}

std::size_t TKodoIBusComm::QueuedBytes()
{
    if (!m_port)
        return 0;
    if (m_caps.ReportQueue)
        return m_port->QueuedBytes();
    // An answer that has arrived in full says the register took the whole
    // frame, whatever line time the link counted with (a network port's remote
    // line may run faster than the speed the connect hunt is at).
    if (m_receiver.State() > 0)
        return 0;
    // A port that cannot tell: what the line time since the hand-over has not yet carried.
    const auto elapsedMicros = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - m_sendTime).count();
    const long long carried = elapsedMicros * std::max(1, m_speed) / (10 * 1000000LL);
    return carried >= static_cast<long long>(kTransmissionSize) ? 0 : kTransmissionSize - static_cast<std::size_t>(carried);
}

bool TKodoIBusComm::PumpPort(long long timeoutMicros)
{
    if (m_portGone)
        return false;
    m_chunk.clear();
    switch (m_port->Poll(timeoutMicros, m_chunk)) {
    case PortEvent::Data:
        m_receiver.Feed(m_chunk);
        return true;
    case PortEvent::Gone:
        m_portGone = true;
        m_goneError = m_port->LastError();
        m_goneError.Kind = LinkErrorKind::DeviceGone;
        return false;
    case PortEvent::Nothing:
        // A quiet moment of a wait: the exchanges that have ended go to
        // DEBUG.LOG now, when the write delays nothing.
        FlushTrace();
        return true;
    }
    return true;
}

WaitResult TKodoIBusComm::WaitForAnswer(int timeoutMs)
{
    m_cancel = false;
    m_receiver.Reset();
    bool timedOut = false;

    // Phase 1: until the port has handed off the whole transmission.
    const auto drainDeadline = SteadyClock::now() + std::chrono::milliseconds(LineTimeMs(kTransmissionSize, m_speed) + kDrainSlackMs);
    while (!m_transmitDone && !m_cancel && !m_portGone) {
        if (QueuedBytes() == 0) {
            m_transmitDone = true;
            break;
        }
        m_ui.ProcessEvents();
        if (m_cancel)
            break;
        const long long lineMicros = static_cast<long long>(QueuedBytes()) * 10 * 1000000 / std::max(1, m_speed);
        const long long waitMicros = std::clamp(lineMicros, kDrainPollMinMicros, PollSliceMs * 1000LL);
        if (!PumpPort(waitMicros))
            break;
        if (SteadyClock::now() >= drainDeadline) {
            timedOut = true;
            break;
        }
    }

    // Phase 2: the answer time-out counts from the hand-off. A USB adapter
    // reports its queue empty while it still holds a few hundred bytes, so the
    // hand-off is never taken as earlier than the transmission's line time.
    if (!timedOut && !m_cancel && !m_portGone) {
        const auto handedOff = std::max(SteadyClock::now(), m_sendTime + std::chrono::milliseconds(m_sendLineMs));
        const auto deadline = handedOff + std::chrono::milliseconds(timeoutMs);
        while (!m_cancel && m_receiver.State() <= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0) {
                timedOut = true;
                break;
            }
            m_ui.ProcessEvents();
            if (m_cancel)
                break;
            if (!PumpPort(std::min<long long>(left, PollSliceMs) * 1000))
                break; // the device went away: nothing more can arrive
        }
    }

    if (m_cancel)
        return WaitResult::Cancelled;
    if (m_portGone && m_receiver.State() <= 0)
        return WaitResult::DeviceGone;
    if (timedOut)
        return WaitResult::TimedOut;
    if (m_receiver.AnswerByte() == kNak)
        return WaitResult::Nak;
    if (m_receiver.AnswerByte() == kAck)
        return WaitResult::Ack;
    return WaitResult::FrameReceived;
}

void TKodoIBusComm::LateAnswers::Owe(const LinkMessage& answer, int count)
{
    for (auto& owed : Owed) {
        if (owed.Answer == answer) {
            owed.Count += count;
            return;
        }
    }
    if (Owed.size() >= kKept)
        Owed.erase(Owed.begin());
    Owed.push_back({answer, count});
}

bool TKodoIBusComm::TakeLateAnswer(const LinkMessage& answer)
{
    for (auto& owed : m_lateAnswers.Owed) {
        if (owed.Count > 0 && owed.Answer == answer) {
            --owed.Count;
            return true;
        }
    }
    return false;
}

bool TKodoIBusComm::DiscardInput()
{
    if (m_portGone || !m_port)
        return !m_portGone;
    for (int i = 0; i < kDiscardReads; ++i) {
        m_chunk.clear();
        switch (m_port->Poll(0, m_chunk)) {
        case PortEvent::Nothing:
            return true;
        case PortEvent::Data:
            continue;
        case PortEvent::Gone:
            m_portGone = true;
            m_goneError = m_port->LastError();
            m_goneError.Kind = LinkErrorKind::DeviceGone;
            return false;
        }
    }
    return true;
}

WaitResult TKodoIBusComm::WaitForQuietLine(std::size_t answerBytes)
{
    m_cancel = false;
    m_receiver.Reset();
    const auto window = std::chrono::milliseconds(LineTimeMs(answerBytes, m_speed) + kRegisterTurnaroundMs);
    // Whatever arrives in the window, and after it until the line is quiet
    // again (at most one answer time-out), is dropped.
    const auto start = SteadyClock::now();
    const auto latest = start + window + std::chrono::milliseconds(std::max(RetryInterval, 0));
    auto deadline = start + window;
    bool heard = false;
    while (!m_cancel) {
        const auto now = SteadyClock::now();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, latest) - now).count();
        if (left <= 0)
            break;
        m_ui.ProcessEvents();
        if (m_cancel)
            break;
        if (!PumpPort(std::min<long long>(left, PollSliceMs) * 1000))
            break;
        if (!m_chunk.empty()) {
            heard = true;
            deadline = SteadyClock::now() + window;
        }
    }
    // A second answer the receiver completed is in the trace.
    m_exchangesTraced = Trace.size();
    if (m_cancel)
        return WaitResult::Cancelled;
    if (heard) {
        FlushTrace();
        return WaitResult::FrameReceived;
    }
    return WaitResult::TimedOut;
}

WaitResult TKodoIBusComm::Exchange(const LinkMessage& message, FrameReceiver::Mode mode, int timeoutMs)
{
    WaitResult result = WaitResult::DeviceGone;
    // Input nobody waits for (a late answer to an earlier try) would count
    // for this wait: it goes first.
    DiscardInput();
    if (SendFrame(message)) {
        m_receiver.ReceiveMode = mode;
        result = WaitForAnswer(timeoutMs);
    } else {
        // Nothing went out: no answer to wait for. The wait's start is kept, so
        // the cancel flag and the receiver are as after any wait.
        m_cancel = false;
        m_receiver.Reset();
    }
    m_exchangesTraced = Trace.size();
    // After an attempt that failed nothing is in a hurry: it is written at once.
    if (result != WaitResult::Ack && result != WaitResult::FrameReceived)
        FlushTrace();
    return result;
}

void TKodoIBusComm::FlushTrace() { m_traceFile.Flush(Trace, m_exchangesTraced); }

void TKodoIBusComm::NoteFailure(WaitResult result, const char* what)
{
    switch (result) {
    case WaitResult::DeviceGone:
        m_error = m_goneError;
        return;
    case WaitResult::Cancelled:
        m_error = {LinkErrorKind::Cancelled, 0, ""};
        return;
    case WaitResult::TimedOut:
        m_error = {LinkErrorKind::TimedOut, 0, std::string("no answer to the ") + what};
        return;
    case WaitResult::Nak:
        m_error = {LinkErrorKind::BadAnswer, 0, std::string("Nak to the ") + what};
        return;
    case WaitResult::FrameReceived:
        m_error = {LinkErrorKind::BadAnswer, 0, std::string("an answer with a bad sum to the ") + what};
        return;
    case WaitResult::Ack:
        return;
    }
}

bool TKodoIBusComm::WriteBlock(std::uint8_t opcode, std::uint16_t address)
{
    return WriteBlock({opcode, address}, Answer());
}

bool TKodoIBusComm::ReadBlock(std::uint8_t opcode, std::uint16_t address)
{
    return ReadBlock({opcode, address}, Answer());
}

bool TKodoIBusComm::WriteBlock(LinkRequest request, const LinkPayload& payload)
{
    m_error = {};
    m_message = MakeMessage(request.Opcode, request.Address, payload);
    const int retries = std::clamp(RetryCount, 0, 10);
    bool answerOutstanding = false; // a try got no answer in time: it may still come
    for (int n = 0;; ++n) {
        if (n > 0)
            TraceRetry(n);
        const WaitResult result = Exchange(m_message, FrameReceiver::Mode::AckMode, RetryInterval);
        if (result == WaitResult::Ack) {
            const WaitResult quiet = answerOutstanding ? WaitForQuietLine(1) : WaitResult::TimedOut;
            if (quiet == WaitResult::TimedOut) {
                m_error = {};
                return true;
            }
            if (quiet == WaitResult::Cancelled)
                NoteFailure(quiet, "block write");
            else
                m_error = {LinkErrorKind::BadAnswer, 0, "two answers to the block write"};
        } else {
            NoteFailure(result, "block write");
        }
        answerOutstanding = answerOutstanding || result == WaitResult::TimedOut;
        if (m_cancel || n >= retries)
            return false;
    }
}

bool TKodoIBusComm::ReadBlock(LinkRequest request, const LinkPayload& payload)
{
    m_error = {};
    m_request = MakeMessage(request.Opcode, request.Address, payload);
    const int retries = std::clamp(RetryCount, 0, 10);
    bool success = false;
    bool answerOutstanding = false; // a try got no answer in time: it may still come
    int answered = 0;               // tries known to have had their answer
    int n = 0;
    for (;; ++n) {
        m_sumError = false;
        if (n > 0)
            TraceRetry(n);
        m_message = m_request;
        LinkFrame frame;
        PackFrame(m_message, frame);
        m_receiver.ExpectedEcho = {frame[1], frame[2], frame[3]};
        const WaitResult result = Exchange(m_message, FrameReceiver::Mode::FrameMode, RetryInterval);
        bool unanswered = result == WaitResult::TimedOut;
        if (result == WaitResult::FrameReceived) {
            UnpackFrame(m_receiver.Frame(), m_message, m_sumError);
            if (m_sumError) {
                NoteFailure(result, "block read");
                ++answered;
            } else if (!std::equal(m_message.begin(), m_message.begin() + kPayloadOffset, m_request.begin())) {
                // The receiver compares the low seven bits of opcode and address only.
                m_error = {LinkErrorKind::BadAnswer, 0, "an answer to another request than the block read"};
                unanswered = true;
            } else if (TakeLateAnswer(m_message)) {
                // The very answer an earlier block is still owed: taken for that one.
                m_error = {LinkErrorKind::BadAnswer, 0, "a late answer to an earlier block read"};
                unanswered = true;
            } else {
                ++answered;
                const WaitResult quiet = answerOutstanding ? WaitForQuietLine(kFrameSize) : WaitResult::TimedOut;
                if (quiet == WaitResult::TimedOut) {
                    success = true;
                    m_error = {};
                    break;
                }
                if (quiet == WaitResult::Cancelled) {
                    NoteFailure(quiet, "block read");
                } else {
                    m_error = {LinkErrorKind::BadAnswer, 0, "two answers to the block read"};
                    ++answered;
                }
            }
        } else {
            NoteFailure(result, "block read");
            answered += result == WaitResult::Nak ? 1 : 0;
        }
        answerOutstanding = answerOutstanding || unanswered;
        if (m_cancel || n >= retries)
            break;
    }
    // Tries whose answers may still come: a later block that gets one of
    // them (the same answer again) does not take it for its own.
    if (success && n + 1 > answered)
        m_lateAnswers.Owe(m_message, n + 1 - answered);
    std::copy(m_message.begin() + kPayloadOffset, m_message.begin() + kPayloadOffset + kPayloadSize, DataBuffer.begin());
    return success;
}

bool TKodoIBusComm::Connect(std::uint32_t registerId)
{
    m_error = {};
    m_message = BuildConnectMessage(registerId, Clock(), static_cast<int>(m_baudRate));
    const LinkMessage connect = m_message;
    bool acknowledged = false;
    for (int n = 0; n < kConnectAttempts; ++n) {
        if (n > 0)
            TraceRetry(n);
        SetLineSpeed(n == 0 ? BaudRateTable[0] : BaudRateTable[static_cast<std::size_t>((n - 1) % 5)]);
        m_message = connect;
        const WaitResult result = Exchange(m_message, FrameReceiver::Mode::AckMode, kConnectTimeoutMs);
        if (result == WaitResult::Ack) {
            acknowledged = true;
            break;
        }
        NoteFailure(result, "connect message");
        if (m_cancel)
            return false;
    }
    if (!acknowledged)
        return false;
    SetLineSpeed(BaudRateTable[static_cast<std::size_t>(m_baudRate)]);
    // The identification read: RAM page 0, at the session speed.
    DataBuffer.fill(0);
    LinkPayload identification{};
    PutMemoryPage(identification, kIdentificationPage, kRamSelector);
    return ReadBlock(kMemoryPageRead, identification);
}

bool TKodoIBusComm::Disconnect(std::uint32_t registerId, std::uint8_t mode)
{
    const std::uint8_t sent = DisconnectCode > 0 ? static_cast<std::uint8_t>(DisconnectCode & 0xFF) : mode;
    const LinkMessage disconnect = BuildDisconnectMessage(registerId, sent);
    WaitResult result = WaitResult::TimedOut;
    for (int i = 0; i < kDisconnectAttempts; ++i) {
        m_message = disconnect;
        result = Exchange(m_message, FrameReceiver::Mode::AckMode, kDisconnectTimeoutMs);
        if (result == WaitResult::Ack)
            return true;
    }
    if (!m_error)
        NoteFailure(result, "disconnect message");
    return false;
}

} // namespace plu
