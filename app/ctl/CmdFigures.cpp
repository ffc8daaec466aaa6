// plumctl figures: the sales of a date range from the archived daily reports,
// per day, ISO week or month (TAB-separated, a header of fixed keys first, the
// total last), or the top items and department shares from the item reports
// (--items). --csv FILE writes the same table as CSV (--csv-style: its
// style), --pdf FILE the month
// report an accountant books from. Every report left out is named on stderr
// with its reason, and so is a range without reports.
#include "app/ctl/FiguresPdf.h"
#include "app/ctl/ReportTableOutput.h"
#include "figures/FiguresTables.h"

#include <algorithm>
#include <cstdio>

namespace plu::ctl {
namespace {

FiguresPdfWriter& PdfWriter()
{
    static FiguresPdfWriter writer = nullptr;
    return writer;
}

void PrintLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
}

int RunFigures(Env& env)
{
    std::optional<std::string> csvFile;
    if (!TakeCsvOption(env, csvFile))
        return kExitUsage;
    bool bad = false;
    const auto since = TakeDayOption(env.Args, "--since", bad);
    const auto until = TakeDayOption(env.Args, "--until", bad);
    if (bad)
        return kExitUsage;
    if (since && until && *since > *until)
        return UsageError("--since " + DayKey(*since) + " is after --until " + DayKey(*until) +
                          ": the range holds no day");
    FiguresRequest request;
    std::string text;
    if (TakeOption(env.Args, "--by", text)) {
        if (text == "day")
            request.By = Grouping::Day;
        else if (text == "week")
            request.By = Grouping::Week;
        else if (text == "month")
            request.By = Grouping::Month;
        else
            return UsageError("--by takes day, week or month, not '" + text + "'");
    } else if (std::find(env.Args.begin(), env.Args.end(), "--by") != env.Args.end()) {
        return UsageError("--by needs day, week or month");
    }
    std::string pdf;
    const bool toPdf = TakeOption(env.Args, "--pdf", pdf);
    if ((toPdf && pdf.empty()) || (!toPdf && std::find(env.Args.begin(), env.Args.end(), "--pdf") != env.Args.end()))
        return UsageError("--pdf needs a file name");
    request.Items = TakeFlag(env.Args, "--items");
    if (TakeFlag(env.Args, "--sum-all"))
        request.Rule = DayRule::SumAll;
    if (!env.Args.empty())
        return UsageError("figures: unexpected argument '" + env.Args.front() + "'");
    if (toPdf && !PdfWriter())
        return UsageError("--pdf needs the graphical part of the program, which this build leaves out");

    const std::filesystem::path dataDir = env.Context.Dirs.DataDir;
    // Both ends given: only the reports of the range are decoded. Otherwise an
    // open end is the first reported day, or today (or the last reported day,
    // when a report is dated later).
    ArchiveRequest read;
    if (since && until)
        read.Daily = DayRange{*since, *until};
    FiguresArchive archive = ReadFiguresArchive(dataDir, read);
    const auto reported = ReportedDays(archive);
    DayRange range;
    range.Until = until ? *until : std::max({Today(), reported ? reported->Until : Today(), since.value_or(Today())});
    range.Since = since ? *since : reported ? std::min(reported->Since, range.Until) : range.Until;
    request.Range = range;
    if (request.Items)
        ReadItemReports(dataDir, range, archive);
    ReadDailyReads(dataDir, range, archive);
    if (!archive.ListErrors.empty()) {
        PrintLines(archive.ListErrors);
        return kExitFailed;
    }

    const FiguresView view = MakeFigures(archive, request);
    PrintLines(view.Problems);
    for (const DailyGap& gap : view.Gaps)
        std::fprintf(stderr, "%s\n", DailyGapLine(gap).c_str());
    if (view.NoReports())
        std::fprintf(stderr, "%s\n", NoReportsText(range).c_str());
    if (request.Items && view.Items->PluReports + view.Items->DepartmentReports + view.Items->RecyclingReports == 0)
        std::fprintf(stderr, "No item report is dated from %s to %s.\n", DayKey(range.Since).c_str(),
                     DayKey(range.Until).c_str());
    if (env.Interrupted())
        return kExitCancelled;
    if (toPdf) {
        std::string error;
        if (!PdfWriter()(env, archive, request, pdf, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitFailed;
        }
        if (!csvFile)
            return kExitOk;
    }
    return PutTable(env, request.Items ? ItemTextTable(*view.Items) : PeriodTextTable(view.Periods), csvFile);
}

} // namespace

bool RegisterFiguresPdfWriter(FiguresPdfWriter writer)
{
    PdfWriter() = writer;
    return true;
}

FiguresPdfWriter FiguresPdfWriterOf() { return PdfWriter(); }

PLUMCTL_COMMAND("figures",
                "[--since YYYY-MM-DD] [--until YYYY-MM-DD] [--by day|week|month] [--sum-all] [--items] "
                "[--csv FILE [--csv-style rfc|excel]] [--pdf FILE]",
                RunFigures);

} // namespace plu::ctl
