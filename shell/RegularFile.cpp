#include "shell/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plu {
namespace {

constexpr int kMaxLinkHops = 40; // as the kernel allows

} // namespace

std::string FileErrorText(const std::filesystem::path& path, int err) { return path.string() + ": " + std::strerror(err); }

int FollowLinks(const std::filesystem::path& path, std::filesystem::path& named)
{
    if (path.empty())
        return ENOENT;
    std::filesystem::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return errno;
            named = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            named = current;
            return 0;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) >= target.size())
            return ENAMETOOLONG; // the link changed while it was read
        target.resize(static_cast<std::size_t>(n));
        std::filesystem::path next(target);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return ELOOP;
}

std::string NotRegularFileText(const std::filesystem::path& path, const std::filesystem::path& named)
{
    return path.string() + ": " + named.string() + " is not a regular file";
}

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::string& content, std::string& error,
                               std::uintmax_t maxBytes)
{
    content.clear();
    error.clear();
    auto notRegular = [&] {
        std::filesystem::path named;
        if (FollowLinks(path, named) != 0)
            named = path;
        error = NotRegularFileText(path, named);
        return FileReadResult::NotRegular;
    };
    // Look before opening: opening a device can already do something (a serial
    // line's modem lines, a tape's rewind).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        error = FileErrorText(path, err);
        return err == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode))
        return notRegular();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        error = FileErrorText(path, err);
        return err == ENOENT ? FileReadResult::Missing : FileReadResult::Failed;
    }
    // The name may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = path.string() + ": file too large";
        return FileReadResult::TooLarge;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        // A signal that interrupts the read ends it: for plumctl that is Ctrl+C.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            error = FileErrorText(path, errno);
            ::close(fd);
            return FileReadResult::Failed;
        }
        if (n == 0)
            break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            error = path.string() + ": file too large";
            return FileReadResult::TooLarge;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    content = std::move(text);
    return FileReadResult::Read;
}

} // namespace plu
