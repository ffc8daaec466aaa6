#pragma once
// Where the program keeps its files: SYSTEM.CFG, the language file, DEBUG.LOG,
// TEMP.BIN, TEMP.LOG, Test.hex and the folders Data, duFile and Temp.
#include <filesystem>
#include <optional>
#include <string>

namespace plu {

struct ProgramDirs {
    std::filesystem::path ExeDir;    // the program directory
    std::filesystem::path DataDir;   // ExeDir/Data: report list files
    std::filesystem::path DuFileDir; // ExeDir/duFile: report archive
    std::filesystem::path TempDir;   // ExeDir/Temp: created, otherwise unused

    std::filesystem::path SystemCfg() const { return ExeDir / "SYSTEM.CFG"; }
    std::filesystem::path DebugLog() const { return ExeDir / "DEBUG.LOG"; }
    std::filesystem::path LanguageFile() const { return ExeDir / "plumanager.LNG"; }
};

// The directory of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableDir();

// The program directory: home when given (--home DIR), otherwise
// DefaultProgramDir(ExecutableDir()).
ProgramDirs ResolveProgramDirs(const std::optional<std::filesystem::path>& home);
// The executable's directory, or $XDG_DATA_HOME/plumanager (~/.local/share/plumanager)
// when that directory is not writable or the program is installed (its files
// stand in ../share/plumanager beside bin/, as under /usr): an installed
// program never keeps its files among the system's programs, also for root.
// The directory returned is created when missing.
std::filesystem::path DefaultProgramDir(const std::filesystem::path& exeDir);
// Why home cannot be the program directory: "" when it can (it may not exist
// yet: it is created), a message for an empty name or a path that is taken by
// something other than a directory. Both are bad usage, not silent fall-backs.
std::string CheckHomeDir(const std::filesystem::path& home);
ProgramDirs ProgramDirsAt(const std::filesystem::path& exeDir);

// Creates Data, duFile and Temp in that order, each one level inside ExeDir.
// The first that can neither be found nor created stops the step (false);
// the remaining ones are not attempted.
bool CreateWorkDirs(const ProgramDirs& dirs);

} // namespace plu
