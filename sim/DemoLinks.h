#pragma once
// plumanager --demo reaches its simulated register through a link to the
// pseudo-terminal in Temp/, one per run: demo-tty-<pid>. A run removes its own
// link when it ends (also on SIGTERM and SIGINT); a run that was killed leaves
// it, so every start sweeps away the links whose process is gone.
#include <filesystem>
#include <sys/types.h>

namespace plu::sim {

std::filesystem::path DemoLinkPath(const std::filesystem::path& tempDir, pid_t pid);

// Removes the symbolic links demo-tty-<pid> in tempDir whose process no longer
// exists; returns how many. Anything else in tempDir stays.
int RemoveStaleDemoLinks(const std::filesystem::path& tempDir);

} // namespace plu::sim
