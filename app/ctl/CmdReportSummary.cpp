// plumctl report summary: "Show selected report" of the kind's frame with the
// given entries selected, in the order given, or with every listed report whose
// date lies in a range. Daily, cashier and cash: the summary grid (captions, one
// line per report, the footer of sums); PLU, department and recycling: the
// accumulated grid as report show prints it. --csv FILE writes CSV instead.
// Every report left out is named on stderr with the reason, and so is every
// report that went in short or with a field that does not decode.
#include "app/ctl/ReportCommand.h"
#include "app/ctl/ReportTableOutput.h"
#include "reports/ItemReports.h"
#include "reports/ReportSummary.h"

#include <cstdio>

namespace plu::ctl {
namespace {

bool IsItemKind(ReportKind kind)
{
    return kind == ReportKind::XPluRpt || kind == ReportKind::DepRpt || kind == ReportKind::RecyRpt;
}

std::string DayText(const ReportDay& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
    return text;
}

void PrintSkipped(const std::vector<SkippedReport>& skipped)
{
    for (const SkippedReport& report : skipped)
        std::fprintf(stderr, "Report %lld skipped: %s.\n", static_cast<long long>(report.Id), SkipText(report).c_str());
}

int RunSummary(Env& env)
{
    if (env.Args.empty())
        return UsageError("report summary takes KIND and IDs, or KIND --since YYYY-MM-DD");
    const auto kind = ParseKindArg(env.Args[0]);
    if (!kind)
        return kExitUsage;
    env.Args.erase(env.Args.begin());
    std::optional<std::string> csvFile;
    if (!TakeCsvOption(env, csvFile))
        return kExitUsage;
    bool bad = false;
    const auto since = TakeDayOption(env.Args, "--since", bad);
    const auto until = TakeDayOption(env.Args, "--until", bad);
    if (bad)
        return kExitUsage;
    if (until && !since)
        return UsageError("--until needs --since");
    if (since && until && *since > *until)
        return UsageError("--since " + DayText(*since) + " is after --until " + DayText(*until) +
                          ": the range holds no day");
    if (since && !env.Args.empty())
        return UsageError("report summary takes IDs or a date range, not both");
    if (!since && env.Args.empty())
        return UsageError("report summary takes KIND and IDs, or KIND --since YYYY-MM-DD");
    std::vector<std::int64_t> ids;
    for (const std::string& arg : env.Args) {
        const auto id = ParseReportId(arg);
        if (!id)
            return UsageError("'" + arg + "' is not a report id");
        ids.push_back(*id);
    }

    ReportSession session(env);
    const ReportList* list = OpenListOrReport(session, *kind);
    if (!list)
        return kExitFailed;
    std::vector<SelectedReport> selection;
    if (since) {
        DateSelection dated = SelectByDate(*list, *since, until);
        PrintSkipped(dated.Skipped);
        selection = std::move(dated.Selected);
        if (selection.empty())
            std::fprintf(stderr, "No %s report is dated in that range.\n", InfoOf(*kind).Name);
    } else {
        for (std::int64_t id : ids) {
            const ReportEntry* entry = list->FindId(id);
            if (!entry) {
                std::fprintf(stderr, "The %s list has no report %lld.\n", InfoOf(*kind).Name,
                             static_cast<long long>(id));
                return kExitFailed;
            }
            selection.push_back({entry->RecvId, entry->RecvFile});
        }
    }

    const SelectionSummary summary =
        SummariseSelection(*kind, selection, since ? SummaryScope::DateRange : SummaryScope::Selection);
    const SummaryResult& result = summary.Result;
    PrintSkipped(result.Skipped);
    for (const std::string& warning : result.Warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
    switch (result.End) {
    case SummaryEnd::Finished:
        break;
    case SummaryEnd::EmptyItemFile:
        std::fprintf(stderr, "The summary ends at report %lld: its file is empty.\n",
                     static_cast<long long>(result.EndedAt));
        return kExitFailed;
    case SummaryEnd::Failed:
        std::fprintf(stderr, "%s\n", result.Error.c_str());
        return kExitFailed;
    }
    if (IsItemKind(*kind)) {
        if (selection.empty())
            return kExitOk; // nothing selected: the view changes nothing
        CellTable grid = MakeItemReportGrid(*kind);
        FillItemSummaryGrid(summary, grid);
        return PutTable(env, ItemReportTable(*kind, grid, env.Context.UiTexts), csvFile);
    }
    SummaryTable table;
    for (SummaryRow& row : SummaryRowsOf(summary))
        table.Append(std::move(row));
    return PutTable(env, SummaryTextTable(*kind, table, env.Context.UiTexts), csvFile);
}

// Two usage lines for --help; the first entry of the name runs.
PLUMCTL_REPORT_SUBCOMMAND("summary", "KIND ID [ID ...] [--csv FILE [--csv-style rfc|excel]]   (Show selected report, in the order given)",
                          RunSummary);
PLUMCTL_REPORT_SUBCOMMAND("summary",
                          "KIND --since YYYY-MM-DD [--until YYYY-MM-DD] [--csv FILE [--csv-style rfc|excel]]   (every report dated in the range)",
                          RunSummary);

} // namespace
} // namespace plu::ctl
