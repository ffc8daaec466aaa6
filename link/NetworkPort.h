#pragma once
// The network port: the register's line behind a serial-to-network server,
// reached over TCP. "socket://HOST:PORT" carries the bytes as they are;
// "rfc2217://HOST:PORT" speaks Telnet with the COM port option (RFC 2217), so
// the line settings and every speed change go to the remote serial port.
//
// Open connects within kConnectTimeoutMs ("No answer from HOST:PORT",
// "Connection refused by HOST:PORT"), with Nagle's delay off. BeginOpen and
// ContinueOpen do the same in steps that never block for longer than they are
// given: the host name's lookup and the connect both run while the caller
// waits in slices. The port cannot
// tell what the remote line still has to send, nor keep other programs off:
// the link counts line times and holds a lock file for it. A connection that
// closes or fails is PortEvent::Gone with DeviceGone, like a pulled cable.
#include "link/LinkPort.h"
#include "link/PortAddress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plu {

class NetworkPort : public LinkPort {
public:
    static constexpr int kConnectTimeoutMs = 3000;
    // Bytes the other side has not acknowledged within this time end the
    // connection (a host switched off, a network cable pulled).
    static constexpr int kUnacknowledgedTimeoutMs = 3000;

    explicit NetworkPort(std::string port);
    ~NetworkPort() override;
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;

    PortCapabilities Capabilities() const override;

    bool Open(int baud) override;
    OpenStep BeginOpen(int baud) override;
    OpenStep ContinueOpen(long long timeoutMicros) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    bool SetSpeed(int baud) override;

    bool Send(std::span<const std::uint8_t> bytes) override;
    std::size_t QueuedBytes() override { return m_pending.size(); }
    PortEvent Poll(long long timeoutMicros, std::vector<std::uint8_t>& received) override;

    const LinkError& LastError() const override { return m_lastError; }

private:
    struct Opening;
    // The next connect of the open under way, to its next address; Failed
    // when none is left.
    OpenStep ConnectNext();
    // The connection made: its options, and the RFC 2217 negotiation.
    OpenStep Connected(int fd);
    OpenStep OpenFailed(LinkErrorKind kind, int err, const std::string& detail);
    // The connect time-out passed or every address failed: why, in words.
    OpenStep GiveUp();
    bool Fail(LinkErrorKind kind, int err, const std::string& detail);
    PortEvent Gone(int err, const std::string& what);
    bool WritePending();
    void Queue(std::span<const std::uint8_t> bytes);
    // RFC 2217: the option negotiation and the line settings.
    void QueueComPortCommand(std::uint8_t command, std::span<const std::uint8_t> value);
    void QueueLineSettings();
    // Takes the Telnet commands out of what arrived and answers the negotiation.
    void FilterTelnet(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data);
    void Negotiate(std::uint8_t verb, std::uint8_t option);

    std::string m_port;
    std::optional<NetworkAddress> m_address;
    std::string m_addressProblem;
    int m_fd = -1;
    std::unique_ptr<Opening> m_opening; // between BeginOpen and its end
    int m_baud = 9600;
    std::vector<std::uint8_t> m_pending;
    LinkError m_lastError;

    enum class TelnetState { Data, Iac, Verb, Sub, SubIac };
    TelnetState m_telnet = TelnetState::Data;
    std::uint8_t m_verb = 0;
    std::vector<std::uint8_t> m_answered; // options whose negotiation was answered
};

} // namespace plu
