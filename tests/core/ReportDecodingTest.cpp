#include "reports/DecodeField.h"
#include "reports/ReportDecoding.h"
#include "reports/ReportImage.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace plu {
namespace {

using test::ReportBytes;
using Bytes = std::vector<std::uint8_t>;
using Part = FieldDateTime::Part;

FieldDateTime When(Part has, int y, int mo, int d, int h, int mi, int s) { return {has, y, mo, d, h, mi, s}; }

TEST(DecodeField, EveryTypeCode)
{
    const struct {
        int type;
        Bytes field;
        int decimals;
        FieldValue expected;
    } cases[] = {
        {0, {0x00, 0x0F, 0xF1}, 0, std::string("001")}, // 000FF1 -> FF1 -> 001
        {0, {0x00, 0x00}, 0, std::string()},
        {0, {0x01, 0x2F}, 0, std::string("12F")},      // only a leading run of F turns to 0
        {1, {0x00, 0x0F, 0xF1}, 0, std::string("000FF1")},
        {1, {0xab}, 0, std::string("AB")},
        {2, {0xFF, 0xFE}, 0, -2.0},
        {2, {0x01, 0x2C}, 2, 3.0},
        {2, {0x80}, 1, -12.8},
        {2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, -1.0},
        {2, {0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, std::monostate{}}, // more than 8 bytes
        {2, {}, 0, std::monostate{}},
        {3, {'A', 'B', 0x00, 'C'}, 0, std::string("AB")},
        {3, {0xE4, 'x'}, 0, std::string("\xE4x")},
        {4, {0x24, 0x03, 0x15, 0x13, 0x05, 0x59}, 0, When(Part::DateAndTime, 2024, 3, 15, 13, 5, 59)},
        {7, {0x15, 0x03, 0x24, 0x13, 0x05, 0x59}, 0, When(Part::DateAndTime, 2024, 3, 15, 13, 5, 59)},
        {4, {0x24, 0x03, 0x15, 0x24, 0x00, 0x00}, 0, std::monostate{}}, // hour 24
        {4, {0x24, 0x03, 0x15, 0x13}, 0, std::monostate{}},             // too short
        {5, {0x24, 0x02, 0x29}, 0, When(Part::Date, 2024, 2, 29, 0, 0, 0)},
        {5, {0x23, 0x02, 0x29}, 0, std::monostate{}},                   // no 29 February in 2023
        {5, {0x24, 0x0A, 0x01}, 0, std::monostate{}},                   // hexadecimal letter
        {8, {0x15, 0x13, 0x24}, 0, std::monostate{}},                   // month 13
        {8, {0x31, 0x12, 0x99}, 0, When(Part::Date, 2099, 12, 31, 0, 0, 0)},
        {6, {0x13, 0x05}, 0, When(Part::Time, 0, 0, 0, 13, 5, 0)},
        {6, {0x13, 0x05, 0x59}, 0, When(Part::Time, 0, 0, 0, 13, 5, 59)},
        {6, {0x13, 0x60}, 0, std::monostate{}},
        {9, {0x01}, 0, std::monostate{}},                               // unknown code
    };
    for (const auto& c : cases) {
        // The field sits behind two bytes that must not be read.
        Bytes bytes{0x99, 0x99};
        bytes.insert(bytes.end(), c.field.begin(), c.field.end());
        EXPECT_EQ(DecodeField(c.type, bytes, 2, c.field.size(), c.decimals), c.expected)
            << "type " << c.type << ", " << c.field.size() << " bytes";
    }
    // A field running past the end is empty, not read beyond it.
    const Bytes three{0x12, 0x34, 0x56};
    EXPECT_TRUE(IsEmpty(DecodeField(1, three, 2, 2, 0)));
    EXPECT_TRUE(IsEmpty(DecodeField(1, three, 4, 0, 0)));
    EXPECT_EQ(DecodeField(1, three, 3, 0, 0), FieldValue(std::string()));
}

TEST(ReportDecoding, ZeroImageDecodesToZeros)
{
    TXZRptRec report;
    report.NetSales = 99; // must be replaced
    std::size_t bad = 0;
    ASSERT_TRUE(ParseXZReport(Bytes(512, 0), report, bad));
    EXPECT_EQ(report.Status.DateText, "00-00-2000");
    EXPECT_EQ(report.Status.TimeText, "00:00:00");
    EXPECT_EQ(report.NetSales, 0);
    EXPECT_EQ(report.CashInDrawer, 0);
    EXPECT_EQ(report.FiscalReceipts, 0);
    EXPECT_EQ(report.TotalNet, 0);
    EXPECT_EQ(report.TotalTax, 0);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(report.TaxSales[i], 0);
        EXPECT_EQ(report.TaxAmount[i], 0);
    }
    for (const auto& clerk : report.Clerks) {
        EXPECT_EQ(clerk.Count, 0);
        EXPECT_EQ(clerk.Amount, 0);
    }
}

TEST(ReportDecoding, TaxIsTheRateShareOfGrossSalesRoundedHalfToEven)
{
    ReportBytes image;
    image.At(0, {0x02})
        .At(37, {9})
        .At(5, {0x19, 0x00})                      // slot 1: 19.00 %
        .At(7, {0x60, 0x00})                      // slot 2: 60.00 %, tax = 3/8 of the sales
        .At(9, {0x60, 0x00})                      // slot 3: 60.00 %
        .At(437, {0x00, 0x00, 0x00, 0x50, 0x00})  // tax-free 50.00
        .At(442, {0x00, 0x00, 0x01, 0x19, 0x00})  // 119.00
        .At(447, {0x00, 0x00, 0x00, 0x00, 0x36})  // 0.36: tax 0.135, a half, to 0.14
        .At(452, {0x00, 0x00, 0x00, 0x00, 0x12}); // 0.12: tax 0.045, a half, to 0.04
    TXZRptRec report;
    std::size_t bad = 0;
    ASSERT_TRUE(ParseXZReport(image.Bytes(), report, bad));
    EXPECT_DOUBLE_EQ(report.TaxAmount[1], 19.00);
    EXPECT_DOUBLE_EQ(report.TaxNet[1], 100.00);
    EXPECT_DOUBLE_EQ(report.TaxAmount[2], 0.14);
    EXPECT_DOUBLE_EQ(report.TaxNet[2], 0.22);
    EXPECT_DOUBLE_EQ(report.TaxAmount[3], 0.04);
    EXPECT_DOUBLE_EQ(report.TaxAmount[0], 0);
    EXPECT_DOUBLE_EQ(report.TaxNet[0], 50.00);
    EXPECT_DOUBLE_EQ(report.TotalTax, 19.18);
    EXPECT_DOUBLE_EQ(report.TotalNet, 50.00 + 100.00 + 0.22 + 0.08);
}

TEST(ReportDecoding, PairAmountsAreHundredthsClerkAmountsFollowDecimals)
{
    ReportBytes image;
    image.At(0, {0x03})                                         // 3 decimals
        .At(266, {0x00, 0x12, 0x00, 0x00, 0x01, 0x23, 0x45})    // Pair1
        .At(313, {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99})    // Pair7
        .At(280, {0x00, 0x00, 0x01, 0x23, 0x45})                // NetSales
        .At(320, {0x12, 0x34})                                  // Counter1
        .At(409, {0x34, 0x12, 0x00, 0x00, 0x01, 0x23, 0x45})    // clerk A
        .At(430, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01})    // clerk D
        .At(482, {0x00, 0x07});
    TXZRptRec report;
    std::size_t bad = 0;
    ASSERT_TRUE(ParseXZReport(image.Bytes(), report, bad));
    EXPECT_EQ(report.Pair1.Count, 12);
    EXPECT_DOUBLE_EQ(report.Pair1.Amount, 123.45);
    EXPECT_EQ(report.Pair7.Count, 9999);
    EXPECT_DOUBLE_EQ(report.Pair7.Amount, 99999999.99);
    EXPECT_DOUBLE_EQ(report.NetSales, 12.345);
    EXPECT_EQ(report.Counter1, 1234);
    EXPECT_EQ(report.Clerks[0].Count, 4660); // binary, low byte first: not 1234
    EXPECT_DOUBLE_EQ(report.Clerks[0].Amount, 12.345);
    EXPECT_EQ(report.Clerks[3].Count, 65535);
    EXPECT_DOUBLE_EQ(report.Clerks[3].Amount, 0.001);
    EXPECT_EQ(report.FiscalReceipts, 7);

