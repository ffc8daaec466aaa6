#pragma once
// The reports the figures are made of, read from the archive's lists: the
// daily reports (the daily list) and the item reports (PLU, department and
// recycling lists), each file read once and decoded into the accumulator's
// typed rows (reports/ReportAccumulator.h).
//
// A report counts by the date of its own status block. One whose date lies
// outside the range asked for is passed over without a word. One that cannot
// be taken is left out with its reason, never counted as a day without sales:
// its file is missing, empty or cannot be read, its status block holds no date
// or a field that does not decode. A report that goes in short (read as
// zero-filled, as the views read it) goes in with its damage warning.
#include "figures/Calendar.h"
#include "reports/DailyGaps.h"
#include "reports/ReportAccumulator.h"
#include "reports/ReportDamage.h"
#include "reports/ReportKind.h"
#include "shell/Texts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plu {

struct ArchiveRequest {
    // The daily reports dated in this range; nullopt: every one.
    std::optional<DayRange> Daily;
    // The PLU, department and recycling reports dated in this range; nullopt:
    // none is read.
    std::optional<DayRange> Items;
    // The readings of the daily totals around this range, for the gaps in
    // their numbers (FiguresArchive::DailyReads); nullopt: none is read.
    std::optional<DayRange> Gaps;
};

struct LeftOutReport {
    ReportKind Kind = ReportKind::XRpt;
    SkippedReport Report;
    // What Report.Why says of a report that does not decode, for the words of
    // another language: the byte of its field that does not decode, or that
    // its status block holds no date.
    std::optional<std::size_t> BadField;
    bool NoDate = false;
};
// "Report 17 of the XRPT list left out: its file is missing.", in the words of texts.
std::string LeftOutText(const LeftOutReport& report, const Texts& texts = BuiltInTexts());

// A report that went in damaged.
struct DamagedReport {
    std::filesystem::path File;
    ReportDamage Damage;
};

struct FiguresArchive {
    // In list order.
    std::vector<DailyReportRow> Daily;
    std::vector<PluReportRows> Plu;
    std::vector<DepartmentReportRows> Departments;
    std::vector<RecyclingReportRows> Recycling;
    std::vector<LeftOutReport> LeftOut;
    // Every report that went in damaged (a DamageWarning line each).
    std::vector<DamagedReport> Damaged;
    // A list file that cannot be read: "<list file>: <reason>"; its reports are missing.
    std::vector<std::string> ListErrors;
    // The number and date of the archived readings of the daily totals (daily,
    // cashier and cash lists) around a range, in the order archived, for the
    // gaps in their numbers.
    std::vector<DailyNumber> DailyReads;
};

// Reads the lists of dataDir (Data/) and their reports.
FiguresArchive ReadFiguresArchive(const std::filesystem::path& dataDir, const ArchiveRequest& request);
// Reads the item reports dated in range into archive (its daily reports as they are).
void ReadItemReports(const std::filesystem::path& dataDir, const DayRange& range, FiguresArchive& archive);
// Reads the readings of the daily totals around range into archive.DailyReads.
void ReadDailyReads(const std::filesystem::path& dataDir, const DayRange& range, FiguresArchive& archive);

} // namespace plu
