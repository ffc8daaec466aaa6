#pragma once
// plumctl's command table. Each command lives in its own file and registers
// itself with PLUMCTL_COMMAND; main() parses the global options and dispatches.
// A core text printed to stdout goes through Ui.TerminalText (the code page to
// the terminal's UTF-8); paths and the user's arguments are printed as they are.
#include "app/ctl/ConsoleUserInterface.h"
#include "link/KodoIBusComm.h"
#include "reports/ReportDay.h"
#include "shell/AppContext.h"
#include "shell/CsvWriter.h"
#include "transfer/RegisterState.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plu::ctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;

struct Env {
    AppContext Context;
    // WorkStream and the register status, as the main window keeps them.
    RegisterState Ecr;
    ConsoleUserInterface Ui;
    std::vector<std::string> Args; // the command's own arguments
    // The command's --csv-style (TakeCsvOption, TakeCsvStyle); rfc when not given.
    CsvStyle Csv = CsvStyle::Rfc;

    // The main link component (tracing on, as in the window), made on first use.
    TKodoIBusComm& Link();

    // True once Ctrl+C was pressed; asked after steps that are no link wait,
    // such as reading a file.
    bool Interrupted()
    {
        Ui.ProcessEvents();
        return Ui.Cancelled();
    }

    // Exit status for a command that ran: 130 when SIGINT cancelled it.
    int Result(bool ok) const { return Ui.Cancelled() ? kExitCancelled : ok ? kExitOk : kExitFailed; }

private:
    std::unique_ptr<TKodoIBusComm> m_link;
};

using CommandFunction = int (*)(Env&);

struct Command {
    const char* Name;
    const char* Usage; // one line: arguments after the name
    CommandFunction Run;
    // A command made of subcommands (report) lists them here for --help.
    const std::vector<Command>& (*Subcommands)() = nullptr;
};

// Registration happens in static initialisers of the command files.
bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands();

int UsageError(const std::string& message);

// The index of --help and the man page: the one-line summary of a command
// ("test") or subcommand ("report list"), null for one without a line, and its
// place in the list (commands without a line last).
const char* CommandSummary(std::string_view name);
std::size_t CommandRank(std::string_view name);

// Small argument helpers: "--name VALUE" and "--flag" anywhere in Args.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
bool ParseIntArg(const std::string& text, long long low, long long high, long long& value);
// "--since DAY" or "--until DAY" (YYYY-MM-DD): nullopt when absent; bad set,
// after the usage error, when the date is missing or no real day.
std::optional<ReportDay> TakeDayOption(std::vector<std::string>& args, const char* name, bool& bad);

} // namespace plu::ctl

#define PLUMCTL_CONCAT2(a, b) a##b
#define PLUMCTL_CONCAT(a, b) PLUMCTL_CONCAT2(a, b)
#define PLUMCTL_COMMAND(name, usage, function) \
    static const bool PLUMCTL_CONCAT(registered_, __LINE__) = ::plu::ctl::RegisterCommand({name, usage, function})
#define PLUMCTL_COMMAND_WITH_SUBCOMMANDS(name, usage, function, subcommands) \
    static const bool PLUMCTL_CONCAT(registered_, __LINE__) = \
        ::plu::ctl::RegisterCommand({name, usage, function, subcommands})
