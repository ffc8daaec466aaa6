#include "app/ctl/ReportTableOutput.h"

#include "items/ItemFileCommands.h"

#include <algorithm>
#include <cstdio>

namespace plu::ctl {

bool TakeCsvOption(Env& env, std::optional<std::string>& csvFile)
{
    std::string file;
    const bool given = TakeOption(env.Args, "--csv", file);
    if (!given && std::find(env.Args.begin(), env.Args.end(), "--csv") == env.Args.end())
        return true;
    if (file.empty()) {
        UsageError("--csv needs a file name");
        return false;
    }
    csvFile = file;
    return true;
}

int PutTable(Env& env, const TextTable& table, const std::optional<std::string>& csvFile)
{
    if (!csvFile) {
        const std::string text = env.Ui.TerminalText(TabSeparatedText(table));
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
    }
    std::string error;
    if (!WriteCsvFile(*csvFile, table, env.Context.Codes, error)) {
        std::fprintf(stderr, "%s%s\n", kCannotSaveText, error.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace plu::ctl
