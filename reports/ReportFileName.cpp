#include "reports/ReportFileName.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

namespace plu {
namespace {

std::string DayName(const std::tm& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", (t.tm_year + 1900) % 10000, t.tm_mon + 1, t.tm_mday);
    return text;
}

// "yymmdd_hhmmss", which sorts as the time does.
std::string Stamp(const std::tm& t)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d_%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return stamp;
}

std::string FileName(std::string_view prefix, std::string_view stamp)
{
    return std::string(prefix) + "_" + std::string(stamp) + ".hex";
}

std::string FileName(std::string_view prefix, const std::tm& t) { return FileName(prefix, Stamp(t)); }

ReportClock::TimePoint NextWholeSecond(ReportClock::TimePoint time)
{
    return std::chrono::floor<std::chrono::seconds>(time) + std::chrono::seconds(1);
}

// Two digits at text[at], or -1.
int TwoDigits(std::string_view text, std::size_t at)
{
    if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// "_yymmdd_hhmmss.hex" at the end of a report file's name.
constexpr std::size_t kStampLength = 18;

// The six two-digit fields of file's stamp; false for a name without one.
bool ReadStamp(std::string_view file, int (&fields)[6])
{
    if (file.size() < kStampLength)
        return false;
    const std::string_view stamp = file.substr(file.size() - kStampLength);
    if (stamp[0] != '_' || stamp[7] != '_' || stamp.substr(14) != ".hex")
        return false;
    for (int i = 0; i < 6; ++i) {
        fields[i] = TwoDigits(stamp, (i < 3 ? 1 : 2) + 2 * static_cast<std::size_t>(i));
        if (fields[i] < 0)
            return false;
    }
    return true;
}

// The latest stamp of the report files in dir; empty when there is none.
std::string LatestStamp(const std::filesystem::path& dir)
{
    std::string latest;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        int fields[6];
        if (ReadStamp(file, fields))
            latest = std::max(latest, file.substr(file.size() - kStampLength + 1, 13));
    }
    return latest;
}

} // namespace

std::filesystem::path NextReportFileName(const std::filesystem::path& name)
{
    const std::string file = name.filename().string();
    int fields[6];
    if (!ReadStamp(file, fields))
        return {};
    const std::size_t at = file.size() - kStampLength;
    // Calendar arithmetic without a time zone: the stamp is local time already.
    std::tm t{};
    t.tm_year = 100 + fields[0];
    t.tm_mon = fields[1] - 1;
    t.tm_mday = fields[2];
    t.tm_hour = fields[3];
    t.tm_min = fields[4];
    t.tm_sec = fields[5] + 1;
    const std::time_t seconds = ::timegm(&t);
    std::tm next{};
    ::gmtime_r(&seconds, &next);
    return name.parent_path() / FileName(file.substr(0, at), next);
}

namespace {

// The day directory of now, created (one level) when missing; empty with
// error set when it cannot be.
std::filesystem::path DayDirectory(const ProgramDirs& dirs, ReportClock::TimePoint now, std::string& error)
{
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
    return dayDir;
}

// Taken names a new name moves past: far more than programs on one home ever
// write in one second.
constexpr int kTakenNames = 60;

} // namespace

std::filesystem::path MakeReportFileName(const ProgramDirs& dirs, std::string_view prefix, std::string& error,
                                         const ReportClock& clock)
{
    auto now = clock.Now();
    const std::filesystem::path dayDir = DayDirectory(dirs, now, error);
    if (dayDir.empty())
        return {};
    const std::filesystem::path first = dayDir / FileName(prefix, LocalTime(now));
    std::error_code ec;
    while (true) {
        clock.SleepUntil(NextWholeSecond(now));
        now = clock.Now();
        std::filesystem::path candidate = dayDir / FileName(prefix, LocalTime(now));
        if (candidate != first && !std::filesystem::exists(candidate, ec))
            return candidate;
    }
}

std::filesystem::path NewReportFileName(const ProgramDirs& dirs, std::string_view prefix, std::string& error,
                                        const ReportClock& clock)
{
    const auto now = clock.Now();
    const std::filesystem::path dayDir = DayDirectory(dirs, now, error);
    if (dayDir.empty())
        return {};
    // Never earlier than a report already named in the day (another run in the
    // same second, or one whose names went ahead of the clock): the order of
    // the names is the order the reports were read, which the gap check of the
    // daily reports' numbers goes by.
    std::filesystem::path name = dayDir / FileName(prefix, std::max(Stamp(LocalTime(now)), LatestStamp(dayDir)));
    std::error_code ec;
    for (int taken = 0; taken < kTakenNames && std::filesystem::exists(name, ec); ++taken)
        name = NextReportFileName(name);
    return name;
}

} // namespace plu
