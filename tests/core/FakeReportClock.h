#pragma once
// A wall clock for report file names that the test moves: a wait moves it to
// the time waited for (or by a fixed step, to play a wait that ends early).
#include "reports/ReportClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace plu::test {

// A local date and time as a time point, ms milliseconds into the second.
inline ReportClock::TimePoint LocalPoint(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(ms);
}

struct FakeReportClock {
    ReportClock::TimePoint Now{};
    std::vector<ReportClock::TimePoint> Waits; // every SleepUntil's target
    // 0: a wait ends at its target; otherwise it ends this much later than it began.
    std::chrono::milliseconds Step{0};

    ReportClock Clock()
    {
        return {[this] { return Now; },
                [this](ReportClock::TimePoint until) {
                    Waits.push_back(until);
                    Now = Step.count() == 0 ? std::max(Now, until) : Now + Step;
                }};
    }
};

} // namespace plu::test
