#include "reports/DailyGaps.h"

#include "reports/ReportDay.h"
#include "reports/ReportFileBytes.h"
#include "reports/ReportList.h"
#include "shell/TextSubstitution.h"
#include "transfer/StatusBlock.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace plu {

std::optional<DailyNumber> DailyNumberOf(const std::vector<std::uint8_t>& reportBytes)
{
    const auto status = ParseEcrStatus(reportBytes);
    if (!status)
        return std::nullopt;
    DailyNumber number;
    number.Number = status->ReportNumber;
    if (const auto day = ParseReportDate(status->DateText)) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day->Year, day->Month, day->Day);
        number.Date = text;
    } else {
        number.Date = status->DateText;
    }
    return number;
}

std::optional<DailyNumber> ReadDailyNumber(const std::filesystem::path& file)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadReportBytes(file, kStatusDecodedBytes, bytes, error))
        return std::nullopt;
    return DailyNumberOf(bytes);
}

bool ReadsDailyPage(ReportKind kind)
{
    return kind == ReportKind::XRpt || kind == ReportKind::ClerkRpt || kind == ReportKind::DrawerRpt;
}

std::vector<DailyNumber> DailyReads(const ProgramDirs& dirs, std::string& error)
{
    return DailyReads(dirs.DataDir, error);
}

namespace {

struct Read {
    std::string When; // yymmddhhmmss of the file name, empty when it has none
    std::filesystem::path File;
};

// The entries of the three lists in the order archived.
std::vector<Read> ArchivedReads(const std::filesystem::path& dataDir, std::string& error)
{
    std::vector<Read> reads;
    for (ReportKind kind : {ReportKind::XRpt, ReportKind::ClerkRpt, ReportKind::DrawerRpt}) {
        ReportList list;
        if (!LoadReportList(dataDir / InfoOf(kind).ListFile, list, error))
            continue;
        for (const ReportEntry& entry : list.Entries()) {
            // "<prefix>_yymmdd_hhmmss.hex"
            const std::string name = std::filesystem::path(entry.RecvFile).filename().string();
            std::string when;
            if (name.size() > 18 && name.ends_with(".hex") && name[name.size() - 18] == '_' &&
                name[name.size() - 11] == '_')
                when = name.substr(name.size() - 17, 6) + name.substr(name.size() - 10, 6);
            reads.push_back({when, entry.RecvFile});
        }
    }
    std::stable_sort(reads.begin(), reads.end(), [](const Read& a, const Read& b) { return a.When < b.When; });
    return reads;
}

// The numbers of reads (in archived order). Of reports named in the same
// second, the lower number comes first: the three lists' readings of one
// second may stem from two runs, and their lists alone do not tell which came first.
std::vector<DailyNumber> NumbersOf(std::span<const Read> reads)
{
    std::vector<std::pair<std::string_view, DailyNumber>> read;
    for (const Read& r : reads)
        if (const auto number = ReadDailyNumber(r.File))
            read.emplace_back(r.When, *number);
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && !a.first.empty() && a.second.Number < b.second.Number);
    });
    std::vector<DailyNumber> numbers;
    for (auto& [when, number] : read)
        numbers.push_back(std::move(number));
    return numbers;
}

std::string NameDay(const ReportDay& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", day.Year % 100, day.Month, day.Day);
    return text;
}

} // namespace

std::vector<DailyNumber> DailyReads(const std::filesystem::path& dataDir, std::string& error)
{
    return NumbersOf(ArchivedReads(dataDir, error));
}

std::vector<DailyNumber> DailyReadsAround(const std::filesystem::path& dataDir, const ReportDay& since,
                                          const ReportDay& until, std::string& error)
{
    const std::vector<Read> reads = ArchivedReads(dataDir, error);
    const std::string from = NameDay(since);
    const std::string to = NameDay(until) + "999999";
    // Names without a date sort first and are all taken.
    const auto dated = std::find_if(reads.begin(), reads.end(), [](const Read& r) { return !r.When.empty(); });
    auto first = std::lower_bound(dated, reads.end(), from, [](const Read& r, const std::string& w) { return r.When < w; });
    auto last = std::upper_bound(first, reads.end(), to, [](const std::string& w, const Read& r) { return w < r.When; });
    constexpr std::ptrdiff_t kMargin = 2;
    first = dated + std::max<std::ptrdiff_t>(0, std::distance(dated, first) - kMargin);
    last = last + std::min<std::ptrdiff_t>(kMargin, std::distance(last, reads.end()));
    std::vector<DailyNumber> numbers = NumbersOf({reads.begin(), dated});
    const std::vector<DailyNumber> around = NumbersOf({first, last});
    numbers.insert(numbers.end(), around.begin(), around.end());
    return numbers;
}

std::vector<DailyGap> FindDailyGaps(const std::vector<DailyNumber>& reports)
{
    std::vector<DailyGap> gaps;
    for (std::size_t i = 1; i < reports.size(); ++i)
        if (reports[i].Number > reports[i - 1].Number + 1 || reports[i].Number < reports[i - 1].Number)
            gaps.push_back({reports[i - 1], reports[i]});
    return gaps;
}

std::string DailyGapLine(const DailyGap& gap, const Texts& texts)
{
    const DailyNumber& before = gap.Before;
    const DailyNumber& after = gap.After;
    if (gap.GoesBack())
        return SubstituteNumbered(texts.sGapGoesBack, {std::to_string(after.Number), after.Date,
                                                        std::to_string(before.Number), before.Date});
    const std::string first = std::to_string(before.Number + 1);
    const std::string last = std::to_string(after.Number - 1);
    return first == last ? SubstituteNumbered(texts.sGapReport, {first, before.Date, after.Date})
                         : SubstituteNumbered(texts.sGapReports, {first, last, before.Date, after.Date});
}

std::vector<std::string> DailyGapLines(const std::vector<DailyNumber>& reports, const Texts& texts)
{
    std::vector<std::string> lines;
    for (const DailyGap& gap : FindDailyGaps(reports))
        lines.push_back(DailyGapLine(gap, texts));
    return lines;
}

} // namespace plu
