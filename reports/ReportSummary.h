#pragma once
// "Show selected report" of the six report views: every selected report of the
// view's list combined into one summary.
//   daily, cashier, cash: one SummaryTable row per report (the table is
//     emptied first, also when nothing is selected);
//   PLU, department: sold quantities and totals added item by item, the other
//     fields as the last report read that held the item gave them, written into
//     the view's grid after the last report;
//   recycling: the same for the 50 entries; every report read replaces the
//     shared recycling table, so it ends with the last report's entries.
// Reports are visited in the order given (the order of the list's selection).
//
// A missing file is skipped. An empty file is skipped by the daily, cashier,
// cash and department views, while in the PLU and recycling views it ends the
// whole summary at once: the grid stays as it was and the selection is kept.
//
// The view's label reads "<first id> ----- <last id>" ("<id> ----- " for one
// report). Which reports count for it depends on the view: the daily, cashier,
// cash and department views count the reports whose file was found and not
// empty, the PLU view every selected report, the recycling view those whose
// file was found.
#include "items/CellTable.h"
#include "reports/ReportKind.h"
#include "reports/SummaryTable.h"
#include "transfer/TEcrStatus.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plu {

class ReportList;

struct SelectedReport {
    std::int64_t Id = 0; // RECV_ID
    std::filesystem::path File;
};

// What the summaries write into.
struct SummaryTargets {
    TEcrStatus& Status;            // the program's status: set by every PLU, department and recycling report read
    SummaryTable& Summary;         // shared by the daily, cashier and cash views
    std::vector<TRecy>& RecyTable; // shared recycling table
    CellTable* ItemGrid = nullptr; // the PLU, department or recycling view's grid (MakePluReportGrid ...)
};

enum class SummaryEnd {
    Finished,     // the summary is shown; the frame clears the list's selection
    EmptyItemFile, // a PLU or recycling file was empty: grid untouched, selection kept
    Failed,       // Error says why; the summary table keeps the rows appended so far
};

struct SkippedReport {
    std::int64_t Id = 0;
    bool Missing = false; // false: the file was empty
};

struct SummaryResult {
    SummaryEnd End = SummaryEnd::Finished;
    std::optional<std::string> Label; // lblFile's new text, when a report counted for it
    int Summarised = 0;               // reports that went into the summary
    std::vector<SkippedReport> Skipped;
    std::int64_t EndedAt = 0;         // EmptyItemFile, Failed: the report it ended at
    std::string Error;                // "<path>: <reason>", "not a decimal field at byte N of <path>"
};

// ShowSelectedReports for the view of kind. targets.ItemGrid must be set for
// the PLU, department and recycling views.
SummaryResult ShowSelectedReports(ReportKind view, std::span<const SelectedReport> selection, SummaryTargets& targets);

// A day as the report dates count it.
struct ReportDay {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    auto operator<=>(const ReportDay&) const = default;
};
// "YYYY-MM-DD" (a real calendar day), or nullopt.
std::optional<ReportDay> ParseIsoDay(std::string_view text);
// A status block's DateText "dd-mm-20yy", or nullopt when it is not a date.
std::optional<ReportDay> ParseReportDate(std::string_view dateText);

// Every entry of the list whose report date (the status block's DateText) lies
// in [since, until], in list order; no until means no upper bound. A report
// whose file is missing, unreadable or empty, or whose date is no date, has no
// date and is left out.
std::vector<SelectedReport> SelectByDate(const ReportList& list, ReportDay since, std::optional<ReportDay> until);

} // namespace plu
