#include "reports/PageLines.h"
#include "reports/PagePlacement.h"
#include "reports/ReceiptText.h"
#include "reports/ReportDecoding.h"
#include "reports/ReportPages.h"
#include "shell/Locale.h"
#include "tests/core/ReportBytes.h"

#include <gtest/gtest.h>

namespace plu {
namespace {

using test::ReportBytes;
using Lines = std::vector<std::string>;

TXZRptRec Decode(const ReportBytes& image)
{
    TXZRptRec report;
    std::size_t bad = 0;
    EXPECT_TRUE(ParseXZReport(image.Bytes(), report, bad)) << bad;
    return report;
}

Lines Receipt(PageKind kind, const ReportBytes& image, PageMedium medium, const Texts& texts = {})
{
    return ReceiptLines(LayOutReportPage(kind, Decode(image), medium, texts));
}

// The left parts of the rate, net and tax lines, in page order.
Lines TaxLabels(const Lines& lines)
{
    Lines labels;
    for (const auto& line : lines) {
        if ((line.starts_with("TAX ") && !line.starts_with("TAX TOTAL")) || line.starts_with("NO TAX") || line.starts_with("TOTTAX") ||
            line.starts_with("NOTAX TOT"))
            labels.push_back(line.substr(0, line.find("  ")));
    }
    return labels;
}

TEST(ReportPages, DailyPageShowsTheSlotsWhoseOwnGroupIsInUse)
{
    // Tax-free group E; B and G not in use.
    const Lines screen = Receipt(PageKind::Daily, test::SampleDailyReport(), PageMedium::Screen);
    const Lines expected = {
        "15-03-2024                          000123",
        "              # NON-FISCAL #",
        "",
        "",
        "                 REPORT X",
        "------------------------------------------",
        "TAX A                               19.00%",
        "TAX C                                7.00%",
        "TAX D                               10.00%",
        "TAX F                                5.50%",
        "TAX H                               20.00%",
        "TAX I                               25.00%",
        "E                                NOTAX TOT",
        "------------------------------------------",
        "NO TAXA                            *100.00",
        "NO TAXC                             *10.00",
        "NO TAXD                              *0.00",
        "NO TAXF                              *0.00",
        "NO TAXH                              *0.00",
        "NO TAXI                              *0.00",
        "NOTAX TOT E                         *50.00",
        "TOTTAX A                            *19.00",
        "TOTTAX C                             *0.70",
        "TOTTAX D                             *0.00",
        "TOTTAX E                             *0.00",
        "TOTTAX G                             *0.00",
        "TOTTAX H                             *0.00",
        "TAX TOTAL                           *19.70",
        "NET SL                             *179.70",
        "FIS RECEIPT                           0007",
        "              # NON-FISCAL #",
        "",
        "B                                 13:05:59",
    };
    EXPECT_EQ(screen, expected);

    // Paper labels the rate and net lines with the slot's own letter.
    Lines paper = expected;
    paper[9] = "TAX E                                5.50%";
    paper[10] = "TAX G                               20.00%";
    paper[11] = "TAX H                               25.00%";
    paper[17] = "NO TAXE                              *0.00";
    paper[18] = "NO TAXG                              *0.00";
    paper[19] = "NO TAXH                              *0.00";
    EXPECT_EQ(Receipt(PageKind::Daily, test::SampleDailyReport(), PageMedium::Paper), paper);
}

TEST(ReportPages, DailyPageForTaxFreeGroupsAAndI)
{
    // Tax-free A: slot i is group i + 1. Group D (slot 3) not in use.
    ReportBytes a = test::SampleHead();
    a.At(37, {1}).At(9, {0x99, 0x99});
    EXPECT_EQ(TaxLabels(Receipt(PageKind::Daily, a, PageMedium::Screen)),
              (Lines{"TAX B", "TAX C", "TAX E", "TAX F", "TAX G", "TAX H", "TAX I",                //
                     "NO TAXB", "NO TAXC", "NO TAXE", "NO TAXF", "NO TAXG", "NO TAXH", "NO TAXI",  //
                     "NOTAX TOT A",                                                              //
                     "TOTTAX A", "TOTTAX B", "TOTTAX D", "TOTTAX E", "TOTTAX F", "TOTTAX G", "TOTTAX H"}));
    EXPECT_EQ(TaxLabels(Receipt(PageKind::Daily, a, PageMedium::Paper)),
              (Lines{"TAX A", "TAX B", "TAX D", "TAX E", "TAX F", "TAX G", "TAX H",                //
                     "NO TAXA", "NO TAXB", "NO TAXD", "NO TAXE", "NO TAXF", "NO TAXG", "NO TAXH",  //
                     "NOTAX TOT A",                                                              //
                     "TOTTAX A", "TOTTAX B", "TOTTAX D", "TOTTAX E", "TOTTAX F", "TOTTAX G", "TOTTAX H"}));

    // Tax-free I: slot i is group i. C (slot 3) and H (slot 8) not in use; the
    // tax-free total is printed on paper as on screen.
    ReportBytes i = test::SampleHead();
    i.At(37, {9}).At(9, {0x99, 0x99}).At(19, {0x99, 0x99}).At(437, {0x00, 0x00, 0x00, 0x12, 0x34});
    const Lines labels = {"TAX A", "TAX B", "TAX D", "TAX E", "TAX F", "TAX G",              //
                          "NO TAXA", "NO TAXB", "NO TAXD", "NO TAXE", "NO TAXF", "NO TAXG",  //
                          "NOTAX TOT I",                                                   //
                          "TOTTAX A", "TOTTAX B", "TOTTAX D", "TOTTAX E", "TOTTAX F", "TOTTAX G"};
    for (PageMedium medium : {PageMedium::Screen, PageMedium::Paper}) {
        const Lines lines = Receipt(PageKind::Daily, i, medium);
        EXPECT_EQ(TaxLabels(lines), labels);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "NOTAX TOT I                         *12.34"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "I                                NOTAX TOT"), lines.end());
    }
}

