#include "sim/DemoLinks.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>
#include <string_view>

namespace plu::sim {
namespace {

constexpr std::string_view kPrefix = "demo-tty-";

} // namespace

std::filesystem::path DemoLinkPath(const std::filesystem::path& tempDir, pid_t pid)
{
    return tempDir / (std::string(kPrefix) + std::to_string(pid));
}

int RemoveStaleDemoLinks(const std::filesystem::path& tempDir)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tempDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
            continue;
        const std::string_view digits = std::string_view(name).substr(kPrefix.size());
        pid_t pid = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
            continue;
        std::error_code linkError;
        if (!entry.is_symlink(linkError))
            continue;
        // EPERM means the process is there but belongs to someone else.
        if (::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        if (std::filesystem::remove(entry.path(), linkError))
            ++removed;
    }
    return removed;
}

} // namespace plu::sim
