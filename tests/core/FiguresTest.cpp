// The figures over a hand-made archive with known totals: days with two
// reports, a missing day, a tax rate changed in the middle of a month, a report
// out of the range, reports that cannot be read; per day, ISO week and month.
#include "figures/Calendar.h"
#include "figures/Figures.h"
#include "figures/FiguresTables.h"
#include "shell/Locale.h"
#include "tests/core/FiguresArchiveBuilder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace plu {
namespace {

using test::ArchiveBuilder;
using test::DailyFixture;

std::string Lines(const TextTable& table) { return TabSeparatedText(table); }

class Figures : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::filesystem::temp_directory_path() /
                 ("plum-figures-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_home);
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

    // Slot 1 is 19 % until 2 November, 16 % from the 3rd; slot 2 is 7 %; group I
    // is tax-free. 1 November (a Sunday) has no report, 31 October two.
    void BuildSixDays()
    {
        ArchiveBuilder archive(m_home);
        auto day = [](int month, int d) { return ReportDay{2026, month, d}; };
        DailyFixture report;
        report.Day = day(9, 15); // out of every range below
        report.Sales = {0, 99900};
        report.Receipts = 99;
        archive.AddDaily(report);

        report = {};
        report.Day = day(10, 30);
        report.Sales = {1000, 11900, 10700}; // tax 19.00 and 7.00
        report.Receipts = 10;
        report.Cash = 20000;
        archive.AddDaily(report);

        report = {};
        report.Day = day(10, 31);
        report.Hour = 19;
        report.Minute = 30;
        report.Sales = {0, 23800, 2140}; // the closing report: tax 38.00 and 1.40
        report.Receipts = 12;
        report.Cash = 25940;
        archive.AddDaily(report); // listed before the X report of the same day
        report.Hour = 13;
        report.Minute = 0;
        report.Sales = {0, 5950}; // an X report at midday: tax 9.50
        report.Receipts = 4;
        report.Cash = 5950;
        archive.AddDaily(report);

        report = {};
        report.Day = day(11, 2);
        report.Sales = {0, 11900};
        report.Receipts = 5;
        report.Cash = 11900;
        archive.AddDaily(report);

        report = {};
        report.Day = day(11, 3);
        report.Rates[0] = 1600;
        report.Sales = {500, 11600}; // tax 16.00
        report.Receipts = 3;
        report.Cash = 12100;
        archive.AddDaily(report);

        report.Day = day(11, 4);
        report.Sales = {0, 24200, 1000}; // tax 242 x 16/116 = 33.379 -> 33.38, 10 x 7/107 = 0.654 -> 0.65
        report.Receipts = 6;
        report.Cash = 25200;
        archive.AddDaily(report);

        // Left out, each with its reason.
        archive.List(ReportKind::XRpt, m_home / "gone.hex");
        test::DailyFixture spoiled;
        spoiled.Day = day(11, 2);
        auto bytes = test::DailyReportImage(spoiled);
        bytes[5] = 0x1C; // a rate that is no decimal number
        archive.Add(ReportKind::XRpt, spoiled.Day, bytes);
    }

    FiguresView Make(DayRange range, Grouping by, DayRule rule = DayRule::LastOfDay)
    {
        FiguresRequest request;
        request.Range = range;
        request.By = by;
        request.Rule = rule;
        return MakeFigures(ReadFiguresArchive(m_home / "Data", ArchiveRequestFor(request)), request);
    }

    std::filesystem::path m_home;
};

const DayRange kSixDays{{2026, 10, 30}, {2026, 11, 4}};
const std::string kHeader =
    "period\treports\treceipts\tgross\tnet\ttax\tcash\tnet_0.00\ttax_0.00\tnet_7.00\ttax_7.00\tnet_16.00\ttax_16.00\t"
    "net_19.00\ttax_19.00\n";
const std::string kTotal = "total\t6\t36\t987.40\t852.97\t134.43\t951.40\t15.00\t0.00\t129.35\t9.05\t308.62\t49.38\t400.00\t76.00\n";

TEST_F(Figures, PeriodsByDayWeekAndMonthAddUpToTheHandComputedFigures)
{
    BuildSixDays();
    struct Case {
        Grouping By;
        std::string Lines;
    };
    const Case cases[] = {
        {Grouping::Day,
         kHeader + "2026-10-30\t1\t10\t236.00\t210.00\t26.00\t200.00\t10.00\t0.00\t100.00\t7.00\t0.00\t0.00\t100.00\t19.00\n"
                   "2026-10-31\t2\t12\t259.40\t220.00\t39.40\t259.40\t0.00\t0.00\t20.00\t1.40\t0.00\t0.00\t200.00\t38.00\n"
                   "2026-11-01\tmissing\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
                   "2026-11-02\t1\t5\t119.00\t100.00\t19.00\t119.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t100.00\t19.00\n"
                   "2026-11-03\t1\t3\t121.00\t105.00\t16.00\t121.00\t5.00\t0.00\t0.00\t0.00\t100.00\t16.00\t0.00\t0.00\n"
                   "2026-11-04\t1\t6\t252.00\t217.97\t34.03\t252.00\t0.00\t0.00\t9.35\t0.65\t208.62\t33.38\t0.00\t0.00\n" +
             kTotal},
        {Grouping::Week,
         kHeader + "2026-W44\t3\t22\t495.40\t430.00\t65.40\t459.40\t10.00\t0.00\t120.00\t8.40\t0.00\t0.00\t300.00\t57.00\n"
                   "2026-W45\t3\t14\t492.00\t422.97\t69.03\t492.00\t5.00\t0.00\t9.35\t0.65\t308.62\t49.38\t100.00\t19.00\n" +
             kTotal},
        {Grouping::Month,
         kHeader + "2026-10\t3\t22\t495.40\t430.00\t65.40\t459.40\t10.00\t0.00\t120.00\t8.40\t0.00\t0.00\t300.00\t57.00\n"
                   "2026-11\t3\t14\t492.00\t422.97\t69.03\t492.00\t5.00\t0.00\t9.35\t0.65\t308.62\t49.38\t100.00\t19.00\n" +
             kTotal},
    };
    for (const Case& c : cases) {
        const FiguresView view = Make(kSixDays, c.By);
        EXPECT_EQ(Lines(PeriodTextTable(view.Periods)), c.Lines) << static_cast<int>(c.By);
    }
    const FiguresView days = Make(kSixDays, Grouping::Day);
    EXPECT_EQ(days.Periods.Total.MissingDays, (std::vector<ReportDay>{{2026, 11, 1}}));
    EXPECT_EQ(days.Periods.Periods[3].MissingDays, std::vector<ReportDay>{});
    // The week's missing Sunday is named with it, though the week has figures.
    EXPECT_EQ(Make(kSixDays, Grouping::Week).Periods.Periods[0].MissingDays, (std::vector<ReportDay>{{2026, 11, 1}}));
}

TEST_F(Figures, SumAllAddsEveryReportOfADay)
{
    BuildSixDays();
    const FiguresView view = Make({{2026, 10, 31}, {2026, 10, 31}}, Grouping::Day, DayRule::SumAll);
    EXPECT_EQ(Lines(PeriodTextTable(view.Periods)),
              "period\treports\treceipts\tgross\tnet\ttax\tcash\tnet_0.00\ttax_0.00\tnet_7.00\ttax_7.00\tnet_19.00\ttax_19.00\n"
              "2026-10-31\t2\t16\t318.90\t270.00\t48.90\t318.90\t0.00\t0.00\t20.00\t1.40\t250.00\t47.50\n"
              "total\t2\t16\t318.90\t270.00\t48.90\t318.90\t0.00\t0.00\t20.00\t1.40\t250.00\t47.50\n");
}

TEST_F(Figures, ReportsThatCannotBeTakenAreNamedNeverCountedAsMissingSales)
{
    BuildSixDays();
    const FiguresView view = Make(kSixDays, Grouping::Day);
    ASSERT_EQ(view.Problems.size(), 2u);
    EXPECT_EQ(view.Problems[0], "Report 8 of the XRPT list left out: its file is missing.");
    EXPECT_NE(view.Problems[1].find("Report 9 of the XRPT list left out: not a decimal field at byte 5 of "),
              std::string::npos)
        << view.Problems[1];
    // 2 November still has its sound report.
    EXPECT_EQ(view.Periods.Periods[3].Reports, 1);

    // A range without a report says so, and every day is missing.
    const FiguresView empty = Make({{2026, 12, 1}, {2026, 12, 3}}, Grouping::Day);
    EXPECT_TRUE(empty.NoReports());
    EXPECT_EQ(NoReportsText(empty.Request.Range), "No daily report is dated from 2026-12-01 to 2026-12-03.");
    EXPECT_EQ(Lines(PeriodTextTable(empty.Periods)),
              "period\treports\treceipts\tgross\tnet\ttax\tcash\n2026-12-01\tmissing\t\t\t\t\t\n"
              "2026-12-02\tmissing\t\t\t\t\t\n2026-12-03\tmissing\t\t\t\t\t\ntotal\tmissing\t\t\t\t\t\n");
}

TEST_F(Figures, GapsInTheDailyNumbersMarkTheDayOfTheReportAfterThem)
{
    {
        // Readings of the daily totals in the three lists, named as uploads name
        // them: 10 and 11 on 2 November, 14 on the 4th (12 and 13 never came
        // in), then 2 on the 5th (a register that was reset).
        ArchiveBuilder archive(m_home);
        auto add = [&](ReportKind kind, int day, const char* stamp, std::uint32_t number) {
            DailyFixture report;
            report.Day = {2026, 11, day};
            report.Number = number;
            const auto file = m_home / (std::string(InfoOf(kind).Prefix) + "_2611" + stamp + ".hex");
            const auto bytes = test::DailyReportImage(report);
            test::WriteFile(file, std::string(bytes.begin(), bytes.end()));
            archive.List(kind, file);
        };
        add(ReportKind::XRpt, 2, "02_190000", 10);
        add(ReportKind::XRpt, 4, "04_190000", 14);
        add(ReportKind::XRpt, 5, "05_190000", 2);
        add(ReportKind::ClerkRpt, 2, "02_190001", 11);
    }
    const FiguresView view = Make({{2026, 11, 3}, {2026, 11, 5}}, Grouping::Day);
    ASSERT_EQ(view.Gaps.size(), 2u);
    EXPECT_EQ(DailyGapLine(view.Gaps[0]), "XRPT gap: reports 12 to 13 missing between 2026-11-02 and 2026-11-04");
    EXPECT_EQ(DailyGapLine(view.Gaps[1]), "XRPT goes back: report 2 on 2026-11-05 after report 14 on 2026-11-04");
    ASSERT_EQ(view.Periods.Periods.size(), 3u);
    EXPECT_EQ(view.Periods.Periods[0].NumberGaps, 0);
    EXPECT_EQ(view.Periods.Periods[1].NumberGaps, 1);
    EXPECT_EQ(view.Periods.Periods[2].NumberGaps, 1);
    EXPECT_EQ(view.Periods.Total.NumberGaps, 2);
    // A range that ends before the gap's later report lists it, marking no day.
    const FiguresView before = Make({{2026, 11, 1}, {2026, 11, 2}}, Grouping::Week);
    ASSERT_EQ(before.Gaps.size(), 1u);
    EXPECT_EQ(before.Periods.Total.NumberGaps, 0);
    EXPECT_TRUE(Make({{2026, 11, 6}, {2026, 11, 9}}, Grouping::Day).Gaps.empty());
    // The month report's pages count them too.
    FiguresRequest month;
    month.Range = {{2026, 11, 1}, {2026, 11, 30}};
    const auto months = MonthTables(ReadFiguresArchive(m_home / "Data", ArchiveRequestFor(month)), month.Range,
                                    DayRule::LastOfDay);
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].Total.NumberGaps, 2);
    EXPECT_EQ(months[0].Periods[3].NumberGaps, 1) << "4 November";
}

