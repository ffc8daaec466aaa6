#include "archive/Collect.h"
#include "archive/CollectSummary.h"
#include "reports/DailyGaps.h"
#include "figures/FiguresArchive.h"
#include "items/BarcodeCheck.h"
#include "items/ItemTableOps.h"
#include "link/ConnectionTest.h"
#include "reports/ReceiptText.h"
#include "reports/ReportCommands.h"
#include "reports/ReportPages.h"
#include "reports/ReportDamage.h"
#include "shell/CodePage.h"
#include "shell/Locale.h"
#include "shell/LanguageFile.h"
#include "shell/TextSubstitution.h"
#include "shell/TextTable.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestFiles.h"
#include "SimulatorFixture.h"
#include "TransferFixture.h"
#include "transfer/DownloadPreview.h"
#include "transfer/ItemSetProblems.h"
#include "transfer/TransferCommands.h"

#include <functional>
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
                                                         // a network port's connect, 16 of the item check, 16
                                                         // of the download's preview, 4 of damage, 11 of collection
                                                         {"String", 39 + 31 + 39 + 1 + 7 + 1 + 2 + 16 + 16 + 4 + 11},
                                                         {"Figures", 49 + 5 + 2}, // and 2 of the gaps in the report numbers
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
                                                    {"String", "sCollectDone", "Last collection %1: %2"},
                                                    {"Figures", "sFigFileMissing", "its file is missing"},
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

