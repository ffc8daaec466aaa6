// plumctl trace: DEBUG.LOG, the trace of the last link session, decoded into one
// line per transmission with its message's name, its answer and its attempt.
#include "app/ctl/Ctl.h"
#include "shell/RegularFile.h"
#include "transfer/LinkTrace.h"

#include <cstdio>

namespace plu::ctl {
namespace {

int RunTrace(Env& env)
{
    if (env.Args.size() > 1)
        return UsageError("trace takes at most one file");
    const std::filesystem::path path = env.Args.empty() ? env.Context.Dirs.DebugLog() : std::filesystem::path(env.Args.front());
    std::string log;
    std::string error;
    if (ReadRegularFile(path, log, error) != FileReadResult::Read) {
        std::fprintf(stderr, "Cannot read %s\n", error.c_str());
        return kExitFailed;
    }
    const auto entries = DecodeTrace(log);
    if (entries.empty()) {
        std::fprintf(stderr, "%s holds no link traffic (a port detection writes it empty).\n", path.string().c_str());
        return kExitOk;
    }
    for (const std::string& line : FormatTrace(entries))
        std::printf("%s\n", env.Ui.TerminalText(line).c_str());
    std::fflush(stdout);
    // A damaged trace is still shown, but the exit status says so.
    return SummariseTrace(entries).Marked == 0 ? kExitOk : kExitFailed;
}

} // namespace

PLUMCTL_COMMAND("trace", "[FILE]   (default DEBUG.LOG in the program directory)", RunTrace);

} // namespace plu::ctl