TEST_F(Figures, ReadingsNamedInOneSecondGoByTheirNumbers)
{
    {
        // Run 1's cash report and run 2's daily report were named in the same
        // second; the daily list comes first among the lists.
        ArchiveBuilder archive(m_home);
        auto add = [&](ReportKind kind, const char* stamp, std::uint32_t number) {
            DailyFixture report;
            report.Day = {2026, 11, 2};
            report.Number = number;
            const auto file = m_home / (std::string(InfoOf(kind).Prefix) + "_261102_" + stamp + ".hex");
            const auto bytes = test::DailyReportImage(report);
            test::WriteFile(file, std::string(bytes.begin(), bytes.end()));
            archive.List(kind, file);
        };
        add(ReportKind::XRpt, "190000", 5);
        add(ReportKind::ClerkRpt, "190000", 6);
        add(ReportKind::DrawerRpt, "190001", 7);
        add(ReportKind::XRpt, "190001", 8);
    }
    std::string error;
    const auto reads = DailyReads(m_home / "Data", error);
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[2].Number, 7);
    EXPECT_EQ(reads[3].Number, 8);
    EXPECT_TRUE(FindDailyGaps(reads).empty());
}

TEST_F(Figures, NumbersFollowTheDecimalSeparatorButKeysDoNot)
{
    BuildSixDays();
    ScopedDecimalSeparator comma(',');
    const std::string lines = Lines(PeriodTextTable(Make(kSixDays, Grouping::Month).Periods));
    EXPECT_NE(lines.find("\tnet_16.00\t"), std::string::npos);
    EXPECT_NE(lines.find("total\t6\t36\t987,40\t852,97\t134,43\t951,40\t15,00\t"), std::string::npos) << lines;
}

