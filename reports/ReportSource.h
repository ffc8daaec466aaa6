#pragma once
// What a report upload reads after the status block, and the title its
// progress dialog shows while it does.
#include <cstddef>

namespace plu {

enum class ReportSource : int {
    Daily = 0,      // the daily block, page 0x19 of (14, 16): daily, cashier and cash reports
    Plu = 1,        // every PLU through (14, 3), 7 a request (6 with stock)
    Department = 2, // the eight departments, (14, 6)
    Recycling = 3,  // the seven blocks of (3, 0..6)
};

// "Upload daily report", "Upload PLU report", "Upload department report",
// "Upload recycling report".
const char* ReportSourceTitle(ReportSource source);

// Bytes of a complete report file of the source: the 256-byte status block and
// the data blocks (PLU: 256 + 429 x 238, or 256 + 500 x 228 with stock).
std::size_t ReportFileSize(ReportSource source, bool pluHasStock);

} // namespace plu