// The lines built from texts with values: each in the built-in words as
// plumctl prints them, and in the German file's words as the window shows them.
// Values with % signs go in as they are.
struct BuiltLine {
    const char* Name;
    std::function<std::string(const Texts&)> Build;
    std::string English;
    std::string German;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<BuiltLine> BuiltLines()
{
    auto checkLines = [](const Texts& texts) {
        ItemTables t;
        ClearItemTables(t);
        t.Plu.SetCell(4, 12, "5900000000013");
        t.Plu.SetCell(6, 20, "-80000.000");
        t.Plu.SetCell(4, 21, "12345678901001");
        t.Plu.SetCell(2, 23, "x");
        t.Plu.SetCell(4, 25, "-5");
        t.Plu.SetCell(5, 26, "f");
        t.Plu.SetCell(6, 27, "s");
        t.Dept.SetCell(1, 3, "FOOD");
        t.Dept.SetCell(3, 3, "12");
        t.Dept.SetCell(1, 5, "X");
        t.Dept.SetCell(2, 5, "l");
        t.RecyTable[5] = {"y", "0.00", "", 0, 0, 0, 0};
        std::vector<std::string> lines;
        for (const ItemProblem& problem : CheckItemSet(t, kCheckDecimals, texts))
            lines.push_back(problem.Text);
        lines.push_back(CheckDigitHint(*WrongCheckDigit("5900000000013"), texts)); // a barcode cell's tip
        return Joined(lines);
    };
    auto manyProblems = [](const Texts& texts) {
        return UnsendableValuesMessage(std::vector<ItemProblem>(21, ItemProblem{GridKind::Plu, 1, 1, "-"}), texts);
    };
    auto leftOut = [](const Texts& texts) {
        const std::filesystem::path file = "/r/%s%n%1.hex";
        std::vector<std::string> lines;
        for (const LeftOutReport& report :
             {LeftOutReport{ReportKind::XRpt, {17, file, SkipReason::Missing, {}}, std::nullopt, false},
              LeftOutReport{ReportKind::XRpt, {18, file, SkipReason::Empty, {}}, std::nullopt, false},
              LeftOutReport{ReportKind::XPluRpt, {19, file, SkipReason::NoDecode, "-"}, 5, false},
              LeftOutReport{ReportKind::XRpt, {20, file, SkipReason::NoDecode, "-"}, std::nullopt, true},
              LeftOutReport{ReportKind::XRpt, {21, file, SkipReason::Unreadable, "/r/x.hex: Permission denied"}, std::nullopt, false}})
            lines.push_back(LeftOutText(report, texts));
        return Joined(lines);
    };
    auto damage = [](const Texts& texts) {
        return Joined({DamageWarning("/r/%2.hex", {300, 512, 437}, texts), DamageWarning("/r/x.hex", {300, 512, {}}, texts)});
    };
    auto gaps = [](const Texts& texts) {
        return Joined(DailyGapLines({{40, "2026-11-01"}, {42, "2026-11-03"}, {45, "2026-11-06"}, {12, "2026-11-07"}}, texts));
    };
    auto preview = [](const Texts& texts) {
        DownloadPreview p;
        p.Changes = {{kKindPlu, 12, "price", "1.00", "1.20"}, {kKindDepartment, 3, "tax", "none", "2"}};
        p.ChangedPlus = 1;
        p.ChangedDepartments = 3;
        p.ComparedPlus = p.ComparedDepartments = true;
        p.From = 1;
        p.To = 10;
        std::string lines = Joined(p.Lines(texts));
        p.ChangedPlus = p.ChangedDepartments = 0;
        return lines + Joined(p.Lines(texts));
    };
    auto summary = [](const Texts& texts) {
        return Joined({CollectSummaryText("4 archived, 2 unchanged, 1 failed, XRPT gap: report 42 missing between "
                                          "2026-11-02 and 2026-11-04, the session did not end, backup failed",
                                          texts),
                       CollectSummaryText(kRegisterBusyText, texts),
                       // Parts it does not know stay as they are.
                       CollectSummaryText("x archived, 0 unchanged , manifest: %1, , %1 failed", texts)});
    };
    return {
        {"the item check", checkLines,
         "PLU 12: barcode 5900000000013 has check digit 3, expected 5\n"
         "PLU 20: stock -80000.000 does not fit the register's stock field (-79999.999..79999.999)\n"
         "PLU 21: barcode 12345678901001 has 14 digits; the register keeps 13\n"
         "PLU 23: department 'x' is not a number; the download refuses it\n"
         "PLU 25: barcode -5 is negative; the register would get 0\n"
         "PLU 26: flag 'f' is not a number; the download refuses it\n"
         "PLU 27: stock 's' is not a number; the download refuses it\n"
         "Department 3: tax 12 is outside 1..9\n"
         "Department 5: limitation 'l' is not a number; the download refuses it\n"
         "Recycling 6: PLU # 'y' is not a number; the download refuses it\n"
         "EAN-13 check digit should be 5, not 3 (in-store codes need none).\n",
         "Artikel 12: Strichcode 5900000000013 hat die Pr\xFC" "fziffer 3, erwartet 5\n"
         "Artikel 20: Bestand -80000.000 passt nicht in das Bestandsfeld der Kasse (-79999.999..79999.999)\n"
         "Artikel 21: Strichcode 12345678901001 hat 14 Stellen; die Kasse speichert 13\n"
         "Artikel 23: Warengruppe 'x' ist keine Zahl; die \xDC" "bertragung weist den Wert zur\xFC" "ck\n"
         "Artikel 25: Strichcode -5 ist negativ; die Kasse bek\xE4" "me 0\n"
         "Artikel 26: Kennzeichen 'f' ist keine Zahl; die \xDC" "bertragung weist den Wert zur\xFC" "ck\n"
         "Artikel 27: Bestand 's' ist keine Zahl; die \xDC" "bertragung weist den Wert zur\xFC" "ck\n"
         "Warengruppe 3: MwSt 12 liegt nicht in 1..9\n"
         "Warengruppe 5: H\xF6" "chstbetrag 'l' ist keine Zahl; die \xDC" "bertragung weist den Wert zur\xFC" "ck\n"
         "Pfand 6: Artikel-Nr. 'y' ist keine Zahl; die \xDC" "bertragung weist den Wert zur\xFC" "ck\n"
         "Die EAN-13-Pr\xFC" "fziffer m\xFC" "sste 5 sein, nicht 3 (Ladencodes brauchen keine).\n"},
        {"the download's refusal", [=](const Texts& texts) { return manyProblems(texts).substr(manyProblems(texts).rfind('\n')); },
         "\n... and 1 more", "\n... und 1 weitere"},
        {"the download's preview", preview,
         "PLU 12 price: 1.00 -> 1.20\nDepartment 3 tax: none -> 2\n"
         "1 PLU of 1..10 would be written (1 block).\n3 departments would be written.\n"
         "PLU 12 price: 1.00 -> 1.20\nDepartment 3 tax: none -> 2\n"
         "Nothing would be written: no PLU differs from the register's in 1..10.\n"
         "Nothing would be written: no department differs from the register's.\n",
         "Artikel 12 Preis: 1.00 -> 1.20\nWarengruppe 3 MwSt: keine -> 2\n"
         "Geschrieben w\xFC" "rden: 1 Artikel von 1..10 (1 Block).\nGeschrieben w\xFC" "rden: 3 Warengruppen.\n"
         "Artikel 12 Preis: 1.00 -> 1.20\nWarengruppe 3 MwSt: keine -> 2\n"
         "Nichts w\xFC" "rde geschrieben: kein Artikel in 1..10 weicht von dem der Kasse ab.\n"
         "Nichts w\xFC" "rde geschrieben: keine Warengruppe weicht von der der Kasse ab.\n"},
        {"the figures' left out reports", leftOut,
         "Report 17 of the XRPT list left out: its file is missing.\n"
         "Report 18 of the XRPT list left out: its file is empty.\n"
         "Report 19 of the XPLURPT list left out: not a decimal field at byte 5 of /r/%s%n%1.hex.\n"
         "Report 20 of the XRPT list left out: /r/%s%n%1.hex: its status block holds no date.\n"
         "Report 21 of the XRPT list left out: /r/x.hex: Permission denied.\n",
         "Bericht 17 der XRPT-Liste nicht ber\xFC" "cksichtigt: die Datei fehlt.\n"
         "Bericht 18 der XRPT-Liste nicht ber\xFC" "cksichtigt: die Datei ist leer.\n"
         "Bericht 19 der XPLURPT-Liste nicht ber\xFC" "cksichtigt: kein Dezimalfeld bei Byte 5 von /r/%s%n%1.hex.\n"
         "Bericht 20 der XRPT-Liste nicht ber\xFC" "cksichtigt: /r/%s%n%1.hex: der Statusblock enth\xE4" "lt kein Datum.\n"
         "Bericht 21 der XRPT-Liste nicht ber\xFC" "cksichtigt: /r/x.hex: Permission denied.\n"},
        {"a damaged report", damage,
         "Warning: /r/%2.hex is shorter than its kind's layout (300 of 512 bytes; the missing bytes read as zeros) and "
         "has a field that does not decode (byte 437)\n"
         "Warning: /r/x.hex is shorter than its kind's layout (300 of 512 bytes; the missing bytes read as zeros)\n",
         "Warnung: /r/%2.hex ist k\xFC" "rzer als das Format seiner Art (300 von 512 Bytes; die fehlenden Bytes werden "
         "als Nullen gelesen) und hat ein Feld, das sich nicht entschl\xFC" "sseln l\xE4" "sst (Byte 437)\n"
         "Warnung: /r/x.hex ist k\xFC" "rzer als das Format seiner Art (300 von 512 Bytes; die fehlenden Bytes werden "
         "als Nullen gelesen)\n"},
        {"the daily reports' gaps", gaps,
         "XRPT gap: report 41 missing between 2026-11-01 and 2026-11-03\n"
         "XRPT gap: reports 43 to 44 missing between 2026-11-03 and 2026-11-06\n"
         "XRPT goes back: report 12 on 2026-11-07 after report 45 on 2026-11-06\n",
         "XRPT-L\xFC" "cke: Bericht 41 fehlt zwischen 2026-11-01 und 2026-11-03\n"
         "XRPT-L\xFC" "cke: Berichte 43 bis 44 fehlen zwischen 2026-11-03 und 2026-11-06\n"
         "XRPT springt zur\xFC" "ck: Bericht 12 am 2026-11-07 nach Bericht 45 am 2026-11-06\n"},
        {"the collection's summary", summary,
         "4 archived, 2 unchanged, 1 failed, XRPT gap: report 42 missing between 2026-11-02 and 2026-11-04, "
         "the session did not end, backup failed\n"
         "the register is busy in another program\n"
         "x archived, 0 unchanged , manifest: %1, , %1 failed\n",
         "4 archiviert, 2 unver\xE4" "ndert, 1 fehlgeschlagen, XRPT-L\xFC" "cke: Bericht 42 fehlt zwischen 2026-11-02 und "
         "2026-11-04, die Sitzung endete nicht ordnungsgem\xE4" "\xDF, Sicherung fehlgeschlagen\n"
         "die Kasse wird von einem anderen Programm benutzt\n"
         "x archived, 0 unchanged , manifest: %1, , %1 failed\n"},
    };
}

TEST(LanguageFile, LinesWithValuesInTheBuiltInWordsAndTheGermanFilesWords)
{
    ScopedDecimalSeparator point('.');
    const Texts german = Loaded(test::ReadFile(kGermanFile));
    for (const BuiltLine& line : BuiltLines()) {
        EXPECT_EQ(line.Build(BuiltInTexts()), line.English) << line.Name;
        EXPECT_EQ(line.Build(german), line.German) << line.Name;
    }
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
        value += "%s %n %x %d %% %1 %9 ";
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

    // The lines built with values: a text of the file that repeats %1 hundreds
    // of times has it filled only its first few times, so no line grows to
    // megabytes (the value repeats its %1 too, and stays as it is).
    for (const BuiltLine& line : BuiltLines()) {
        const std::string built = line.Build(App.UiTexts);
        EXPECT_FALSE(built.empty()) << line.Name;
        EXPECT_LT(built.size(), 100 * IniFile::kMaxValueLength) << line.Name;
    }
    const std::string left =
        LeftOutText({ReportKind::XRpt, {7, "/r/%1.hex", SkipReason::NoDecode, "-"}, 3, false}, App.UiTexts);
    std::size_t filled = 0;
    for (std::size_t at = left.find("7 %9"); at != std::string::npos; at = left.find("7 %9", at + 1))
        ++filled;
    EXPECT_EQ(filled, 3u) << "filled three times; %9 has no value";
    EXPECT_NE(left.find("%1 %9"), std::string::npos) << "then kept";
}

} // namespace
} // namespace plu
