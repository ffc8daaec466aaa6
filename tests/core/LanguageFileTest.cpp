#include "link/ConnectionTest.h"
#include "reports/ReceiptText.h"
#include "reports/ReportCommands.h"
#include "reports/ReportPages.h"
#include "shell/CodePage.h"
#include "shell/LanguageFile.h"
#include "shell/TextSubstitution.h"
#include "shell/TextTable.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestFiles.h"
#include "SimulatorFixture.h"
#include "TransferFixture.h"
#include "transfer/TransferCommands.h"

#include <gtest/gtest.h>
#include <set>

namespace plu {
namespace {

const std::filesystem::path kGermanFile = std::filesystem::path(PLUM_SOURCE_DIR) / "share/lang/de/plumanager.LNG";

Texts Loaded(std::string_view file)
{
    Texts texts;
    ApplyTextSections(LanguageFile(file), texts);
    return texts;
}

TEST(TextTable, HoldsEveryKeyOfTheFileWithItsBuiltInText)
{
    std::map<std::string, int> keysPerSection;
    for (const TextEntry& entry : TextTable())
        ++keysPerSection[entry.Section];
    EXPECT_EQ(keysPerSection, (std::map<std::string, int>{{"PLU Titles", 9},
                                                         {"PLU Tips", 8},
                                                         {"Deptment Titles", 8},
                                                         {"Deptment Tips", 7},
                                                         {"Recy Titles", 7},
                                                         {"DownloadItem Tips", 3},
                                                         {"UploadItem Tips", 3},
                                                         // 39, 31 of the file commands and CSV styles, 39 of the
                                                         // find bar, undo, recent sets and messages, 1 of printing,
                                                         // 7 of the report lists, 1 of the link's cable, 2 of
                                                         // a network port's connect
                                                         {"String", 39 + 31 + 39 + 1 + 7 + 1 + 2},
                                                         {"Figures", 49},
                                                         {"cxGrid", 1 + 28 + 212}}));
    struct Case {
        const char* Section;
        const char* Key;
        const char* BuiltIn;
    };
    for (const Case& c : std::initializer_list<Case>{{"PLU Titles", "3", "Unit price"},
                                                    {"Recy Titles", "0", "PLU #"},
                                                    {"DownloadItem Tips", "2", "recycling"},
                                                    {"String", "Download", "Download "},
                                                    {"string", "SFILENOEXISTS", "File %s not exists"},
                                                    {"String", "sShowSelect", "Show selected report"},
                                                    {"String", "sSelectDates", "Select dates..."},
                                                    {"String", "sRptNet", "Net sales"},
                                                    {"String", "sUndo", "&Undo"},
                                                    {"String", "sFindNoMatch", "No match"},
                                                    {"cxGrid", "20100", "Upload all report OK"},
                                                    {"cxGrid", "20101", ""},
                                                    {"cxGrid", "30109", "Drag a column header here to group by that column"},
                                                    {"cxGrid", "30216", "Sum"},
                                                    {"cxGrid", "30220", "Average"},
                                                    {"cxGrid", "30497", ""}}) {
        const TextEntry* entry = FindTextEntry(c.Section, c.Key);
        ASSERT_NE(entry, nullptr) << c.Section << " " << c.Key;
        EXPECT_EQ(entry->BuiltIn(), c.BuiltIn) << c.Section << " " << c.Key;
    }
    for (const char* unknown : {"30100", "30120", "30222", "30498", "20129", "Download"})
        EXPECT_EQ(FindTextEntry("cxGrid", unknown), nullptr) << unknown;
    EXPECT_EQ(FindTextEntry("PLU Titles", "9"), nullptr);
}

TEST(LanguageFile, ReplacesTheTextsOfItsSectionsByTheProfileRules)
{
    const Texts texts = Loaded("[string]\r\n"
                               "  DOWNLOAD = \"Laden \"\r\n"
                               "Upload =  Hole  \r\n"
                               "connect=Verbinden\r\n"
                               "sFileNoExists=Datei %s fehlt\r\n"
                               "sXRpt=\r\n"
                               "[Plu Titles]\r\n"
                               "3 = Stückpreis\r\n"
                               "[DOWNLOADITEM TIPS]\r\n"
                               "0=Artikel\r\n"
                               "[cxgrid]\r\n"
                               "20100=Alles da\r\n"
                               "20101=Nr.\r\n"
                               "20128=Kasse\r\n"
                               "30216=Summe\r\n"
                               "30302=no grid text: ignored\r\n"
                               "[Unknown]\r\n"
                               "Connect=never read\r\n");
    EXPECT_EQ(texts.Download, "Laden ");   // quoted: keeps its blank
    EXPECT_EQ(texts.Upload, "Hole");       // unquoted: blanks trimmed
    EXPECT_EQ(texts.Connect, "Verbinden");
    EXPECT_EQ(texts.Disconnect, "Disconnect"); // absent: built in
    EXPECT_EQ(texts.sXRpt, "");                // present but empty: empty
    EXPECT_EQ(texts.PluTitles[3], "Stückpreis");
    EXPECT_EQ(texts.PluTitles[2], "Department");
    EXPECT_EQ(texts.DownloadKindNames[0], "Artikel");
    EXPECT_EQ(texts.UploadAllReportOk, "Alles da");
    EXPECT_EQ(texts.SummaryCaptions[0], "Nr.");
    EXPECT_EQ(texts.SummaryCaptions[1], ""); // no caption: the grid shows the field name
    EXPECT_EQ(texts.SummaryCaptions[27], "Kasse");
    EXPECT_EQ(texts.GridText(30216), "Summe");
    EXPECT_EQ(texts.GridText(30217), "Min");
    EXPECT_EQ(texts.GridText(30302), "");
    EXPECT_EQ(texts.GridTexts.count(30302), 0u);
    EXPECT_EQ(MissingFileMessage(texts, "/r/a.hex"), "Datei /r/a.hex fehlt");

    // No file: every text built in.
    const Texts none = Loaded("");
    EXPECT_EQ(none.UploadAllReportOk, "Upload all report OK");
    EXPECT_EQ(none.SummaryCaptions, (std::array<std::string, 28>{}));
}

TEST(LanguageFile, TextsAreDataNeverFormats)
{
    Texts texts = Loaded("[String]\r\nsFileNoExists=%n%x %s %s %d%%\r\n");
    // Only the first %s takes the value; a value with % signs goes in verbatim.
    EXPECT_EQ(MissingFileMessage(texts, "/tmp/%s%n.hex"), "%n%x /tmp/%s%n.hex %s %d%%");
    texts = Loaded("[String]\r\nsFileNoExists=no placeholder\r\n");
    EXPECT_EQ(MissingFileMessage(texts, "/x"), "no placeholder");
    EXPECT_EQ(SubstituteFirst("No. %d", "%s", "%d"), "No. %s");
}

// Reads as the program does: the whole example file is known to the program
// outside the window sections (those are checked against the windows), and
// gives every text of the table a German word.
TEST(LanguageFile, GermanExampleHoldsKnownKeysInWindows1252AndCrLf)
{
    const std::string bytes = test::ReadFile(kGermanFile);
    ASSERT_FALSE(bytes.empty()) << kGermanFile;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at byte " << i;
        }
    }
    // Windows-1252, not UTF-8: the umlauts are single bytes.
    EXPECT_NE(bytes.find("\xDC" "bertrage "), std::string::npos);
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos);

    const LanguageFile file(bytes);
    std::set<std::string> tableSections;
    for (const std::string& section : TextSections())
        tableSections.insert(section);
    for (const IniKey& key : file.Keys()) {
        if (tableSections.count(key.Section) == 0)
            continue; // a window section
        EXPECT_NE(FindTextEntry(key.Section, key.Key), nullptr) << "[" << key.Section << "] " << key.Key;
    }
    for (const TextEntry& entry : TextTable()) {
        if (entry.Field) {
            EXPECT_TRUE(file.Find(entry.Section, entry.Key).has_value()) << "missing [" << entry.Section << "] " << entry.Key;
        }
    }

    const Texts german = Loaded(bytes);
    EXPECT_EQ(german.Download + german.DownloadKindNames[0], "\xDC" "bertrage Artikel");
    EXPECT_EQ(german.SummaryCaptions[2], "Zeit");
    EXPECT_EQ(german.GridText(30216), "Summe");
}

