#pragma once
// Reading the head of an archived report file for the item report views and
// the summaries. The path comes from a list file a user may have edited, so
// what stands there is looked at first: a FIFO, a device or a directory is
// refused at once, never waited on.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plu {

// bytes gets the first min(file size, maxBytes) bytes of file. False with
// error "<path>: <reason>" when the file cannot be opened or read or is not a
// regular file; bytes is then left as it was.
bool ReadReportBytes(const std::filesystem::path& file, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                     std::string& error);

} // namespace plu
