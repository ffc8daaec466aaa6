#pragma once
// Reading the files a user names (item files, SYSTEM.CFG, the language file)
// without tripping over what else can stand at a path. A FIFO, a device or a
// directory is refused before it is opened for reading, and the file is opened
// with O_NONBLOCK, so a wrong name never blocks the program waiting for a writer.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace plu {

enum class FileReadResult {
    Read,
    Missing,    // no such file (the caller decides whether that is an error)
    NotRegular, // error: "<path>: <file named> is not a regular file"
    TooLarge,   // error: "<path>: file too large"
    Failed,     // error: "<path>: <system reason>"; EINTR when a signal interrupted the read
};

// Reads the whole file into content. On anything but Read, content is empty and
// error says why (Missing sets "<path>: No such file or directory").
FileReadResult ReadRegularFile(const std::filesystem::path& path, std::string& content, std::string& error,
                               std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

// The file a path names once every symbolic link at its end is followed (the
// link's own directory is the base of a relative link). A path that does not
// exist, or a link to nothing, gives the name where the file would be. Returns
// 0 or the errno of the failure (ELOOP for a loop of links).
int FollowLinks(const std::filesystem::path& path, std::filesystem::path& named);

// "<path>: <the system's text for err>", the form every file error takes.
std::string FileErrorText(const std::filesystem::path& path, int err);

// "<path>: <named> is not a regular file".
std::string NotRegularFileText(const std::filesystem::path& path, const std::filesystem::path& named);

} // namespace plu
