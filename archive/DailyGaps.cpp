#include "archive/DailyGaps.h"

#include "reports/ReportDay.h"
#include "reports/ReportFileBytes.h"
#include "reports/ReportList.h"
#include "shell/TextSubstitution.h"
#include "transfer/StatusBlock.h"

#include <algorithm>
#include <cstdio>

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
    struct Read {
        std::string When; // yymmddhhmmss of the file name
        std::filesystem::path File;
    };
    std::vector<Read> reads;
    for (ReportKind kind : {ReportKind::XRpt, ReportKind::ClerkRpt, ReportKind::DrawerRpt}) {
        ReportList list;
        if (!LoadReportList(dirs.DataDir / InfoOf(kind).ListFile, list, error))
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
    std::vector<DailyNumber> numbers;
    for (const Read& read : reads)
        if (const auto number = ReadDailyNumber(read.File))
            numbers.push_back(*number);
    return numbers;
}

std::vector<std::string> DailyGapLines(const std::vector<DailyNumber>& reports, const Texts& texts)
{
    std::vector<std::string> lines;
    for (std::size_t i = 1; i < reports.size(); ++i) {
        const DailyNumber& before = reports[i - 1];
        const DailyNumber& after = reports[i];
        if (after.Number > before.Number + 1) {
            const std::string first = std::to_string(before.Number + 1);
            const std::string last = std::to_string(after.Number - 1);
            lines.push_back(first == last ? SubstituteNumbered(texts.sGapReport, {first, before.Date, after.Date})
                                          : SubstituteNumbered(texts.sGapReports, {first, last, before.Date, after.Date}));
        } else if (after.Number < before.Number) {
            lines.push_back(SubstituteNumbered(texts.sGapGoesBack, {std::to_string(after.Number), after.Date,
                                                                    std::to_string(before.Number), before.Date}));
        }
    }
    return lines;
}

} // namespace plu
