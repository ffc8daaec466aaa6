// The PLU, department and recycling report views decoding hand-made report files.
#include "items/ItemTableOps.h"
#include "reports/ItemReports.h"
#include "shell/Locale.h"
#include "tests/core/ReportFilesFixture.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace plu {
namespace {

using test::PluBytes;
using test::PutPlu;
using test::ReportBytes;
using test::StatusHead;

class ItemReports : public test::ReportFilesTest {
protected:
    ReportToShow ToShow(const SelectedReport& r) { return {r.Id, r.File}; }

    std::vector<std::string> Row(const CellTable& grid, int r)
    {
        std::vector<std::string> cells;
        for (int c = 1; c < grid.ColCount(); ++c)
            cells.push_back(grid.Cell(c, r));
        return cells;
    }
};

TEST_F(ItemReports, PluReportWithoutStockFillsRows1To3000AndLeavesTheLastGroupsExtraRecords)
{
    // As the register sends it: 429 answers of 7 records of 34 bytes, 3003 records.
    ReportBytes file = StatusHead(2);
    file.At(256 + 429 * 238 - 1, {0});
    PutPlu(file, 1, false, {"MILK", 2, 125, 5901234123457, 1, 2500, 313});
    PutPlu(file, 3000, false, {"LAST", 8, 99, 3000, 0, 1000, 99});
    for (int k = 3001; k <= 3003; ++k) // decoded, they would be PLUs 3001..3003
        PutPlu(file, k, false, {"EXTRA", 9, 1, 1, 1, 1, 1});
    ASSERT_EQ(file.Bytes().size(), 256u + 3003u * 34u);

    EXPECT_EQ(DecodePluReport(file.Bytes(), false).size(), 3000u);
    TEcrStatus status;
    status.Decimals = 3;
    status.PluHasStock = true;
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    const auto report = Report(7, "upXPLU.hex", file.Bytes());
    const ItemShowResult shown = ShowPluReport(ToShow(report), status, grid);
    ASSERT_EQ(shown.Outcome, ItemShowOutcome::Shown) << shown.Error;
    EXPECT_EQ(shown.Label, "7  " + report.File.string());
    EXPECT_EQ(status.Decimals, 2);
    EXPECT_FALSE(status.PluHasStock);
    using R = std::vector<std::string>;
    EXPECT_EQ(Row(grid, 1), (R{"MILK", "2", "1.25", "5901234123457", "1", "0.000", "2.500", "3.13"}));
    EXPECT_EQ(Row(grid, 2), (R{"", "0", "0.00", "0", "0", "0.000", "0.000", "0.00"}));
    EXPECT_EQ(Row(grid, 3000), (R{"LAST", "8", "0.99", "3000", "0", "0.000", "1.000", "0.99"}));
    EXPECT_EQ(grid.Cell(0, 1), ""); // the row number is drawn, never stored
}

TEST_F(ItemReports, PluReportWithStockReadsRecordsOf38Bytes)
{
    ReportBytes file = StatusHead(2, true);
    file.At(256 + 500 * 228 - 1, {0});
    PutPlu(file, 1, true, {"A", 1, 100, 1, 0, 1000, 100});
    PutPlu(file, 2, true, {"BREAD", 3, 250, 456, 0, 3000, 750});
    file.At(256 + 38 + 25, {0x80, 0x00, 0x25, 0x00}); // stock of PLU 2: -2.5
    PutPlu(file, 3000, true, {"END", 1, 5, 9, 0, 0, 0});

    TEcrStatus status;
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    ASSERT_EQ(ShowPluReport(ToShow(Report(1, "stock.hex", file.Bytes())), status, grid).Outcome,
              ItemShowOutcome::Shown);
    EXPECT_TRUE(status.PluHasStock);
    using R = std::vector<std::string>;
    EXPECT_EQ(Row(grid, 2), (R{"BREAD", "3", "2.50", "456", "0", "-2.500", "3.000", "7.50"}));
    EXPECT_EQ(Row(grid, 3000), (R{"END", "1", "0.05", "9", "0", "0.000", "0.000", "0.00"}));
}

TEST_F(ItemReports, ShortPluReportDecodesItsPartialRecordAndLeavesTheRowsItDoesNotReach)
{
    ReportBytes file = StatusHead(2);
    PutPlu(file, 1, false, {"ONE", 1, 100, 1, 0, 1000, 100});
    PutPlu(file, 2, false, {"TWO", 2, 200, 2, 0, 2000, 400});
    // The file ends inside record 2, after its name and department.
    std::vector<std::uint8_t> bytes(file.Bytes().begin(), file.Bytes().begin() + 256 + 34 + 13);

    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    for (int r = 1; r <= 3; ++r)
        grid.SetCell(1, r, "HELD");
    TEcrStatus status;
    ASSERT_EQ(ShowPluReport(ToShow(Report(1, "short.hex", bytes)), status, grid).Outcome, ItemShowOutcome::Shown);
    EXPECT_EQ(grid.Cell(1, 1), "ONE");
    EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"TWO", "2", "0.00", "0", "0", "0.000", "0.000", "0.00"}));
    EXPECT_EQ(grid.Cell(1, 3), "HELD");
    EXPECT_EQ(grid.Cell(2, 3), "");
}

