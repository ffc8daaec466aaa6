#pragma once
// What several whole-command benchmarks share.
#include "shell/ProgramDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace plu::bench {

// plumctl, beside the benchmark in the build's bin/, run on home with the
// arguments; stdout and stderr go to /dev/null. Its wait status, -1 when it
// did not start.
inline int RunPlumctl(const std::filesystem::path& home, const std::vector<std::string>& args)
{
    const std::string program = (ExecutableDir() / "plumctl").string();
    std::vector<std::string> all{program, "--home", home.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

} // namespace plu::bench