TEST(ReportPages, CashierPageOnScreenAndPaper)
{
    const Lines screen = {
        "15-03-2024                          000123",
        "              # NON-FISCAL #",
        "",
        "",
        "               CLERK REPORT",
        "------------------------------------------",
        "#A                                 *123.45",
        "                                         5",
        "",
        "#B                                   *0.10",
        "                                      4660",
        "",
        "#C                                   *0.00",
        "                                         0",
        "",
        "#D                                *1000.00",
        "                                         1",
        "",
        "",
        "              # NON-FISCAL #",
        "",
        "B                                 13:05:59",
    };
    const Lines paper = {
        "15-03-2024                          000123",
        "              # NON-FISCAL #",
        "",
        "",
        "               CLERK REPORT",
        "------------------------------------------",
        "#A                                 *123.45",
        "                                      0005",
        "#B                                   *0.10",
        "                                      4660",
        "#C                                   *0.00",
        "                                      0000",
        "#D                                *1000.00",
        "                                      0001",
        "",
        "              # NON-FISCAL #",
        "",
        "B                                 13:05:59",
    };
    EXPECT_EQ(Receipt(PageKind::Cashier, test::SampleDailyReport(), PageMedium::Screen), screen);
    EXPECT_EQ(Receipt(PageKind::Cashier, test::SampleDailyReport(), PageMedium::Paper), paper);
}

TEST(ReportPages, CashPageTakesScreenWordsFromTheTextsAndPaperWordsFixed)
{
    ScopedDecimalSeparator comma(',');
    Texts german;
    german.sCashRpt = "KASSENBESTAND";
    german.sCashID = "BAR";
    german.sNonFiscal = "# NICHT FISKAL #";
    const Lines screen = {
        "15-03-2024                          000123",
        "             # NICHT FISKAL #",
        "",
        "",
        "              KASSENBESTAND",
        "",
        "BAR                               *1234,56",
        "",
        "             # NICHT FISKAL #",
        "",
        "B                                 13:05:59",
    };
    const Lines paper = {
        "15-03-2024                          000123",
        "              # NON-FISCAL #",
        "",
        "",
        "          CASH IN DRAWER REPORT",
        "",
        "CSH ID                            *1234,56",
        "",
        "              # NON-FISCAL #",
        "",
        "B                                 13:05:59",
    };
    EXPECT_EQ(Receipt(PageKind::Cash, test::SampleDailyReport(), PageMedium::Screen, german), screen);
    EXPECT_EQ(Receipt(PageKind::Cash, test::SampleDailyReport(), PageMedium::Paper, german), paper);
    // The daily page's rates and amounts take the separator too.
    const Lines daily = Receipt(PageKind::Daily, test::SampleDailyReport(), PageMedium::Screen);
    EXPECT_EQ(daily[6], "TAX A                               19,00%");
    EXPECT_EQ(daily[14], "NO TAXA                            *100,00");
}

TEST(ReportPages, BuildNamesTheBadByteAndFile)
{
    ReportImage image;
    image.File = "/tmp/XRpt_240315_130559.hex";
    image.Bytes[442] = 0x1C;
    PageLayout page;
    page.NextLine();
    std::string error;
    EXPECT_FALSE(BuildReportPage(PageKind::Daily, image, PageMedium::Screen, Texts{}, page, error));
    EXPECT_EQ(error, "not a decimal field at byte 442 of /tmp/XRpt_240315_130559.hex");
    EXPECT_EQ(page.Steps.size(), 1u); // left as it was

    image.Bytes[442] = 0x12;
    TXZRptRec report;
    ASSERT_TRUE(BuildReportPage(PageKind::Cash, image, PageMedium::Screen, Texts{}, page, error, &report));
    EXPECT_DOUBLE_EQ(report.TaxSales[1], 1200000000.0); // 12 00 00 00 00 at 0 decimals
    EXPECT_EQ(ReceiptLines(page).size(), 11u);
}

