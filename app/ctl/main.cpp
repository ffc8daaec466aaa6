// plumctl: the PLU manager's commands without windows. Progress and messages
// go to stderr, data to stdout; see --help.
#include "app/ctl/Ctl.h"
#include "link/PortNames.h"
#include "shell/AtomicFile.h"
#include "shell/LanguageFile.h"
#include "shell/Locale.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <exception>

namespace plu::ctl {
namespace {

std::vector<Command>& Table()
{
    static std::vector<Command> table;
    return table;
}

struct Entry {
    std::string Name;     // "test", "report list"
    std::string Synopsis; // the usage lines, without "plumctl [--home DIR] "
};

// Every command and subcommand in index order.
std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
    for (const auto& command : Commands()) {
        if (!command.Subcommands) {
            entries.push_back({command.Name, command.Usage});
            continue;
        }
        for (const auto& sub : command.Subcommands()) {
            std::string name = std::string(command.Name) + " " + sub.Name;
            // A subcommand registered with two usages is one entry of two lines.
            auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Name == name; });
            if (same != entries.end())
                same->Synopsis += "\n" + name + " " + sub.Usage;
            else
                entries.push_back({std::move(name), sub.Usage});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return CommandRank(a.Name) < CommandRank(b.Name); });
    return entries;
}

// "NAME USAGE", one line per usage line (a usage may hold several, split at "\n").
void PrintSynopsis(std::FILE* out, const Entry& entry)
{
    std::string usage = entry.Synopsis;
    std::size_t start = 0;
    bool first = true;
    while (start <= usage.size()) {
        const std::size_t end = std::min(usage.find('\n', start), usage.size());
        std::string line = usage.substr(start, end - start);
        // Continuation lines carry their own "plumctl [--home DIR] ..." prefix.
        const std::string prefix = "plumctl [--home DIR] ";
        const auto at = line.find(prefix);
        if (!first && at != std::string::npos)
            line = line.substr(at + prefix.size());
        else if (first)
            line = entry.Name + (line.empty() ? "" : " " + line);
        std::fprintf(out, "  plumctl [--home DIR] %s\n", line.c_str());
        first = false;
        start = end + 1;
    }
}

void PrintHelp(std::FILE* out)
{
    std::fprintf(out, "usage: plumctl [--home DIR] COMMAND [ARGS]\n"
                      "       plumctl --help | --version\n\ncommands:\n");
    const auto entries = Entries();
    for (const auto& entry : entries) {
        const char* summary = CommandSummary(entry.Name);
        std::fprintf(out, "  %-15s %s\n", entry.Name.c_str(), summary ? summary : "");
    }
    std::fprintf(out, "\nsynopsis:\n");
    for (const auto& entry : entries)
        PrintSynopsis(out, entry);
    std::fprintf(out,
                 "\noptions:\n"
                 "  --home DIR   use DIR as the program directory (SYSTEM.CFG, plumanager.LNG, DEBUG.LOG, Data, duFile, Temp)\n"
                 "  --help       print this help; after a command: that command's usage\n"
                 "  --version    print the version\n"
                 "\n"
                 "Progress and messages go to stderr, data to stdout.\n"
                 "exit status: 0 success, 1 the command failed, 2 bad usage, 130 cancelled by Ctrl+C\n");
}

// A command that only reads the program directory creates none of its folders.
bool OnlyReads(std::string_view command, const std::vector<std::string>& args)
{
    if (std::find(args.begin(), args.end(), "--help") != args.end())
        return true;
    if (command == "trace" || command == "items" || command == "simulate")
        return true;
    if (command == "setting")
        return args.empty(); // with options it writes SYSTEM.CFG
    if (command == "report")
        return !args.empty() && (args[0] == "list" || args[0] == "show" || args[0] == "summary" || args[0] == "print");
    return false;
}

} // namespace

bool RegisterCommand(const Command& command)
{
    Table().push_back(command);
    return true;
}

