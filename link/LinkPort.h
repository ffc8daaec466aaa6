#pragma once
// The line the link talks over, whatever carries it. TKodoIBusComm knows only
// this interface; MakeLinkPort picks the implementation from the port string
// the COM name resolved to. SerialPort (a device path, termios) is the first.
//
// A port is made closed and for one port string; Open may be called again
// after Close. Every call returns at once or within the time it is given, and
// errors come back as values (LastError), never as exceptions or messages.
#include "link/LinkError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plu {

enum class PortEvent { Nothing, Data, Gone };

// How far an open in steps has got (LinkPort::BeginOpen).
enum class OpenStep { Done, Failed, Waiting };

// What a kind of port can do. The link works around what it cannot.
struct PortCapabilities {
    // SetSpeed changes the line speed (the connect handshake's speed hunt).
    // Without it the speed is only what the link counts line times with.
    bool ChangeSpeed = true;
    // QueuedBytes tells what has not reached the line yet. Without it the link
    // takes a transmission as sent once its line time has passed.
    bool ReportQueue = true;
    // Open keeps other programs off the port by itself (TIOCEXCL). Without it
    // the link holds a lock file for the port string while the port is open.
    bool Exclusive = true;
};

class LinkPort {
public:
    virtual ~LinkPort() = default;

    virtual PortCapabilities Capabilities() const = 0;

    virtual bool Open(int baud) = 0;
    // The same open in steps, for one that may take seconds (a network
    // connect): BeginOpen starts it, and while it answers Waiting, ContinueOpen
    // waits up to timeoutMicros for it to get further, so the caller can keep
    // the windows alive and cancel between the steps. Close gives up an open
    // under way. Ports that open at once take the whole Open as one step.
    virtual OpenStep BeginOpen(int baud) { return Open(baud) ? OpenStep::Done : OpenStep::Failed; }
    virtual OpenStep ContinueOpen(long long timeoutMicros)
    {
        (void)timeoutMicros;
        return IsOpen() ? OpenStep::Done : OpenStep::Failed;
    }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Takes effect at once, also while open; remembered for the next Open.
    virtual bool SetSpeed(int baud) = 0;

    // Queues bytes and hands to the line what it takes now.
    virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
    // Bytes not yet on the line (queued here and in the driver).
    virtual std::size_t QueuedBytes() = 0;
    // Waits up to timeoutMicros for input (appended to received) or for room to
    // hand on queued output. Data when bytes arrived, Gone when the port went
    // away or failed (LastError says why), else Nothing.
    virtual PortEvent Poll(long long timeoutMicros, std::vector<std::uint8_t>& received) = 0;

    // Why the last call failed.
    virtual const LinkError& LastError() const = 0;
};

// Makes the port of a resolved port string, not yet open.
using PortFactory = std::function<std::unique_ptr<LinkPort>(const std::string& port)>;

// The program's factory: one line per kind of port, keyed on how the port
// string begins; anything else is a device path.
std::unique_ptr<LinkPort> MakeLinkPort(const std::string& port);

} // namespace plu
