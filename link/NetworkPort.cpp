#include "link/NetworkPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plu {
namespace {

// Telnet (RFC 854) and its COM port option (RFC 2217).
constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPortOption = 44;
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kOneStopBit = 1;
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kRtsOn = 11;

using SteadyClock = std::chrono::steady_clock;

// A host name looked up without blocking the caller. The system's resolver
// (getaddrinfo, which follows nsswitch: /etc/hosts, DNS, mDNS) only blocks, so
// it runs on a thread of its own that leaves the result here. A lookup given
// up runs to its end unwatched; whichever side lets go last frees it.
class NameLookup {
public:
    ~NameLookup()
    {
        if (m_result)
            ::freeaddrinfo(m_result);
    }

    static std::shared_ptr<NameLookup> Start(const std::string& host, const std::string& service)
    {
        auto lookup = std::make_shared<NameLookup>();
        try {
            std::thread([lookup, host, service] { lookup->Run(host, service); }).detach();
        } catch (const std::system_error&) {
            lookup->Run(host, service); // no thread to be had: the lookup blocks, as it always did
        }
        return lookup;
    }
    // Waits up to timeoutMicros; true once the lookup has ended, rc its result.
    bool Wait(long long timeoutMicros, int& rc)
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait_for(lock, std::chrono::microseconds(timeoutMicros), [this] { return m_done; });
        rc = m_rc;
        return m_done;
    }
    addrinfo* TakeResult()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_result, nullptr);
    }

private:
    void Run(const std::string& host, const std::string& service)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        std::lock_guard lock(m_mutex);
        m_rc = rc;
        m_result = rc == 0 ? found : nullptr;
        m_done = true;
        m_ended.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    int m_rc = EAI_AGAIN;
    addrinfo* m_result = nullptr;
};

} // namespace

NetworkPort::NetworkPort(std::string port) : m_port(std::move(port))
{
    m_address = ParseNetworkAddress(m_port, m_addressProblem);
}

NetworkPort::~NetworkPort() { Close(); }

PortCapabilities NetworkPort::Capabilities() const
{
    PortCapabilities caps;
    caps.ChangeSpeed = m_address && m_address->Rfc2217;
    caps.ReportQueue = false;
    caps.Exclusive = false;
    return caps;
}

bool NetworkPort::Fail(LinkErrorKind kind, int err, const std::string& detail)
{
    m_lastError = {kind, err, detail};
    return false;
}

PortEvent NetworkPort::Gone(int err, const std::string& what)
{
    m_lastError = {LinkErrorKind::DeviceGone, err, m_address ? m_address->Display() + ": " + what : m_port + ": " + what};
    return PortEvent::Gone;
}

struct NetworkPort::Opening {
    std::shared_ptr<NameLookup> Lookup; // while the host name is looked up
    addrinfo* Addresses = nullptr;
    addrinfo* Next = nullptr;           // the address to try after the one under way
    int Fd = -1;                        // the connect under way
    SteadyClock::time_point Deadline{}; // of the connects, from the lookup's end
    bool Refused = false;
    int LastErr = ETIMEDOUT;

    ~Opening()
    {
        if (Fd >= 0)
            ::close(Fd);
        if (Addresses)
            ::freeaddrinfo(Addresses);
    }
};

bool NetworkPort::Open(int baud)
{
    OpenStep step = BeginOpen(baud);
    while (step == OpenStep::Waiting)
        step = ContinueOpen(kConnectTimeoutMs * 1000LL);
    return step == OpenStep::Done;
}

OpenStep NetworkPort::OpenFailed(LinkErrorKind kind, int err, const std::string& detail)
{
    m_opening.reset();
    m_lastError = {kind, err, detail};
    return OpenStep::Failed;
}

OpenStep NetworkPort::BeginOpen(int baud)
{
    Close();
    m_lastError = {};
    if (!m_address)
        return OpenFailed(LinkErrorKind::Refused, EINVAL, m_addressProblem);
    m_baud = baud;
    auto opening = std::make_unique<Opening>();
    const std::string service = std::to_string(m_address->Port);
    // An address in figures needs no lookup; a host name goes to the resolver,
    // which may take seconds, and is waited for in ContinueOpen's slices.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    int rc = ::getaddrinfo(m_address->Host.c_str(), service.c_str(), &hints, &opening->Addresses);
    if (rc == EAI_NONAME) {
        opening->Addresses = nullptr;
        opening->Lookup = NameLookup::Start(m_address->Host, service);
        m_opening = std::move(opening);
        return OpenStep::Waiting;
    }
    if (rc != 0)
        return OpenFailed(LinkErrorKind::Refused, ENOENT, m_address->Display() + ": " + ::gai_strerror(rc));
    opening->Next = opening->Addresses;
    opening->Deadline = SteadyClock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    m_opening = std::move(opening);
    return ConnectNext();
}