TEST_F(Figures, ComparedWithThePeriodBeforeAndTheYearBefore)
{
    ArchiveBuilder archive(m_home);
    auto add = [&](ReportDay day, std::uint64_t sales) {
        DailyFixture report;
        report.Day = day;
        report.Rates[0] = 0; // slot 1 at 0 %: net = gross
        report.Sales = {0, sales};
        report.Receipts = 1;
        archive.AddDaily(report);
    };
    add({2026, 11, 2}, 30000);  // Monday
    add({2026, 11, 9}, 10000);  // Monday
    add({2026, 11, 14}, 50000); // Saturday
    add({2026, 10, 5}, 20000);
    add({2025, 11, 20}, 60000);
    archive.Save();
    FiguresRequest request;
    request.Range = {{2026, 11, 1}, {2026, 11, 30}};
    request.Compare = true;
    const FiguresView view = MakeFigures(ReadFiguresArchive(m_home / "Data", ArchiveRequestFor(request)), request);
    ASSERT_TRUE(view.Comparison);
    const FiguresComparison& c = *view.Comparison;
    EXPECT_EQ(c.Previous.Range, (DayRange{{2026, 10, 1}, {2026, 10, 31}}));
    EXPECT_EQ(c.YearBefore.Range, (DayRange{{2025, 11, 1}, {2025, 11, 30}}));
    EXPECT_EQ(c.Previous.Total.Sales.Net, 20000);
    EXPECT_EQ(c.YearBefore.Total.Sales.Net, 60000);
    EXPECT_DOUBLE_EQ(*ChangePercent(view.Periods.Total.Sales.Net, 2, c.Previous.Total.Sales.Net, 2), 350.0);
    EXPECT_NEAR(*ChangePercent(view.Periods.Total.Sales.Net, 2, c.YearBefore.Total.Sales.Net, 2), 50.0, 1e-9);
    EXPECT_FALSE(ChangePercent(5, 2, 0, 2)) << "no change against nothing";
    EXPECT_EQ(c.Weekdays[0].Days, 2);
    EXPECT_DOUBLE_EQ(c.Weekdays[0].Net, 20000.0);
    EXPECT_EQ(c.Weekdays[5].Days, 1);
    EXPECT_EQ(c.Weekdays[1].Days, 0);
    EXPECT_EQ(c.BestWeekday, 5);
}