    CountAmount pair;
    ASSERT_TRUE(ParseCountAmount(image.Bytes(), 266, pair, bad));
    EXPECT_EQ(pair.Count, 12);
    EXPECT_DOUBLE_EQ(pair.Amount, 123.45);
    EXPECT_FALSE(ParseCountAmount(image.Bytes(), 510, pair, bad)); // runs past the end
}

TEST(ReportDecoding, HexadecimalLetterNamesItsByte)
{
    const struct {
        std::size_t offset;
        std::uint8_t value;
        bool fails;
    } cases[] = {
        {7, 0x1A, true},    // a status rate
        {48, 0xB0, true},   // the report number
        {284, 0x0C, true},  // NetSales, last byte
        {266, 0xF0, true},  // a pair's count
        {483, 0x0E, true},  // FiscalReceipts
        {409, 0xFF, false}, // a clerk count is binary
        {330, 0xAB, false}, // not read
        {40, 0x1F, false},  // the date is shown as hex digits, not converted
        {500, 0xEE, false}, // beyond the block
    };
    for (const auto& c : cases) {
        ReportBytes image;
        image.At(c.offset, {c.value});
        TXZRptRec report;
        std::size_t bad = 0;
        EXPECT_EQ(ParseXZReport(image.Bytes(), report, bad), !c.fails) << c.offset;
        if (c.fails) {
            EXPECT_EQ(bad, c.offset);
            EXPECT_EQ(NotDecimalFieldText(bad, "/home/u/duFile/20240315/XRpt_240315_130559.hex"),
                      "not a decimal field at byte " + std::to_string(c.offset) +
                          " of /home/u/duFile/20240315/XRpt_240315_130559.hex");
        }
    }
    // The first bad byte in reading order is named, even when an earlier
    // offset of the status comes later in the file.
    ReportBytes two;
    two.At(300, {0xA0}).At(46, {0x0A});
    TXZRptRec report;
    std::size_t bad = 0;
    EXPECT_FALSE(ParseXZReport(two.Bytes(), report, bad));
    EXPECT_EQ(bad, 46u);
}

