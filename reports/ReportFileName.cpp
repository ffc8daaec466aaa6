#include "reports/ReportFileName.h"

#include <cstdio>
#include <system_error>

namespace plu {
namespace {

std::string DayName(const std::tm& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", (t.tm_year + 1900) % 10000, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string FileName(std::string_view prefix, const std::tm& t)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_%02d%02d%02d_%02d%02d%02d.hex", t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(prefix) + stamp;
}

ReportClock::TimePoint NextWholeSecond(ReportClock::TimePoint time)
{
    return std::chrono::floor<std::chrono::seconds>(time) + std::chrono::seconds(1);
}

} // namespace

std::filesystem::path MakeReportFileName(const ProgramDirs& dirs, std::string_view prefix, std::string& error,
                                         const ReportClock& clock)
{
    auto now = clock.Now();
    const std::filesystem::path dayDir = dirs.DuFileDir / DayName(LocalTime(now));
    std::error_code ec;
    if (!std::filesystem::is_directory(dayDir, ec)) {
        std::filesystem::create_directory(dayDir, ec);
        if (ec || !std::filesystem::is_directory(dayDir)) {
            error = std::string(kCannotCreateReportDirText) + "\n" + dayDir.string() + ": " +
                    (ec ? ec.message() : std::string("not a directory"));
            return {};
        }
    }
    const std::filesystem::path first = dayDir / FileName(prefix, LocalTime(now));
    while (true) {
        clock.SleepUntil(NextWholeSecond(now));
        now = clock.Now();
        std::filesystem::path candidate = dayDir / FileName(prefix, LocalTime(now));
        if (candidate != first && !std::filesystem::exists(candidate, ec))
            return candidate;
    }
}

} // namespace plu
