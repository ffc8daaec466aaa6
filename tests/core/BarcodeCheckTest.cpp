#include "items/BarcodeCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace plu {
namespace {

TEST(BarcodeCheck, CheckDigitsOfTheThreeForms)
{
    struct Case {
        const char* barcode;
        const char* symbology; // nullptr: right, or not checked
        int found;
        int expected;
    };
    const Case cases[] = {
        {"5901234123457", nullptr, 0, 0},       // EAN-13, right
        {"4006381333931", nullptr, 0, 0},
        {"5901234123450", "EAN-13", 0, 7},      // EAN-13, wrong
        {"5900000000013", "EAN-13", 3, 5},
        {"0000000000000", nullptr, 0, 0},       // a check digit of 0 is right
        {"96385074", nullptr, 0, 0},            // EAN-8, right
        {"73513537", nullptr, 0, 0},
        {"96385071", "EAN-8", 1, 4},            // EAN-8, wrong
        {"036000291452", nullptr, 0, 0},        // UPC-A, right
        {"036000291453", "UPC-A", 3, 2},        // UPC-A, wrong
        {"0036000291452", nullptr, 0, 0},       // UPC-A as EAN-13 keeps its check digit
        {"1234567", nullptr, 0, 0},             // other lengths are not checked
        {"123456789012345", nullptr, 0, 0},
        {"12345678901", nullptr, 0, 0},
        {"59012341234A7", nullptr, 0, 0},       // nor texts that are not all digits
        {"", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barcode);
        const auto wrong = WrongCheckDigit(c.barcode);
        if (c.symbology == nullptr) {
            EXPECT_FALSE(wrong.has_value());
            continue;
        }
        ASSERT_TRUE(wrong.has_value());
        EXPECT_EQ(std::string(wrong->Symbology), c.symbology);
        EXPECT_EQ(wrong->Found, c.found);
        EXPECT_EQ(wrong->Expected, c.expected);
    }
}

} // namespace
} // namespace plu