TEST(LanguageFile, AFileThatCannotBeUsedIsSaidOnce)
{
    const auto dir = test::FreshDir("language-warning");
    AppContext context;
    context.Dirs = ProgramDirsAt(dir);
    LoadLanguage(context);
    EXPECT_EQ(context.LanguageWarning, "") << "no file: nothing to say";
    // Over 4 MB: the built-in texts, and a word about it as SYSTEM.CFG gets.
    test::WriteFile(context.Dirs.LanguageFile(), "[String]\r\nConnect=Verbinden\r\n" + std::string(5u << 20, ';'));
    LoadLanguage(context);
    EXPECT_EQ(context.UiTexts.Connect, "Connect");
    EXPECT_EQ(context.LanguageWarning, "plumanager.LNG is over 4 MB; using the built-in texts");
    std::filesystem::remove(context.Dirs.LanguageFile());
    std::filesystem::create_directory(context.Dirs.LanguageFile());
    LoadLanguage(context);
    EXPECT_EQ(context.LanguageWarning, "plumanager.LNG is not a regular file; using the built-in texts");
    std::filesystem::remove_all(dir);
}

// Every key the program reads, 5000 characters of format directives, control
// bytes and bytes 0x80..0xFF (cut to 2047 by the reader), plus sections and
// names of 5000 characters.
std::string HostileFile()
{
    std::string value;
    for (int i = 0; value.size() < 5000; ++i) {
        value += "%s %n %x %d %% ";
        // Control bytes, NUL included; CR and LF would end the line.
        if (i % 32 != '\r' && i % 32 != '\n')
            value += static_cast<char>(i % 32);
        value += static_cast<char>(0x80 + i % 128);
    }
    value.resize(5000);
    std::string file;
    std::string section;
    for (const TextEntry& entry : TextTable()) {
        if (entry.Section != section) {
            section = entry.Section;
            file += "[" + section + "]\r\n";
        }
        // A lone CR ends the line: "Disconnect" reads "Tren", and "nen..." is no key line.
        file += entry.Key + "=" + (entry.Key == "Disconnect" ? "Tren\rnen" + value : value) + "\r\n";
    }
    file += "[" + std::string(5000, 'S') + "]\r\n" + std::string(5000, 'K') + "=" + value + "\r\n";
    return file;
}