// Every character 6 pixels wide; 9 point lines 10 high, 12 point 14.
class FixedMeasure : public TextMeasure {
public:
    int LineHeight(const std::string&, const PageFont& font) override { return font.PointSize == 12 ? 14 : 10; }
    int TextWidth(const std::string& text, const PageFont&) override { return 6 * static_cast<int>(text.size()); }
};

TEST(PageLines, ScreenLinesFollowEachOther)
{
    PageLines lines = PageLines::Screen();
    EXPECT_EQ(lines.NextLine(13), (LineRect{18, 24, 262, 37}));
    EXPECT_EQ(lines.NextLine(20), (LineRect{18, 37, 262, 57}));
}

TEST(PageLines, PrintBreaksAfter80LinesThenEvery81IntoTwoColumnsPerPage)
{
    const double scale = 600.0 / 96.0; // 6.25
    PageLines lines = PageLines::Paper(scale);
    std::vector<LineRect> rects;
    std::vector<int> pages, columns;
    for (int n = 0; n < 81 + 81 + 81 + 2; ++n) {
        rects.push_back(lines.NextPrintLine(50));
        pages.push_back(lines.Page());
        columns.push_back(lines.Column());
    }
    // Column 1 of page 1: lines 1..80, 18..272 scaled (112.5 rounds to even).
    EXPECT_EQ(rects[0], (LineRect{112, 24, 1700, 74}));
    EXPECT_EQ(rects[79], (LineRect{112, 24 + 79 * 50, 1700, 24 + 80 * 50}));
    EXPECT_EQ(columns[79], 1);
    // Line 81 opens column 2 at top 74, 318..562.
    EXPECT_EQ(rects[80], (LineRect{1988, 74, 3512, 124}));
    EXPECT_EQ(columns[80], 2);
    EXPECT_EQ(pages[80], 0);
    // Column 2 holds 81 lines: 81..161; line 162 starts page 2 at 18..262.
    EXPECT_EQ(rects[160], (LineRect{1988, 74 + 80 * 50, 3512, 74 + 81 * 50}));
    EXPECT_EQ(pages[160], 0);
    EXPECT_EQ(rects[161], (LineRect{112, 74, 1638, 124}));
    EXPECT_EQ(pages[161], 1);
    EXPECT_EQ(columns[161], 1);
    // Page 2's first column also holds 81 lines.
    EXPECT_EQ(columns[241], 1);
    EXPECT_EQ(rects[242], (LineRect{1988, 74, 3512, 124}));
    EXPECT_EQ(columns[242], 2);
    EXPECT_EQ(pages[242], 1);
}

TEST(PagePlacement, TextsGoIntoTheirLineRectangles)
{
    FixedMeasure measure;
    const PageLayout layout = LayOutDailyPage(Decode(test::SampleDailyReport()), PageMedium::Screen, Texts{});
    const PlacedPage placed = PlacePage(layout, PageLines::Screen(), measure);
    ASSERT_GE(placed.Texts.size(), 6u);
    EXPECT_EQ(placed.PageCount, 1);
    // Line 1: the date at the margin; the number right-aligned in what is left.
    EXPECT_EQ(placed.Texts[0].Text, "15-03-2024");
    EXPECT_EQ(placed.Texts[0].Rect, (LineRect{18, 24, 262, 34}));
    EXPECT_EQ(placed.Texts[0].Align, TextAlign::Left);
    EXPECT_EQ(placed.Texts[1].Rect, (LineRect{18 + 60, 24, 262, 34}));
    EXPECT_EQ(placed.Texts[1].Align, TextAlign::Right);
    // The title line (after two blanks) takes the 12 point height; the rule follows below it.
    EXPECT_EQ(placed.Texts[3].Text, "REPORT X");
    EXPECT_EQ(placed.Texts[3].Rect, (LineRect{18, 64, 262, 78}));
    EXPECT_EQ(placed.Texts[3].Font, (PageFont{12, true}));
    EXPECT_EQ(placed.Texts[4].Rect, (LineRect{18, 78, 262, 88}));
    EXPECT_EQ(placed.Texts[4].Font, (PageFont{9, false}));

    // A long layout on paper runs into the second column and the next page.
    PageLayout longLayout;
    for (int n = 1; n <= 170; ++n) {
        longLayout.NextLine();
        longLayout.Left("L" + std::to_string(n));
    }
    const PlacedPage printed = PlacePage(longLayout, PageLines::Paper(1.0), measure);
    EXPECT_EQ(printed.PageCount, 2);
    EXPECT_EQ(printed.Texts[80].Rect.Left, 318);
    EXPECT_EQ(printed.Texts[161].Page, 1);
    EXPECT_EQ(printed.Texts[161].Rect, (LineRect{18, 74, 262, 84}));
}

} // namespace
} // namespace plu