TEST_F(ItemReports, DepartmentReportUsesItsOwnDecimals)
{
    ReportBytes file = StatusHead(3);
    // Department 2 at 256 + 28: "DRINKS", limitation 1, tax 3, flag 0, price 1250,
    // quantity 4.5, total 5626: 1.25, 4.500 and 5.63 at three decimals (12.50 at two).
    file.At(284, {'D', 'R', 'I', 'N', 'K', 'S', ' ', ' ', ' ', ' ', ' ', ' ', 1, 3, 0, 0x00, 0x00, 0x12, 0x50,
                  0x00, 0x00, 0x45, 0x00, 0x00, 0x00, 0x00, 0x56, 0x26});
    file.At(256 + 28 * 7 + 13, {10}); // department 8 has no tax
    TEcrStatus status;
    status.Decimals = 2;
    CellTable grid = MakeItemReportGrid(ReportKind::DepRpt);
    const auto report = Report(4, "upDepRpt.hex", file.Bytes());
    const ItemShowResult shown = ShowDeptReport(ToShow(report), status, grid);
    ASSERT_EQ(shown.Outcome, ItemShowOutcome::Shown) << shown.Error;
    EXPECT_EQ(status.Decimals, 3);
    using R = std::vector<std::string>;
    EXPECT_EQ(Row(grid, 2), (R{"DRINKS", "1", "3", "0", "1.25", "4.500", "5.63"}));
    EXPECT_EQ(Row(grid, 8), (R{"", "0", "", "0", "0.00", "0.000", "0.00"}));
    EXPECT_EQ(shown.Label, "4  " + report.File.string());
}

TEST_F(ItemReports, RecyclingReportReplacesTheRecyclingTable)
{
    ReportBytes file = StatusHead(2);
    file.At(2048 - 1, {0});
    // Slot 1: barcode 00..01, price 0.25, sold 4, returned 2.
    file.At(256 + 12, {0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x25, 0x00, 0x04, 0x00, 0x02});
    std::vector<TRecy> recyTable(kRecyEntries);
    recyTable[0].PluNumber = "7";
    recyTable[1].PackagePrice = "9.99";
    CellTable grid = MakeItemReportGrid(ReportKind::RecyRpt);
    TEcrStatus status;
    ASSERT_EQ(ShowRecyReport(ToShow(Report(1, "RecyRpt.hex", file.Bytes())), status, recyTable, grid).Outcome,
              ItemShowOutcome::Shown);
    EXPECT_EQ(recyTable[0], (TRecy{"1", "0.25", "1", 4, 1.0, 2, 0.5}));
    EXPECT_EQ(recyTable[1], (TRecy{"2", "0.00", "0", 0, 0.0, 0, 0.0}));
    EXPECT_EQ(recyTable[49].PluNumber, "50");
    std::vector<std::string> row;
    for (int c = 0; c < grid.ColCount(); ++c)
        row.push_back(grid.Cell(c, 1));
    EXPECT_EQ(row, (std::vector<std::string>{"1", "0.25", "1", "4", "1.00", "2", "0.50"}));
}

TEST_F(ItemReports, NothingChangesForAnEmptyFileOrAStatusThatIsNoNumber)
{
    ReportBytes bad = StatusHead(2);
    bad.At(7, {0x1A}); // rate slot 2 holds a hexadecimal letter
    const auto empty = Empty(3);
    const auto broken = Report(4, "broken.hex", bad.Bytes());
    for (const auto& [report, outcome] : {std::pair{empty, ItemShowOutcome::EmptyFile},
                                          std::pair{broken, ItemShowOutcome::Failed}}) {
        TEcrStatus status;
        status.Decimals = 5;
        CellTable plu = MakeItemReportGrid(ReportKind::XPluRpt);
        CellTable dept = MakeItemReportGrid(ReportKind::DepRpt);
        CellTable recyGrid = MakeItemReportGrid(ReportKind::RecyRpt);
        std::vector<TRecy> recy(kRecyEntries);
        plu.SetCell(1, 1, "HELD");
        dept.SetCell(1, 1, "HELD");
        recy[0].PluNumber = "HELD";
        const auto p = ShowPluReport(ToShow(report), status, plu);
        const auto d = ShowDeptReport(ToShow(report), status, dept);
        const auto r = ShowRecyReport(ToShow(report), status, recy, recyGrid);
        for (const auto* result : {&p, &d, &r})
            EXPECT_EQ(result->Outcome, outcome) << report.File;
        EXPECT_EQ(status.Decimals, 5);
        EXPECT_EQ(plu.Cell(1, 1), "HELD");
        EXPECT_EQ(dept.Cell(1, 1), "HELD");
        EXPECT_EQ(recy[0].PluNumber, "HELD");
        EXPECT_EQ(recyGrid.Cell(0, 1), "");
        // The PLU and recycling views name the file before reading it, the
        // department view only a file that is not empty.
        EXPECT_TRUE(p.Label && r.Label);
        EXPECT_EQ(d.Label.has_value(), outcome == ItemShowOutcome::Failed);
    }
    TEcrStatus status;
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    EXPECT_EQ(ShowPluReport(ToShow(broken), status, grid).Error, "not a decimal field at byte 7 of " + broken.File.string());
}

TEST_F(ItemReports, AFifoInThePlaceOfAReportIsRefusedNotWaitedOn)
{
    const auto fifo = m_dir / "fifo.hex";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TEcrStatus status;
    CellTable grid = MakeItemReportGrid(ReportKind::XPluRpt);
    const ItemShowResult shown = ShowPluReport({1, fifo}, status, grid);
    EXPECT_EQ(shown.Outcome, ItemShowOutcome::Failed);
    EXPECT_EQ(shown.Error, fifo.string() + ": not a regular file");
}

} // namespace
} // namespace plu
