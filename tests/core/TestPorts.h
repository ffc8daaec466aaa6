#pragma once
// Every port of a test leads into its temporary directory. SYSTEM.CFG's
// defaults (/dev/ttyS0 to /dev/ttyS3) are devices of the machine running the
// tests, and a test must never send a byte to whatever sits there.
#include "link/PortNames.h"
#include "shell/SystemConfig.h"

#include <filesystem>
#include <map>
#include <string>

namespace plu::test {

// COM1..COM4 to the given devices, the others to dir/no-deviceN (nothing).
inline std::map<int, std::string> PortsIn(const std::filesystem::path& dir, const std::map<int, std::string>& devices = {})
{
    std::map<int, std::string> ports;
    for (int port = 1; port <= kPortCount; ++port) {
        auto found = devices.find(port);
        ports[port] = found != devices.end() ? found->second : (dir / ("no-device" + std::to_string(port))).string();
    }
    return ports;
}

// The same as a SYSTEM.CFG [Ports] section.
inline std::string PortsSection(const std::filesystem::path& dir, const std::map<int, std::string>& devices = {})
{
    std::string section = "[Ports]\r\n";
    for (const auto& [port, device] : PortsIn(dir, devices))
        section += CommNameFor(port) + "=" + device + "\r\n";
    return section;
}

} // namespace plu::test