class HostileLanguage : public test::TransferFixture {};

TEST_F(HostileLanguage, ConnectionTestDownloadReportPageAndMessageNeitherCrashNorOverread)
{
    ApplyTextSections(LanguageFile(HostileFile()), App.UiTexts);
    EXPECT_EQ(App.UiTexts.Connect.size(), IniFile::kMaxValueLength);
    EXPECT_EQ(App.UiTexts.Disconnect, "Tren");

    EXPECT_TRUE(RunConnectionTest(App, *Comm, Ui));
    ASSERT_FALSE(Ui.Statuses.empty());
    EXPECT_EQ(Ui.Statuses.front().Text, App.UiTexts.Connect + "...");

    Ui.Statuses.clear();
    EXPECT_TRUE(RunDownload(*Ctx, {kKindRecycling, 1, 3000}));
    EXPECT_TRUE(HasStatus(App.UiTexts.Download + App.UiTexts.DownloadKindNames[2] + "..."));

    for (PageKind kind : {PageKind::Daily, PageKind::Cashier, PageKind::Cash}) {
        ReportImage image;
        const auto sample = test::SampleDailyReport().Bytes();
        std::copy(sample.begin(), sample.end(), image.Bytes.begin());
        PageLayout page;
        std::string error;
        ASSERT_TRUE(BuildReportPage(kind, image, PageMedium::Screen, App.UiTexts, page, error)) << error;
        const std::string text = ReceiptText(page);
        EXPECT_NE(text.find(App.UiTexts.sNonFiscal), std::string::npos);
    }
    const std::string message = MissingFileMessage(App.UiTexts, "/tmp/%s%n");
    EXPECT_EQ(message, SubstituteFirst(App.UiTexts.sFileNoExists, "/tmp/%s%n"));
    EXPECT_NE(message.find("/tmp/%s%n"), std::string::npos);
}

} // namespace
} // namespace plu
