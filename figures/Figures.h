#pragma once
// The figures of a date range as the window and plumctl figures show them:
// the period table, the item figures, the comparison, and what was left out.
// Both read the archive once (ReadFiguresArchive with ArchiveRequestFor) and
// make the figures from what was read.
#include "figures/FiguresArchive.h"
#include "figures/FiguresComparison.h"
#include "figures/ItemFigures.h"
#include "figures/PeriodFigures.h"

#include <optional>
#include <string>
#include <vector>

namespace plu {

struct FiguresRequest {
    DayRange Range;
    Grouping By = Grouping::Day;
    DayRule Rule = DayRule::LastOfDay;
    bool Items = false;   // the item figures
    bool Compare = false; // the comparison and the weekdays
    std::size_t Top = kTopItems;
};

struct FiguresView {
    FiguresRequest Request;
    PeriodTable Periods;
    std::optional<ItemFigures> Items;
    std::optional<FiguresComparison> Comparison;
    // Every line to tell the user: a list that cannot be read, every report
    // left out with its reason, every damaged report that went in.
    std::vector<std::string> Problems;
    // The gaps in the daily reports' numbers with a report on either side dated
    // in the range, in order; each counts in the period of its later report
    // (PeriodFigures::NumberGaps) when that lies in the range.
    std::vector<DailyGap> Gaps;
    // No daily report is dated in the range.
    bool NoReports() const { return Periods.Total.Reports == 0; }
};

// What to read for the request: the range's daily reports (and those of the
// compared periods), and its item reports when asked for.
ArchiveRequest ArchiveRequestFor(const FiguresRequest& request);

// The problems in the words of texts (the window's; plumctl and the API keep the built-in ones).
FiguresView MakeFigures(const FiguresArchive& archive, const FiguresRequest& request,
                        const Texts& texts = BuiltInTexts());

// The months of the range, each as a table by day of its days within the
// range, gaps in the report numbers counted: the pages of the month report.
std::vector<PeriodTable> MonthTables(const FiguresArchive& archive, const DayRange& range, DayRule rule);

// The first and the last day that has a daily report; nullopt when none has.
std::optional<DayRange> ReportedDays(const FiguresArchive& archive);

// "No daily report is dated from 2026-11-01 to 2026-11-30."
std::string NoReportsText(const DayRange& range);

} // namespace plu
