#pragma once
// The wall clock report file names are taken from, and the way to wait for it.
// Tests and benchmarks put a clock of their own in its place, so the
// one-second waits of the names cost them nothing.
#include <chrono>
#include <ctime>
#include <functional>

namespace plu {

struct ReportClock {
    using TimePoint = std::chrono::system_clock::time_point;
    std::function<TimePoint()> Now;
    // Returns once Now() has reached the time point (it may return early; the
    // caller looks at the clock again).
    std::function<void(TimePoint)> SleepUntil;
};

// The system clock; SleepUntil sleeps the thread.
ReportClock SystemReportClock();

// The local date and time of a time point.
std::tm LocalTime(ReportClock::TimePoint time);

} // namespace plu