TEST(FiguresCalendar, WeeksMonthsAndComparedRanges)
{
    struct Week {
        ReportDay Day;
        const char* Key;
    };
    for (const Week& w : std::initializer_list<Week>{{{2026, 11, 3}, "2026-W45"},
                                                     {{2026, 1, 1}, "2026-W01"},  // a Thursday
                                                     {{2027, 1, 1}, "2026-W53"},  // a Friday of 2026's last week
                                                     {{2024, 12, 30}, "2025-W01"}, // a Monday of 2025's first
                                                     {{2021, 1, 3}, "2020-W53"}}) {
        EXPECT_EQ(PeriodKey(w.Day, Grouping::Week), w.Key) << DayKey(w.Day);
    }
    EXPECT_EQ(PeriodKey({2026, 11, 3}, Grouping::Month), "2026-11");
    EXPECT_EQ(DayOfNumber(DayNumber({2000, 2, 29})), (ReportDay{2000, 2, 29}));
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(Weekday({2026, 11, 1}), 6);

    struct Compared {
        DayRange Range;
        DayRange Previous;
        DayRange YearBefore;
    };
    for (const Compared& c : std::initializer_list<Compared>{
             {{{2026, 3, 1}, {2026, 3, 31}}, {{2026, 2, 1}, {2026, 2, 28}}, {{2025, 3, 1}, {2025, 3, 31}}},
             {{{2026, 1, 1}, {2026, 12, 31}}, {{2025, 1, 1}, {2025, 12, 31}}, {{2025, 1, 1}, {2025, 12, 31}}},
             {{{2026, 11, 2}, {2026, 11, 8}}, {{2026, 10, 26}, {2026, 11, 1}}, {{2025, 11, 2}, {2025, 11, 8}}},
             {{{2024, 2, 29}, {2024, 3, 2}}, {{2024, 2, 26}, {2024, 2, 28}}, {{2023, 2, 28}, {2023, 3, 2}}},
         }) {
        EXPECT_EQ(PreviousRange(c.Range), c.Previous) << DayKey(c.Range.Since);
        EXPECT_EQ(YearBeforeRange(c.Range), c.YearBefore) << DayKey(c.Range.Since);
    }
    EXPECT_EQ(PresetRange(RangePreset::ThisWeek, {2026, 11, 4}), (DayRange{{2026, 11, 2}, {2026, 11, 8}}));
    EXPECT_EQ(PresetRange(RangePreset::LastMonth, {2026, 1, 15}), (DayRange{{2025, 12, 1}, {2025, 12, 31}}));
}

