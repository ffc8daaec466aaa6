// SYSTEM.CFG as a user or an editor may leave it: any bytes as the file, then
// every setting the program reads from it (port, speed, devices, company name,
// code page, the parameter block), and the writes the setting and parameter
// dialogs make, read back again.
#include "shell/IniFile.h"
#include "shell/SystemConfig.h"
#include "transfer/ParameterBlock.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fstream>

namespace {

// A directory of the fuzzing process for the file, removed when it ends.
struct CfgDir {
    std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("plum-fuzz-cfg-" + std::to_string(::getpid()));
    CfgDir() { std::filesystem::create_directories(Dir); }
    ~CfgDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

std::filesystem::path CfgPath()
{
    static const CfgDir dir;
    return dir.Dir / "SYSTEM.CFG";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace plu;
    {
        std::ofstream out(CfgPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    IniFile cfg(CfgPath());
    (void)ConfigWarning(cfg);
    const CommSettings comm = ReadCommSettings(cfg);
    (void)ReadCompanyName(cfg);
    (void)ReadCodePage(cfg);
    for (int port = 0; port <= 5; ++port)
        (void)PortDevicePath(cfg, port);
    const ParameterSettings parameters = LoadParameters(cfg);
    (void)BuildParameterBlock(parameters);

    // The dialogs' OK on what was read: what they write reads back the same.
    if (size > 0 && data[0] % 4 == 0 && WriteCommSettings(cfg, comm)) {
        const CommSettings again = ReadCommSettings(cfg);
        if (again.PortNumber != comm.PortNumber || again.BaudRateIndex != comm.BaudRateIndex)
            std::abort();
    }
    if (size > 0 && data[0] % 4 == 1 && SaveParameters(cfg, parameters))
        (void)BuildParameterBlock(LoadParameters(cfg));
    return 0;
}
