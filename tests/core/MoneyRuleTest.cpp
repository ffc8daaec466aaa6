// One rule for a price: the grid's commit, items import, items check, the
// download preview and the download judge the same money text alike, and a
// price is sent as written or refused with its item and field named - never
// rounded or cut on the way. The download runs against the simulated register.
#include "TransferFixture.h"

#include "items/ItemColumns.h"
#include "items/ItemCsv.h"
#include "items/ItemFiles.h"
#include "items/ItemTableOps.h"
#include "items/MoneyRule.h"
#include "shell/CodePage.h"
#include "shell/CsvWriter.h"
#include "shell/LanguageFile.h"
#include "shell/Locale.h"
#include "tests/core/TestFiles.h"
#include "transfer/DownloadPreview.h"
#include "transfer/ItemSetProblems.h"
#include "transfer/TransferCommands.h"

#include <algorithm>

namespace plu::test {
namespace {

// Text with "." standing for the decimal separator in force.
std::string L(std::string text)
{
    std::replace(text.begin(), text.end(), '.', DecimalSeparator());
    return text;
}

std::vector<std::string> Lines(const std::vector<ItemProblem>& problems)
{
    std::vector<std::string> lines;
    for (const ItemProblem& problem : problems)
        lines.push_back(problem.Text);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MoneyRuleTest : public TransferFixture {
protected:
    // PLU 7 in the register: "ITEM", price 5.00; the tables agree but for the price.
    void Seed(const std::string& price)
    {
        ClearItemTables(Tables);
        Sim.WithState([](sim::RegisterState& s) {
            sim::SetPlu(s, 7, {"ITEM", 1, 500, 0});
            return 0;
        });
        Tables.Plu.SetCell(1, 7, "ITEM");
        Tables.Plu.SetCell(3, 7, price);
        Sim.ClearReceived();
        Ui.Messages.clear();
        Ui.Statuses.clear();
    }
    std::vector<std::uint8_t> RegisterPrice(int plu)
    {
        return Sim.WithState([plu](sim::RegisterState& s) {
            auto record = sim::PluRecord(s, plu);
            return std::vector<std::uint8_t>(record.begin() + 13, record.begin() + 17);
        });
    }
};

TEST_F(MoneyRuleTest, EveryPathJudgesAPriceAlike)
{
    struct Case {
        const char* Price;       // "." for the decimal separator
        MoneyFit Fit;
        const char* GridReason;  // why the grid and the import refuse it
        const char* SendReason;  // why check and download refuse it
        std::vector<std::uint8_t> Sent;
    };
    const Case cases[] = {
        {"12.34", MoneyFit::Fits, nullptr, nullptr, {0x00, 0x00, 0x12, 0x34}},
        {"999999.99", MoneyFit::Fits, nullptr, nullptr, {0x99, 0x99, 0x99, 0x99}},
        {"-1.00", MoneyFit::Negative, nullptr, nullptr, {0xFF, 0x00, 0x00, 0x00}},
        {"0.001", MoneyFit::TooManyDecimals, "needs 3 decimals, more than a price keeps (2)",
         "needs 3 decimals, more than a price keeps (2)", {}},
        {"1.005", MoneyFit::TooManyDecimals, "needs 3 decimals, more than a price keeps (2)",
         "needs 3 decimals, more than a price keeps (2)", {}},
        {"-0.001", MoneyFit::TooManyDecimals, "needs 3 decimals, more than a price keeps (2)",
         "needs 3 decimals, more than a price keeps (2)", {}},
        {"10000000", MoneyFit::TooManyDigits, "is above 999999.99",
         "does not fit the register's price field (at most 999999.99)", {}},
    };
    const CodePage codes;
    for (char separator : {'.', ','}) {
        ScopedDecimalSeparator scoped(separator);
        for (const Case& c : cases) {
            const std::string price = L(c.Price);
            SCOPED_TRACE(price);
            const bool sent = c.GridReason == nullptr;
            EXPECT_EQ(FitMoney(price), c.Fit);

            // The grid's commit.
            EXPECT_EQ(CommittedText(GridKind::Plu, 3, price).has_value(), sent);

            // items import: refused with line and column, the set unchanged.
            ItemTables imported;
            ClearItemTables(imported);
            const std::string csv = "no" + std::string(1, ListSeparator()) + "price\r\n7" +
                                    std::string(1, ListSeparator()) + price + "\r\n";
            const CsvImportResult result = ImportCsv(GridKind::Plu, csv, codes, imported);
            if (sent) {
                EXPECT_TRUE(result.Errors.empty());
                EXPECT_EQ(imported.Plu.Cell(3, 7), price);
            } else {
                ASSERT_EQ(result.Errors.size(), 1u);
                EXPECT_EQ(result.Errors[0].Text(), "line 2, column price: '" + price + "' " + L(c.GridReason));
                EXPECT_EQ(imported.Plu.Cell(3, 7), L("0.00"));
            }

            // A file can hold anything; items check names what the download refuses or sends as the marker.
            Seed(price);
            const auto problems = CheckItemSet(Tables);
            if (c.Fit == MoneyFit::Fits) {
                EXPECT_TRUE(problems.empty());
            } else {
                ASSERT_EQ(problems.size(), 1u);
                EXPECT_EQ(problems[0].Text, c.Fit == MoneyFit::Negative
                                                ? "PLU 7 price " + price + " is sent as the register's negative marker"
                                                : "PLU 7: price " + price + " " + L(c.SendReason));
            }

            // The preview: refused before the port opens, or the negative price named.
            DownloadPreview preview;
            EXPECT_EQ(RunDownloadPreview(*Ctx, {kKindPlu, 1, 10}, preview), sent);
            if (sent) {
                EXPECT_EQ(Contains(preview.Lines(), "PLU 7 price " + price + " is sent as the register's negative marker"),
                          c.Fit == MoneyFit::Negative);
            } else {
                EXPECT_TRUE(Sim.Received().empty());
                EXPECT_EQ(Ui.Messages, std::vector<std::string>{BuiltInTexts().sUnsendableValues + "\nPLU 7: price " +
                                                                price + " " + L(c.SendReason)});
            }

            // The download: the price as written, the marker, or nothing at all.
            Seed(price);
            EXPECT_EQ(RunDownload(*Ctx, {kKindPlu, 1, 10}), sent);
            if (sent) {
                EXPECT_EQ(RegisterPrice(7), c.Sent);
            } else {
                EXPECT_TRUE(Sim.Received().empty());
                EXPECT_EQ(RegisterPrice(7), (std::vector<std::uint8_t>{0x00, 0x00, 0x05, 0x00}));
            }
        }
    }
}

// The window's price refusals in the language file's words (the German
// example); what plumctl prints itself keeps the built-in English.
TEST_F(MoneyRuleTest, RefusalsInTheLanguageFilesWords)
{
    ScopedDecimalSeparator scoped('.');
    ApplyTextSections(LanguageFile(test::ReadFile(std::filesystem::path(PLUM_SOURCE_DIR) /
                                                  "share/lang/de/plumanager.LNG")),
                      App.UiTexts);
    const Texts& german = App.UiTexts;
    ItemTables imported;
    ClearItemTables(imported);
    const CsvImportResult result = ImportCsv(GridKind::Plu, "no,price\r\n7,0.001\r\n", CodePage(), imported, german);
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_EQ(result.Errors[0].Text(), "line 2, column price: '0.001' hat 3 Nachkommastellen, mehr als ein Preis hat (2)");

    Seed("0.5");
    Tables.Dept.SetCell(1, 2, "FOOD");
    Tables.Dept.SetCell(5, 2, "-1.00");
    Tables.RecyTable[0] = {"3", "123456789", "", 0, 0.0, 0, 0.0};
    EXPECT_EQ(Lines(CheckItemSet(Tables, 0, german)),
              (std::vector<std::string>{"Artikel 7: Preis 0.5 hat 1 Nachkommastelle, mehr als ein Preis hat (0)",
                                        "Warengruppe 2: Preis -1.00 geht als Negativ-Kennung an die Kasse",
                                        "Pfand 1: Pfandpreis 123456789 passt nicht in das Pfandpreis-Feld der Kasse "
                                        "(h\xF6" "chstens 99999999)"}));
    EXPECT_EQ(Lines(CheckItemSet(Tables, 0)),
              (std::vector<std::string>{"PLU 7: price 0.5 needs 1 decimal, more than a price keeps (0)",
                                        "Department 2 price -1.00 is sent as the register's negative marker",
                                        "Recycling 1: package price 123456789 does not fit the register's package "
                                        "price field (at most 99999999)"}));

    Seed("10000000");
    EXPECT_FALSE(RunDownload(*Ctx, {kKindPlu, 1, 10}));
    EXPECT_EQ(Ui.Messages, std::vector<std::string>{german.sUnsendableValues +
                                                    "\nArtikel 7: Preis 10000000 passt nicht in das Preis-Feld der "
                                                    "Kasse (h\xF6" "chstens 999999.99)"});
    EXPECT_TRUE(Sim.Received().empty());
}

TEST_F(MoneyRuleTest, TheRegistersDecimalsStopTheDownloadBeforeAnyWrite)
{
    ScopedDecimalSeparator scoped('.');
    struct Case {
        int Decimals;
        const char* Price;
        const char* Reason;
    };
    const Case cases[] = {
        {3, "999999.99", "does not fit the register's price field (at most 99999.999)"},
        {0, "1.50", "needs 1 decimal, more than a price keeps (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Price);
        sim::SimStatus status;
        status.Decimals = c.Decimals;
        SetStatus(status);

        Seed(c.Price);
        DownloadPreview preview;
        ASSERT_TRUE(RunDownloadPreview(*Ctx, {kKindPlu, 1, 10}, preview));
        EXPECT_EQ(preview.Lines().front(), std::string("The download would stop here: PLU 7: price ") + c.Price + " " + c.Reason);

        Seed(c.Price);
        EXPECT_FALSE(RunDownload(*Ctx, {kKindPlu, 1, 10}));
        EXPECT_EQ(Ui.Messages, std::vector<std::string>{BuiltInTexts().sUnsendableValues + "\nPLU 7: price " +
                                                        c.Price + " " + c.Reason});
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{kInvalidPriceText});
        EXPECT_TRUE(Messages(14, 3).empty()) << "nothing fetched";
        EXPECT_TRUE(Messages(14, 5).empty()) << "nothing written";
    }
}

TEST_F(MoneyRuleTest, DepartmentAndRecyclingPricesAndCellsThatAreNoNumber)
{
    ScopedDecimalSeparator scoped('.');
    ClearItemTables(Tables);
    Tables.Dept.SetCell(1, 2, "FOOD");
    Tables.Dept.SetCell(5, 2, "0.001");
    Tables.Dept.SetCell(4, 2, "x");
    Tables.Dept.SetCell(5, 3, "0.001");   // no name: sent as zeros, so not judged
    Tables.RecyTable[3] = {"4", "99999999", "123", 0, 0, 0, 0};
    Tables.RecyTable[4] = {"5", "-0.50", "12 3", 0, 0, 0, 0};
    Tables.Plu.SetCell(2, 3, "one");
    Tables.Plu.SetCell(6, 3, "0.05x");

    EXPECT_FALSE(RunDownload(*Ctx, {kKindDepartment, 1, 3000}));
    EXPECT_FALSE(RunDownload(*Ctx, {kKindRecycling, 1, 3000}));
    EXPECT_FALSE(RunDownload(*Ctx, {kKindPlu, 1, 10}));
    EXPECT_TRUE(RunDownload(*Ctx, {kKindPlu, 4, 10})) << "only the range is judged";
    const std::vector<std::string> expected{
        BuiltInTexts().sUnsendableValues + "\nDepartment 2: flag 'x' is not a number; the download refuses it" +
            "\nDepartment 2: price 0.001 needs 3 decimals, more than a price keeps (2)",
        BuiltInTexts().sUnsendableValues +
            "\nRecycling 4: package price 99999999 does not fit the register's package price field (at most 999999.99)" +
            "\nRecycling 5: barcode '12 3' is not a number; the download refuses it",
        BuiltInTexts().sUnsendableValues + "\nPLU 3: department 'one' is not a number; the download refuses it" +
            "\nPLU 3: stock '0.05x' is not a number; the download refuses it",
    };
    EXPECT_EQ(Ui.Messages, expected);
    EXPECT_EQ(NegativePrices(Tables, kKindRecycling, 1, 3000).at(0).Text,
              "Recycling 5 package price -0.50 is sent as the register's negative marker");
}

TEST_F(MoneyRuleTest, AFileWrittenUnderTheCLocaleIsSentAsWrittenInAGermanSession)
{
    const std::filesystem::path path = Home / "cron.PLU";
    {
        ScopedDecimalSeparator c('.');
        Seed("0.05");
        std::string error;
        ASSERT_TRUE(WriteItemFileSet(Tables, path, error)) << error;
    }
    ScopedDecimalSeparator german(',');
    Seed("");
    std::string error;
    ASSERT_TRUE(LoadItemFileSet(Tables, path, error)) << error;
    EXPECT_EQ(Tables.Plu.Cell(3, 1), "0,05") << "the file's one line is PLU 1";
    ASSERT_TRUE(RunDownload(*Ctx, {kKindPlu, 1, 10}));
    EXPECT_EQ(RegisterPrice(1), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x05}));
}

} // namespace
} // namespace plu::test