const std::vector<Command>& Commands() { return Table(); }

TKodoIBusComm& Env::Link()
{
    if (!m_link) {
        m_link = std::make_unique<TKodoIBusComm>(Ui, Context.Dirs.DebugLog(), MakeDeviceResolver(Context.Dirs.SystemCfg()));
        m_link->TraceEnabled = true;
        Ui.OnCancel = [this] { m_link->Cancel(); };
    }
    return *m_link;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "plumctl: %s\n", message.c_str());
    std::fprintf(stderr, "Try 'plumctl --help'.\n");
    return kExitUsage;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name)
{
    auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end())
        return false;
    args.erase(found);
    return true;
}

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value)
{
    auto found = std::find(args.begin(), args.end(), name);
    if (found == args.end() || found + 1 == args.end())
        return false;
    value = *(found + 1);
    args.erase(found, found + 2);
    return true;
}

bool ParseIntArg(const std::string& text, long long low, long long high, long long& value)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low && value <= high;
}

std::optional<ReportDay> TakeDayOption(std::vector<std::string>& args, const char* name, bool& bad)
{
    std::string text;
    if (!TakeOption(args, name, text)) {
        if (std::find(args.begin(), args.end(), name) != args.end()) {
            UsageError(std::string(name) + " needs a date as YYYY-MM-DD");
            bad = true;
        }
        return std::nullopt;
    }
    auto day = ParseIsoDay(text);
    if (!day) {
        UsageError(std::string(name) + " takes a real date as YYYY-MM-DD, not '" + text + "'");
        bad = true;
    }
    return day;
}

} // namespace plu::ctl

int main(int argc, char** argv)
{
    using namespace plu::ctl;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return UsageError("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(stdout);
        return kExitOk;
    }
    if (args[0] == "--version") {
        std::printf("plumctl %s\n", PLUM_VERSION);
        return kExitOk;
    }
    std::optional<std::filesystem::path> home;
    if (args[0] == "--home") {
        if (args.size() < 2)
            return UsageError("--home needs a directory");
        if (auto problem = plu::CheckHomeDir(args[1]); !problem.empty())
            return UsageError(problem);
        home = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        return UsageError("no command given");
    const auto& commands = Commands();
    auto command = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return args[0] == c.Name; });
    if (command == commands.end())
        return UsageError("unknown command '" + args[0] + "'");

    plu::InitDecimalSeparatorFromLocale();
    plu::IgnoreFileSizeSignal();
    // Whatever a command meets that it did not expect ends it with its reason
    // and exit 1, never with an abort.
    try {
        Env env;
        env.Args.assign(args.begin() + 1, args.end());
        std::string error;
        const auto dirs = plu::ResolveProgramDirs(home, error);
        if (!dirs) {
            std::fprintf(stderr, "plumctl: %s\n", error.c_str());
            return kExitFailed;
        }
        env.Context = plu::MakeAppContext(*dirs, OnlyReads(command->Name, env.Args) ? plu::WorkDirs::Leave
                                                                                      : plu::WorkDirs::Create);
        env.Ui.SetCodePage(&env.Context.Codes);
        // The language file's words, so progress lines and messages read as in the window.
        plu::LoadLanguage(env.Context);
        if (std::find(env.Args.begin(), env.Args.end(), "--help") != env.Args.end()) {
            std::printf("usage:\n");
            for (const auto& entry : Entries())
                if (entry.Name == command->Name || entry.Name.rfind(std::string(command->Name) + " ", 0) == 0)
                    PrintSynopsis(stdout, entry);
            return kExitOk;
        }
        if (!env.Context.ConfigWarning.empty())
            std::fprintf(stderr, "%s\n", env.Context.ConfigWarning.c_str());
        if (!env.Context.LanguageWarning.empty())
            std::fprintf(stderr, "%s\n", env.Context.LanguageWarning.c_str());
        return command->Run(env);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumctl: %s\n", e.what());
        return kExitFailed;
    }
}