TEST(ReportDecoding, ShortFileReadsAsZeroFilled)
{
    const auto dir = std::filesystem::temp_directory_path() / ("plum-report-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // 300 bytes: the status and the first totals; the rest of the block is missing.
    ReportBytes head(300);
    head.At(0, {0x02}).At(256, {0x00, 0x00, 0x00, 0x12, 0x34}).At(46, {0x00, 0x00, 0x42});
    const auto& bytes = head.Bytes();
    test::WriteFile(dir / "short.hex", std::string(bytes.begin(), bytes.end()));
    test::WriteFile(dir / "empty.hex", "");
    test::WriteFile(dir / "long.hex", std::string(9000, '\x11'));

    ReportImage image;
    std::string error;
    ASSERT_TRUE(ReadReportImage(dir / "short.hex", image, error)) << error;
    EXPECT_EQ(image.Length, 300u);
    EXPECT_EQ(image.Bytes.size(), kReportBufferSize);
    TXZRptRec report;
    std::size_t bad = 0;
    ASSERT_TRUE(ParseXZReport(image.Bytes, report, bad));
    EXPECT_DOUBLE_EQ(report.Total1, 12.34);
    EXPECT_EQ(report.Status.ReportNumber, 42);
    EXPECT_EQ(report.FiscalReceipts, 0);
    // Even an image shorter than the layout itself.
    ASSERT_TRUE(ParseXZReport(std::span(bytes.data(), 261), report, bad));
    EXPECT_DOUBLE_EQ(report.Total1, 12.34);

    ASSERT_TRUE(ReadReportImage(dir / "empty.hex", image, error));
    EXPECT_EQ(image.Length, 0u);
    ASSERT_TRUE(ReadReportImage(dir / "long.hex", image, error));
    EXPECT_EQ(image.Length, kReportBufferSize);

    image.Length = 77;
    EXPECT_FALSE(ReadReportImage(dir / "missing.hex", image, error));
    EXPECT_NE(error.find("missing.hex"), std::string::npos);
    EXPECT_EQ(image.Length, 77u); // left as it was
    EXPECT_FALSE(ReadReportImage(dir, image, error)); // a directory
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace plu
