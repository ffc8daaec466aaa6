#include "figures/Figures.h"

namespace plu {

ArchiveRequest ArchiveRequestFor(const FiguresRequest& request)
{
    ArchiveRequest read;
    read.Daily = request.Compare ? ComparisonSpan(request.Range) : request.Range;
    if (request.Items)
        read.Items = request.Range;
    read.Gaps = request.Range;
    return read;
}

namespace {

// Counts each gap in the period of its later report, when the table's range holds it.
void MarkGaps(const std::vector<DailyGap>& gaps, PeriodTable& table)
{
    for (const DailyGap& gap : gaps) {
        const auto after = ParseIsoDay(gap.After.Date);
        if (!after || !table.Range.Holds(*after))
            continue;
        for (PeriodFigures& period : table.Periods)
            if (period.Days.Holds(*after))
                ++period.NumberGaps;
        ++table.Total.NumberGaps;
    }
}

// The gaps with a report on either side dated in range.
std::vector<DailyGap> GapsAround(const FiguresArchive& archive, const DayRange& range)
{
    std::vector<DailyGap> gaps;
    for (const DailyGap& gap : FindDailyGaps(archive.DailyReads)) {
        const auto before = ParseIsoDay(gap.Before.Date);
        const auto after = ParseIsoDay(gap.After.Date);
        if ((before && range.Holds(*before)) || (after && range.Holds(*after)))
            gaps.push_back(gap);
    }
    return gaps;
}

} // namespace

FiguresView MakeFigures(const FiguresArchive& archive, const FiguresRequest& request, const Texts& texts)
{
    FiguresView view;
    view.Request = request;
    view.Periods = MakePeriodTable(archive.Daily, request.Range, request.By, request.Rule);
    if (request.Items)
        view.Items = MakeItemFigures(archive, request.Range, request.Rule, request.Top);
    if (request.Compare)
        view.Comparison = CompareFigures(archive.Daily, view.Periods);
    view.Problems = archive.ListErrors;
    for (const LeftOutReport& report : archive.LeftOut)
        view.Problems.push_back(LeftOutText(report, texts));
    for (const DamagedReport& report : archive.Damaged)
        view.Problems.push_back(DamageWarning(report.File, report.Damage, texts));
    view.Gaps = GapsAround(archive, request.Range);
    MarkGaps(view.Gaps, view.Periods);
    return view;
}

std::vector<PeriodTable> MonthTables(const FiguresArchive& archive, const DayRange& range, DayRule rule)
{
    std::vector<PeriodTable> months;
    const std::vector<DailyGap> gaps = GapsAround(archive, range);
    ReportDay since = range.Since;
    while (since <= range.Until) {
        ReportDay until{since.Year, since.Month, DaysInMonth(since.Year, since.Month)};
        if (range.Until < until)
            until = range.Until;
        months.push_back(MakePeriodTable(archive.Daily, {since, until}, Grouping::Day, rule));
        MarkGaps(gaps, months.back());
        since = AddDays(until, 1);
    }
    return months;
}

std::optional<DayRange> ReportedDays(const FiguresArchive& archive)
{
    std::optional<DayRange> days;
    for (const DailyReportRow& row : archive.Daily) {
        if (!row.Head.Day)
            continue;
        if (!days)
            days = DayRange{*row.Head.Day, *row.Head.Day};
        days->Since = std::min(days->Since, *row.Head.Day);
        days->Until = std::max(days->Until, *row.Head.Day);
    }
    return days;
}

std::string NoReportsText(const DayRange& range)
{
    return "No daily report is dated from " + DayKey(range.Since) + " to " + DayKey(range.Until) + ".";
}

} // namespace plu