OpenStep NetworkPort::ContinueOpen(long long timeoutMicros)
{
    if (!m_opening)
        return IsOpen() ? OpenStep::Done : OpenStep::Failed;
    Opening& opening = *m_opening;
    timeoutMicros = std::max(0LL, timeoutMicros);
    if (opening.Lookup) {
        int rc = EAI_INPROGRESS;
        const bool done = opening.Lookup->Wait(timeoutMicros, rc);
        if (!done)
            return OpenStep::Waiting;
        opening.Addresses = opening.Lookup->TakeResult();
        opening.Lookup.reset();
        if (rc != 0)
            return OpenFailed(LinkErrorKind::Refused, ENOENT, m_address->Display() + ": " + ::gai_strerror(rc));
        opening.Next = opening.Addresses;
        opening.Deadline = SteadyClock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
        return ConnectNext();
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(opening.Deadline - SteadyClock::now()).count();
    if (left <= 0) {
        opening.LastErr = ETIMEDOUT;
        return GiveUp();
    }
    const long long wait = std::min<long long>(timeoutMicros, left);
    pollfd pfd{opening.Fd, POLLOUT, 0};
    const timespec timeout{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
    const int ready = ::ppoll(&pfd, 1, &timeout, nullptr);
    int err = 0;
    if (ready < 0) {
        if (errno == EINTR)
            return OpenStep::Waiting;
        err = errno;
    } else if (ready == 0) {
        return OpenStep::Waiting; // the deadline is looked at on the next step
    } else {
        socklen_t len = sizeof err;
        if (::getsockopt(opening.Fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
    }
    const int fd = std::exchange(opening.Fd, -1);
    if (err == 0)
        return Connected(fd);
    ::close(fd);
    opening.LastErr = err;
    opening.Refused = opening.Refused || err == ECONNREFUSED;
    return ConnectNext();
}

OpenStep NetworkPort::ConnectNext()
{
    Opening& opening = *m_opening;
    while (opening.Next && SteadyClock::now() < opening.Deadline) {
        const addrinfo* ai = opening.Next;
        opening.Next = ai->ai_next;
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            opening.LastErr = errno;
            continue;
        }
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0)
            return Connected(fd);
        const int err = errno;
        if (err == EINPROGRESS) {
            opening.Fd = fd;
            return OpenStep::Waiting;
        }
        ::close(fd);
        opening.LastErr = err;
        opening.Refused = opening.Refused || err == ECONNREFUSED;
    }
    if (opening.Next)
        opening.LastErr = ETIMEDOUT;
    return GiveUp();
}

OpenStep NetworkPort::GiveUp()
{
    const std::string where = m_address->Display();
    if (m_opening->Refused)
        return OpenFailed(LinkErrorKind::Refused, ECONNREFUSED, "Connection refused by " + where);
    const int err = m_opening->LastErr;
    if (err == ETIMEDOUT)
        return OpenFailed(LinkErrorKind::Refused, ETIMEDOUT, "No answer from " + where);
    return OpenFailed(LinkErrorKind::Refused, err, where + ": " + std::strerror(err));
}

OpenStep NetworkPort::Connected(int fd)
{
    m_opening.reset();
    m_fd = fd;
    // Every exchange is one small write and a wait: Nagle's delay would hold
    // back each frame's tail.
    int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    unsigned int userTimeout = kUnacknowledgedTimeoutMs;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
    m_pending.clear();
    m_telnet = TelnetState::Data;
    m_answered.clear();
    if (m_address->Rfc2217) {
        const std::uint8_t offer[] = {kIac, kWill, kComPortOption, kIac, kWill, kBinary, kIac, kDo, kBinary};
        Queue(offer);
        m_answered = {kComPortOption, kBinary};
        QueueLineSettings();
        if (!WritePending()) {
            Close();
            m_lastError.Kind = LinkErrorKind::Refused;
            return OpenStep::Failed;
        }
    }
    return OpenStep::Done;
}

void NetworkPort::Close()
{
    m_opening.reset();
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

void NetworkPort::Queue(std::span<const std::uint8_t> bytes) { m_pending.insert(m_pending.end(), bytes.begin(), bytes.end()); }

void NetworkPort::QueueComPortCommand(std::uint8_t command, std::span<const std::uint8_t> value)
{
    const std::uint8_t head[] = {kIac, kSb, kComPortOption, command};
    Queue(head);
    for (std::uint8_t byte : value) {
        m_pending.push_back(byte);
        if (byte == kIac)
            m_pending.push_back(kIac);
    }
    const std::uint8_t tail[] = {kIac, kSe};
    Queue(tail);
}

void NetworkPort::QueueLineSettings()
{
    const std::uint8_t baud[] = {static_cast<std::uint8_t>(m_baud >> 24), static_cast<std::uint8_t>(m_baud >> 16),
                                 static_cast<std::uint8_t>(m_baud >> 8), static_cast<std::uint8_t>(m_baud)};
    QueueComPortCommand(kSetBaudRate, baud);
    const std::uint8_t dataSize[] = {8};
    QueueComPortCommand(kSetDataSize, dataSize);
    const std::uint8_t parity[] = {kParityNone};
    QueueComPortCommand(kSetParity, parity);
    const std::uint8_t stop[] = {kOneStopBit};
    QueueComPortCommand(kSetStopSize, stop);
    // 8N1 without flow control, DTR off and RTS on, as on a local port.
    const std::uint8_t flow[] = {kNoFlowControl};
    QueueComPortCommand(kSetControl, flow);
    const std::uint8_t dtr[] = {kDtrOff};
    QueueComPortCommand(kSetControl, dtr);
    const std::uint8_t rts[] = {kRtsOn};
    QueueComPortCommand(kSetControl, rts);
}

bool NetworkPort::SetSpeed(int baud)
{
    if (baud <= 0)
        return Fail(LinkErrorKind::Refused, EINVAL, m_port + ": no such speed");
    m_baud = baud;
    if (m_fd < 0 || !m_address || !m_address->Rfc2217)
        return true;
    // Queued ahead of the next frame, so the remote port changes speed first.
    const std::uint8_t value[] = {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                                  static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
    QueueComPortCommand(kSetBaudRate, value);
    return WritePending();
}

bool NetworkPort::WritePending()
{
    while (!m_pending.empty()) {
        ssize_t n = ::send(m_fd, m_pending.data(), m_pending.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return true;
            Gone(errno, std::strerror(errno));
            return false;
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + n);
    }
    return true;
}

bool NetworkPort::Send(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0) {
        Gone(EBADF, "the connection is not open");
        return false;
    }
    if (m_address->Rfc2217) {
        for (std::uint8_t byte : bytes) {
            m_pending.push_back(byte);
            if (byte == kIac)
                m_pending.push_back(kIac);
        }
    } else {
        Queue(bytes);
    }
    return WritePending();
}

void NetworkPort::Negotiate(std::uint8_t verb, std::uint8_t option)
{
    // Each option is answered once; what this side offered itself needs no answer.
    if (std::find(m_answered.begin(), m_answered.end(), option) != m_answered.end())
        return;
    if (verb != kDo && verb != kWill)
        return;
    m_answered.push_back(option);
    std::uint8_t reply = 0;
    if (verb == kDo)
        reply = kWont;
    else
        reply = option == kSuppressGoAhead ? kDo : kDont;
    const std::uint8_t answer[] = {kIac, reply, option};
    Queue(answer);
}

void NetworkPort::FilterTelnet(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data)
{
    for (std::uint8_t byte : bytes) {
        switch (m_telnet) {
        case TelnetState::Data:
            if (byte == kIac)
                m_telnet = TelnetState::Iac;
            else
                data.push_back(byte);
            break;
        case TelnetState::Iac:
            if (byte == kIac) {
                data.push_back(kIac);
                m_telnet = TelnetState::Data;
            } else if (byte == kSb) {
                m_telnet = TelnetState::Sub;
            } else if (byte >= kWill) {
                m_verb = byte;
                m_telnet = TelnetState::Verb;
            } else {
                m_telnet = TelnetState::Data; // a command without an option
            }
            break;
        case TelnetState::Verb:
            Negotiate(m_verb, byte);
            m_telnet = TelnetState::Data;
            break;
        case TelnetState::Sub:
            // The server's confirmations and line state notes: nothing the link needs.
            if (byte == kIac)
                m_telnet = TelnetState::SubIac;
            break;
        case TelnetState::SubIac:
            m_telnet = byte == kSe ? TelnetState::Data : TelnetState::Sub;
            break;
        }
    }
}

PortEvent NetworkPort::Poll(long long timeoutMicros, std::vector<std::uint8_t>& received)
{
    if (m_fd < 0)
        return Gone(EBADF, "the connection is not open");
    pollfd pfd{m_fd, static_cast<short>(POLLIN | (m_pending.empty() ? 0 : POLLOUT)), 0};
    timeoutMicros = std::max(0LL, timeoutMicros);
    const timespec timeout{static_cast<time_t>(timeoutMicros / 1000000), static_cast<long>(timeoutMicros % 1000000) * 1000};
    const int ready = ::ppoll(&pfd, 1, &timeout, nullptr);
    if (ready < 0)
        return errno == EINTR ? PortEvent::Nothing : Gone(errno, std::strerror(errno));
    if (ready == 0)
        return PortEvent::Nothing;
    if (pfd.revents & POLLNVAL)
        return Gone(EBADF, "the connection is not open");
    if ((pfd.revents & POLLOUT) && !WritePending())
        return PortEvent::Gone;
    if (!(pfd.revents & (POLLIN | POLLHUP | POLLERR)))
        return PortEvent::Nothing;
    std::uint8_t buffer[4096];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n == 0)
        return Gone(ECONNRESET, "the connection was closed");
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR)
            return PortEvent::Nothing;
        return Gone(errno, std::strerror(errno));
    }
    const std::size_t before = received.size();
    if (m_address->Rfc2217) {
        FilterTelnet({buffer, static_cast<std::size_t>(n)}, received);
        // Answers to the negotiation go out at once.
        if (!m_pending.empty() && !WritePending())
            return PortEvent::Gone;
    } else {
        received.insert(received.end(), buffer, buffer + n);
    }
    return received.size() > before ? PortEvent::Data : PortEvent::Nothing;
}

} // namespace plu
