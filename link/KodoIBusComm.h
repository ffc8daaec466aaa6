#pragma once
// TKodoIBusComm: one port speaking the register link. Every operation is
// blocking and returns whether it succeeded, and LastLinkError says why it did
// not; while it waits it polls the port and calls the user interface's
// ProcessEvents between polls, so windows stay alive and Cancel ends the wait in
// progress. It shows no messages of its own (the session steps word its errors),
// except a note when DEBUG.LOG cannot be written.
//
// Every transmission is a 301-byte frame plus the pad byte. Writes and the session
// messages wait for Ack (0x02); reads wait for an answer frame that echoes the
// request's opcode and address. Failed attempts are repeated (RetryCount times for
// blocks, 21 speeds for the connect handshake, 3 times for the disconnect message).
//
// An answer belongs to the request it was waited for: input still waiting on the
// port is dropped before every transmission, and a block whose earlier try got no
// answer in time is taken only once the line has stayed quiet after the answer
// for the time of one more (its line time and the register's turnaround). A
// second answer in that time means one of the two was the late answer to the
// earlier try, and nothing names which: both are dropped and the block is tried
// again (a try of its RetryCount). A read whose tries were not all answered
// leaves its answer owed: a later read that gets that very answer again takes
// it for the owed one and tries once more, as often as answers are owed. With TraceEnabled the
// traffic is kept in Trace and written to DEBUG.LOG exchange by exchange as the
// session goes (TraceFile.h).
//
// The port comes from a PortFactory (MakeLinkPort unless told otherwise), made at
// OpenPort for the port string the COM name resolves to.
#include "link/FrameCodec.h"
#include "link/LinkError.h"
#include "link/LinkPort.h"
#include "link/LinkRequests.h"
#include "link/PortLock.h"
#include "link/TraceFile.h"

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plu {

class UserInterface;

enum class TBaudRate { tbr9600 = 0, tbr19200 = 1, tbr38400 = 2, tbr57600 = 3, tbr115200 = 4 };

inline constexpr std::array<int, 5> BaudRateTable{9600, 19200, 38400, 57600, 115200};

// DeviceGone: the port went away (or a transmission could not be handed to it).
enum class WaitResult { DeviceGone = -4, Cancelled = -3, TimedOut = -2, Nak = -1, Ack = 1, FrameReceived = 2 };

inline constexpr std::size_t kDataBufferSize = 312;

// 8 decimal digits as packed BCD, least significant digit pair first (1234 -> 34 12 00 00).
std::array<std::uint8_t, 4> EncodeRegisterId(std::uint32_t registerId);
// The last two decimal digits of v, tens in the high nibble.
std::uint8_t BcdByte(int v);

// The connect and disconnect messages (opcode 14, addresses 1 and 2), sum included.
LinkMessage BuildConnectMessage(std::uint32_t registerId, const std::tm& localTime, int baudRateIndex);
LinkMessage BuildDisconnectMessage(std::uint32_t registerId, std::uint8_t mode);

class TKodoIBusComm {
public:
    // Maps a port name ("COM3") to its device path; empty when it names none.
    using DeviceResolver = std::function<std::string(const std::string& commName)>;

    TKodoIBusComm(UserInterface& ui, std::filesystem::path debugLogPath, DeviceResolver resolver,
                  PortFactory portFactory = MakeLinkPort);
    ~TKodoIBusComm();
    TKodoIBusComm(const TKodoIBusComm&) = delete;
    TKodoIBusComm& operator=(const TKodoIBusComm&) = delete;

    // Published properties.
    std::string CommName;
    bool IsActive() const { return m_active; }
    TBaudRate BaudRate() const { return m_baudRate; }
    void SetBaudRate(TBaudRate rate);      // also changes the open port's speed at once
    void SetBaudRateIndex(int index);      // 0..4; anything else means 9600
    int RetryInterval = 800;               // ms, answer time-out of a block attempt
    int RetryCount = 6;                    // repeats after the first block attempt, 0..10

    // Public fields.
    std::array<std::uint8_t, kDataBufferSize> DataBuffer{};
    bool TraceEnabled = false;
    // While above 0, its low byte replaces the disconnect message's mode byte.
    std::int32_t DisconnectCode = 0;
    std::vector<std::string> Trace;

    // Opens the port CommName resolves to (closing it first when open) and
    // begins a new DEBUG.LOG. On failure LastLinkError says why: NotConfigured,
    // Refused, Permission, Busy, or Cancelled (detail: the port string). An
    // open that has to wait (a network connect) waits as the link's other
    // waits do: ProcessEvents between slices, and Cancel ends it with nothing
    // left open. Once it has waited kSlowOpenMs it calls onWait with the port
    // string (a connect on the local network is done by then, so no progress
    // flashes up for it).
    bool OpenPort(const std::function<void(const std::string& port)>& onWait = {});
    static constexpr int kSlowOpenMs = 150;
    // Closes the port and ends DEBUG.LOG: it then holds Trace (empty with
    // tracing off), also when the port was not open.
    void ClosePort();
    bool Connect(std::uint32_t registerId);
    bool Disconnect(std::uint32_t registerId, std::uint8_t mode);
    // Sends request with payload and waits for Ack; ReadBlock waits for an answer
    // frame instead, whose payload lands in DataBuffer.
    bool WriteBlock(LinkRequest request, const LinkPayload& payload);
    bool ReadBlock(LinkRequest request, const LinkPayload& payload);
    // The same with DataBuffer's first 256 bytes as the payload.
    bool WriteBlock(std::uint8_t opcode, std::uint16_t address);
    bool ReadBlock(std::uint8_t opcode, std::uint16_t address);
    void Cancel()
    {
        m_cancel = true;
        ++m_cancels;
    }
    // How often Cancel was called in the life of the link, never reset: a
    // command of several sessions tells by it that the user cancelled one.
    std::uint64_t CancelCount() const { return m_cancels; }

    // The payload of the last answer (DataBuffer's first 256 bytes).
    LinkPayload Answer() const;

    // Writes the exchanges traced so far to DEBUG.LOG now. The link does so on
    // its own in the first quiet moment of the next wait for an answer, at once
    // after a failed attempt, and at ClosePort; a step that waits for the user
    // calls it first.
    void FlushTrace();

    // Why the last OpenPort, Connect, WriteBlock or ReadBlock failed; kind None
    // after a success. Disconnect sets it only when it fails after a success, so
    // the failure disconnects that follow a failed step keep that step's cause.
    const LinkError& LastLinkError() const { return m_error; }

    // The port string CommName resolved to at the last OpenPort (a device path,
    // socket://HOST:PORT, rfc2217://HOST:PORT); empty before.
    const std::string& PortName() const { return m_portName; }

    // The line speed in use now (changes during the speed hunt).
    int PortSpeed() const { return m_speed; }

    // Where a port that cannot keep other programs off by itself keeps its lock
    // file while open (PortLock.h).
    std::filesystem::path LockDir;

    // For tests and the demo: the clock the connect message takes its date from.
    std::function<std::tm()> Clock;
    // How long a poll of the port may block before ProcessEvents runs again.
    int PollSliceMs = 10;

private:
    // One attempt: the frame sent, the receiver set to mode, the answer waited
    // for (the exchanges before it go to DEBUG.LOG meanwhile).
    WaitResult Exchange(const LinkMessage& message, FrameReceiver::Mode mode, int timeoutMs);
    WaitResult WaitForAnswer(int timeoutMs);
    // After an answer to a block that was repeated for want of one: TimedOut
    // when the line stays quiet for the time of one more answer of answerBytes
    // (or the port went away: nothing more can come), FrameReceived when
    // anything arrived (dropped, with what follows it), else Cancelled.
    WaitResult WaitForQuietLine(std::size_t answerBytes);
    // Drops the input waiting on the port. False when the port went away.
    bool DiscardInput();
    // Whether answer is one an earlier read is still owed (counted off).
    bool TakeLateAnswer(const LinkMessage& answer);

    // The answers of the last reads that had tries without an answer, with how
    // many may still come; cleared by OpenPort.
    struct LateAnswers {
        static constexpr std::size_t kKept = 8;
        struct Debt {
            LinkMessage Answer{};
            int Count = 0;
        };
        std::vector<Debt> Owed;
        void Owe(const LinkMessage& answer, int count);
    };
    bool SendFrame(const LinkMessage& message);
    bool HandToPort(std::span<const std::uint8_t> bytes);
    void TraceRetry(int attempt);
    void TraceReceived(std::span<const std::uint8_t> bytes);
    bool PumpPort(long long timeoutMicros);
    std::size_t QueuedBytes();
    void SetLineSpeed(int baud);
    void ReleasePort();
    // Records why an attempt that ended with result failed.
    void NoteFailure(WaitResult result, const char* what);
    bool Fail(LinkError error);

    UserInterface& m_ui;
    TraceFile m_traceFile;
    DeviceResolver m_resolver;
    PortFactory m_portFactory;
    std::unique_ptr<LinkPort> m_port;
    std::string m_portName;
    PortCapabilities m_caps;
    PortLock m_lock;
    int m_speed = BaudRateTable[0];
    LinkError m_error;
    LinkError m_goneError;
    std::size_t m_exchangesTraced = 0; // Trace lines of the exchanges that have ended
    FrameReceiver m_receiver;
    LinkMessage m_message{};
    LinkMessage m_request{};
    LateAnswers m_lateAnswers;
    bool m_active = false;
    bool m_cancel = false;
    std::uint64_t m_cancels = 0;
    bool m_transmitDone = true;
    bool m_portGone = false;
    bool m_sumError = false;
    // When the last transmission was handed to the port, and its line time.
    std::chrono::steady_clock::time_point m_sendTime{};
    int m_sendLineMs = 0;
    TBaudRate m_baudRate = TBaudRate::tbr9600;
    std::vector<std::uint8_t> m_chunk;
};

} // namespace plu
