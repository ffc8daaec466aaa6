#include "reports/ReportImage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plu {

bool ReadReportImage(const std::filesystem::path& file, ReportImage& image, std::string& error)
{
    auto reason = [&](int err) { return file.string() + ": " + std::strerror(err); };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    ReportImage read;
    read.File = file;
    while (read.Length < kReportBufferSize) {
        const ssize_t n = ::read(fd, read.Bytes.data() + read.Length, kReportBufferSize - read.Length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = reason(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        read.Length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    image = std::move(read);
    return true;
}

} // namespace plu
