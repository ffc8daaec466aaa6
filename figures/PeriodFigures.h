#pragma once
// Sales over time from the daily reports: receipts, gross sales (the sum of
// the sales of every tax group), tax per rate and in total, net sales (gross
// less tax) and cash in drawer, per day, ISO week or month of a date range.
//
// A day counts once: its last daily report (by the time of its status block;
// of two at the same time, the later in the list), since the X reports read
// during a day are overtaken by the closing one. DayRule::SumAll adds up every
// report of the day instead. A day without a report is missing: it is named,
// and never counted as a day without sales.
//
// Money is an int64 count of 10^-Decimals units, Decimals the largest of the
// reports in the range (the accumulator's rule). Tax figures are per rate, the
// rate in hundredths of a percent (1900 is 19.00 %) as the report's own status
// block gives it: the tax-free group is rate 0, a group whose rate changed
// shows under both rates. A rate slot counts when its group is in use or it
// holds sales.
#include "figures/Calendar.h"
#include "reports/ReportAccumulator.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace plu {

enum class Grouping { Day, Week, Month };
enum class DayRule { LastOfDay, SumAll };

struct RateFigures {
    std::int64_t Gross = 0;
    std::int64_t Net = 0;
    std::int64_t Tax = 0;
    bool operator==(const RateFigures&) const = default;
};

struct SalesFigures {
    std::int64_t Receipts = 0;
    std::int64_t Gross = 0;
    std::int64_t Net = 0;
    std::int64_t Tax = 0;
    std::int64_t Cash = 0;
    std::map<int, RateFigures> Rates; // by rate in hundredths of a percent
    bool operator==(const SalesFigures&) const = default;
};

struct PeriodFigures {
    std::string Key;     // "2026-11-03", "2026-W45", "2026-11"; "total" for the range
    DayRange Days;       // the period's days within the range
    int Reports = 0;     // the daily reports dated in the period
    int DaysWithReports = 0;
    std::vector<ReportDay> MissingDays;
    SalesFigures Sales;
    // Gaps in the daily reports' numbers that show on a report of the period
    // (FiguresView::Gaps): reports read that never reached the archive.
    int NumberGaps = 0;
    // No day of the period has a report.
    bool Missing() const { return DaysWithReports == 0; }
};

struct PeriodTable {
    DayRange Range;
    Grouping By = Grouping::Day;
    DayRule Rule = DayRule::LastOfDay;
    int Decimals = 0;
    std::vector<int> Rates; // every rate of the range's figures, ascending
    std::vector<PeriodFigures> Periods;
    PeriodFigures Total;
};

// The period a day belongs to: its day, its ISO week or its month, as a key.
std::string PeriodKey(const ReportDay& day, Grouping by);

// The figures of the daily reports (rows, in list order) dated in range.
PeriodTable MakePeriodTable(std::span<const DailyReportRow> rows, const DayRange& range, Grouping by, DayRule rule);

// The rows that count for each day of the range under rule: the last report of
// the day, or every one. Days without a report have none.
std::map<ReportDay, std::vector<const DailyReportRow*>> CountedReports(std::span<const DailyReportRow> rows,
                                                                      const DayRange& range, DayRule rule);

// "19.00": a rate in hundredths of a percent, always with '.' (it names columns).
std::string RateKeyText(int rate);

} // namespace plu