TEST_F(Figures, ItemFiguresTakeTheLastReportOfADayAndRankTheItems)
{
    ArchiveBuilder archive(m_home);
    const ReportDay monday{2026, 11, 2};
    const ReportDay tuesday{2026, 11, 3};
    using test::PluSale;
    // Monday's midday report is overtaken by its closing one.
    archive.Add(ReportKind::XPluRpt, monday, test::PluReportImage(monday, 12, {{1, "BREAD", 1, 9000, 900000}}));
    archive.Add(ReportKind::XPluRpt, monday,
                test::PluReportImage(monday, 19, {{1, "BREAD", 1, 2000, 400}, {2, "MILK", 2, 5000, 500}}));
    archive.Add(ReportKind::XPluRpt, tuesday,
                test::PluReportImage(tuesday, 19, {{1, "ROLLS", 1, 1000, 300}, {3, "CHEESE", 2, 500, 1500}}));
    archive.Save();
    FiguresArchive read;
    ReadItemReports(m_home / "Data", {monday, tuesday}, read);
    const ItemFigures items = MakeItemFigures(read, {monday, tuesday}, DayRule::LastOfDay);
    EXPECT_EQ(items.PluReports, 2);
    EXPECT_EQ(Lines(ItemTextTable(items)), "list\trank\tnumber\tname\tquantity\tamount\tshare\n"
                                           "plu_amount\t1\t3\tCHEESE\t0.500\t15.00\t\n"
                                           "plu_amount\t2\t1\tROLLS\t3.000\t7.00\t\n"
                                           "plu_amount\t3\t2\tMILK\t5.000\t5.00\t\n"
                                           "plu_quantity\t1\t2\tMILK\t5.000\t5.00\t\n"
                                           "plu_quantity\t2\t1\tROLLS\t3.000\t7.00\t\n"
                                           "plu_quantity\t3\t3\tCHEESE\t0.500\t15.00\t\n");
    EXPECT_EQ(MakeItemFigures(read, {monday, tuesday}, DayRule::SumAll).TopByAmount.front().Amount, 900000 + 700);
    EXPECT_EQ(MakeItemFigures(read, {monday, tuesday}, DayRule::LastOfDay, 1).TopByAmount.size(), 1u);
}

} // namespace
} // namespace plu
