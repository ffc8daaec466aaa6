// Reads arbitrary text as a report list file; what it reads must write back
// and read again to the same entries with the same ids.
#include "reports/ReportList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plu::ReportList list;
    std::string error;
    if (!plu::ParseReportList(std::string_view(reinterpret_cast<const char*>(data), size), list, error))
        return 0;
    const std::int64_t next = list.NextId();
    list.Append({});
    if (list.CurrentEntry()->RecvId != next)
        std::abort();
    plu::ReportList again;
    if (!plu::ParseReportList(plu::FormatReportList(list), again, error) || again.Entries() != list.Entries())
        std::abort();
    return 0;
}
