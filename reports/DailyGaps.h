#pragma once
// Gaps in the daily reports' numbers. The status block at the head of every
// report carries the register's report number and date; the register counts
// a report with every reading of its daily totals (the daily, cashier and
// cash reports), so in the order those reports were archived a number more
// than one above the one before is a gap (reports read, or days closed, that
// never reached the archive), and a number below it goes back (a register
// that was reset, or an old archive restored over a newer one).
#include "reports/ReportDay.h"
#include "reports/ReportKind.h"
#include "shell/ProgramDir.h"
#include "shell/Texts.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plu {

struct DailyNumber {
    std::int64_t Number = 0;
    std::string Date; // yyyy-mm-dd, or the status block's text when it is no date
};

// The number and date of a daily report file's status block; nullopt when the
// file cannot be read or holds no status block.
std::optional<DailyNumber> ReadDailyNumber(const std::filesystem::path& file);
std::optional<DailyNumber> DailyNumberOf(const std::vector<std::uint8_t>& reportBytes);

// The kinds whose reading counts a report: daily, cashier and cash.
bool ReadsDailyPage(ReportKind kind);
// Their archived reports' numbers, the three lists of dataDir (Data/) merged
// in the order the files were archived (the time in their names, the lower
// number first within a second; list order where a name has none). Files that cannot be read are left out.
std::vector<DailyNumber> DailyReads(const std::filesystem::path& dataDir, std::string& error);
std::vector<DailyNumber> DailyReads(const ProgramDirs& dirs, std::string& error);
// Only the readings archived from since to until (by the date in their file
// names) and the two before and after them, enough for the gaps around a range
// without reading years of reports; names without a date are all read.
std::vector<DailyNumber> DailyReadsAround(const std::filesystem::path& dataDir, const ReportDay& since,
                                          const ReportDay& until, std::string& error);

// Two reports in a row whose numbers do not follow: After more than one above
// Before (reports missing between them) or below it (the numbers go back).
struct DailyGap {
    DailyNumber Before;
    DailyNumber After;
    bool GoesBack() const { return After.Number < Before.Number; }
};
std::vector<DailyGap> FindDailyGaps(const std::vector<DailyNumber>& reports);

// "XRPT gap: reports 41 to 43 missing between 2026-11-02 and 2026-11-06",
// "XRPT gap: report 42 missing between 2026-11-02 and 2026-11-04",
// "XRPT goes back: report 12 on 2026-11-06 after report 41 on 2026-11-05".
// In the words of texts; plumctl, the API and the collection's summary keep
// the built-in ones.
std::string DailyGapLine(const DailyGap& gap, const Texts& texts = BuiltInTexts());
// One line per gap or step back, in order.
std::vector<std::string> DailyGapLines(const std::vector<DailyNumber>& reports, const Texts& texts = BuiltInTexts());

} // namespace plu
