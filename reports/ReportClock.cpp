#include "reports/ReportClock.h"

#include <thread>

namespace plu {

ReportClock SystemReportClock()
{
    return {[] { return std::chrono::system_clock::now(); },
            [](ReportClock::TimePoint until) { std::this_thread::sleep_until(until); }};
}

std::tm LocalTime(ReportClock::TimePoint time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace plu
