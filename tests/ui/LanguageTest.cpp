#include "app/ui/MainForm.h"
#include "archive/Collect.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "items/ui/ItemsArea.h"
#include "link/ui/DataDlg.h"
#include "link/ui/ProgressForm.h"
#include "reports/ui/SummaryGrid.h"
#include "reports/ui/SummaryGridModel.h"
#include "reports/ui/TPageReportFrame.h"
#include "reports/ui/ReportListModel.h"
#include "reports/ui/TReportFrame.h"
#include "shell/AppContext.h"
#include "shell/LanguageFile.h"
#include "shell/TextTable.h"
#include "shell/ui/WindowTexts.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestFiles.h"
#include "tests/core/TestPorts.h"
#include "transfer/ui/DownloadDlg.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>
#include <set>

namespace plu {
namespace {

const std::filesystem::path kGermanFile = std::filesystem::path(PLUM_SOURCE_DIR) / "share/lang/de/plumanager.LNG";

QMenu* MenuNamed(TMainForm& form, const QString& name) { return form.findChild<QMenu*>(name); }

QAction* Separator(TMainForm& form, const QString& name) { return form.findChild<QAction*>(name); }

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { home = test::FreshHome("language"); }
    void TearDown() override { std::filesystem::remove_all(home); }
    // A form of a program whose directory holds file as plumanager.LNG, shown.
    std::unique_ptr<TMainForm> ShownForm(const std::string& file)
    {
        if (!file.empty())
            test::WriteFile(home / "plumanager.LNG", file);
        context = MakeAppContext(ProgramDirsAt(home));
        auto form = std::make_unique<TMainForm>(context, test::PortsIn(home));
        form->resize(1024, 700);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    int UnitPriceWidth(TMainForm& form) { return form.Items()->PluGrid()->horizontalHeader()->sectionSize(2); }

    std::filesystem::path home;
    AppContext context;
};

TEST_F(LanguageTest, WindowSectionsReplaceCaptionsAndHintsByTheirNames)
{
    const int builtInWidth = UnitPriceWidth(*ShownForm(""));
    auto form = ShownForm("[mainform]\r\n"
                          "caption=Titel\r\n"
                          "FILEMENU.CAPTION = \"&Datei \"\r\n"
                          "n5.Caption=Sammeln\r\n"
                          "N1.Caption=-\r\n"
                          "DownLoadBtn.Hint=Senden\r\n"
                          // Texts that are empty at start-up are never looked up.
                          "DownLoadBtn.Caption=never\r\n"
                          "NewItem.Hint=never\r\n"
                          "pnlOwn.Caption=never\r\n"
                          "LabelEffect1.Caption=<b>Bericht</b>\r\n"
                          "[DataDlg]\r\n"
                          "Caption=never\r\n"
                          "Label1.Caption=Startseite:\r\n"
                          "[progressform]\r\n"
                          "label2.caption=Paket:\r\n"
                          "[PLU Titles]\r\n"
                          "3=Ein ganz besonders langer Einzelpreis\r\n"
                          "[String]\r\n"
                          "Download=\"Laden \"\r\n");
    EXPECT_EQ(form->windowTitle(), "Titel");
    EXPECT_EQ(MenuNamed(*form, "FileMenu")->title(), "&Datei ");
    // A separator given another caption becomes an item; one given "-" stays.
    QAction* n5 = Separator(*form, "N5");
    EXPECT_FALSE(n5->isSeparator());
    EXPECT_EQ(n5->text().remove('&'), "Sammeln"); // with an accelerator of its own
    EXPECT_TRUE(MenuNamed(*form, "mnuReport")->actions().contains(n5));
    EXPECT_TRUE(Separator(*form, "N1")->isSeparator());
    EXPECT_EQ(form->Action("DownLoadBtn")->toolTip(), "Senden");
    EXPECT_EQ(form->Action("DownLoadBtn")->text(), "");
    EXPECT_EQ(form->Action("NewItem")->statusTip(), "");
    EXPECT_EQ(form->DataDlg()->windowTitle(), "");
    // The file's words are shown as they stand, never as markup.
    auto* report = form->findChild<QLabel*>("LabelEffect1");
    EXPECT_EQ(report->text(), "<b>Bericht</b>");
    EXPECT_EQ(report->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->DataDlg()->findChild<QLabel*>("Label1")->text(), "Startseite:");
    EXPECT_EQ(form->ProgressForm()->findChild<QLabel*>("Label2")->text(), "Paket:");
    // The translated title sizes its column.
    EXPECT_EQ(form->Items()->PluGrid()->Model()->Title(3), "Ein ganz besonders langer Einzelpreis");
    const int titleWidth = QFontMetrics(form->Items()->PluGrid()->font()).horizontalAdvance("Ein ganz besonders langer Einzelpreis");
    EXPECT_EQ(UnitPriceWidth(*form), titleWidth + 4);
    EXPECT_GT(UnitPriceWidth(*form), builtInWidth);
    EXPECT_EQ(context.UiTexts.Download, "Laden ");

    // Loaded once: a second call reads nothing.
    test::WriteFile(home / "plumanager.LNG", "[MainForm]\r\nCaption=again\r\n");
    form->LoadLanguage();
    EXPECT_EQ(form->windowTitle(), "Titel");
}

TEST_F(LanguageTest, GermanExampleKnowsOnlyKeysOfTheProgram)
{
    context = MakeAppContext(ProgramDirsAt(home));
    TMainForm form(context, test::PortsIn(home));
    std::map<std::string, std::set<std::string>> known;
    for (QWidget* window : form.LanguageWindows()) {
        auto& keys = known[window->objectName().toLower().toStdString()];
        const WindowCaption caption = window == &form ? form.TitleCaption() : WindowCaption{};
        for (const WindowTextKey& key : WindowTextKeys(*window, caption))
            keys.insert(key.Key.toLower().toStdString());
    }
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const LanguageFile file = LanguageFile::Read(kGermanFile);
    std::set<std::string> windowSections;
    for (const IniKey& key : file.Keys()) {
        if (FindTextEntry(key.Section, key.Key))
            continue;
        const auto section = known.find(lower(key.Section));
        ASSERT_NE(section, known.end()) << "unknown section [" << key.Section << "]";
        EXPECT_EQ(section->second.count(lower(key.Key)), 1u) << "unknown key [" << key.Section << "] " << key.Key;
        windowSections.insert(section->first);
    }
    EXPECT_EQ(windowSections.size(), known.size()) << "a section for every window";

    // Every component of the main window that the file can address has its German text.
    for (const std::string& key : known["mainform"])
        EXPECT_TRUE(file.Find("MainForm", key).has_value()) << "missing [MainForm] " << key;
}

TEST_F(LanguageTest, GermanExampleInPlace)
{
    std::filesystem::copy_file(kGermanFile, home / "plumanager.LNG");
    std::string error;
    ASSERT_TRUE(WriteCollectState(ProgramDirsAt(home),
                                  {"2026-12-13 22:00:05", "ok", "4 archived, 2 unchanged, XRPT gap: report 42 missing "
                                                                "between 2026-12-11 and 2026-12-13"},
                                  error));
    auto form = ShownForm("");
    // The collection's line in the status bar: the state file keeps plumctl's words.
    EXPECT_EQ(form->findChild<QLabel*>("CollectState")->text(),
              QString::fromUtf8("Letzte Abholung 2026-12-13 22:00: 4 archiviert, 2 unverändert, XRPT-Lücke: Bericht "
                                "42 fehlt zwischen 2026-12-11 und 2026-12-13"));
    EXPECT_EQ(form->windowTitle(), "Tesso PLU-Manager");
    EXPECT_EQ(MenuNamed(*form, "FileMenu")->title(), QString::fromUtf8("&Datei"));
    EXPECT_EQ(form->Action("OpenItem")->text(), QString::fromUtf8("Ö&ffnen..."));
    EXPECT_EQ(form->Action("DownLoadBtn")->toolTip(), QString::fromUtf8("Daten übertragen"));
    EXPECT_EQ(form->Items()->PluGrid()->Model()->Title(2), "Warengruppe");
    EXPECT_EQ(form->ProgressForm()->findChild<QLabel*>("Label1")->text(), "Status:");
    EXPECT_EQ(context.UiTexts.Download, "\xDC" "bertrage ");
    form->Items()->FillSampleData();
    test::SaveScreenshot(*form, "german-main-window");

    // A report frame, built after the first show, takes its words from the loaded texts.
    form->OpenReportFrame(ReportKind::XRpt);
    TReportFrame* frame = form->ReportFrame(ReportKind::XRpt);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QPushButton*>("btnShow")->text().remove('&'), "Anzeigen");
    EXPECT_EQ(frame->findChild<QPushButton*>("btnDelete")->text().remove('&'), QString::fromUtf8("Löschen"));
    EXPECT_EQ(frame->ListGrid()->model()->headerData(ReportListModel::Net, Qt::Horizontal).toString(), "Nettoumsatz");
    EXPECT_EQ(frame->findChild<QLabel*>("Label1")->text(), "Empfangene Berichte");
    EXPECT_EQ(form->ReportTitle()->text(), "Tagesbericht");
    QTest::qWait(50);
    test::SaveScreenshot(*form, "german-daily-report-frame");

    // The download dialog, opened as the menu opens it.
    TDownloadDlg& dlg = *form->DownloadDlg();
    QTimer::singleShot(0, &dlg, [&] {
        dlg.findChild<QListWidget*>("CheckListBox1")->item(0)->setCheckState(Qt::Checked);
        QTest::qWait(50);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Daten übertragen"));
        EXPECT_EQ(dlg.findChild<QListWidget*>("CheckListBox1")->item(0)->text(), "Artikel");
        test::SaveScreenshot(dlg, "german-download-dialog");
        dlg.reject();
    });
    EXPECT_FALSE(dlg.Execute());
}

TEST_F(LanguageTest, HostileFileReachesEveryWindowWithoutHarm)
{
    std::string value;
    for (int i = 0; value.size() < 5000; ++i) {
        value += "%s %n %x <img src=\"/dev/zero\"> &";
        if (i % 32 != '\r' && i % 32 != '\n')
            value += static_cast<char>(i % 32);
        value += static_cast<char>(0x80 + i % 128);
    }
    value.resize(5000);
    std::string file;
    {
        // Every key the windows offer and every key of the text table.
        context = MakeAppContext(ProgramDirsAt(home));
        TMainForm plain(context, test::PortsIn(home));
        for (QWidget* window : plain.LanguageWindows()) {
            file += "[" + window->objectName().toStdString() + "]\r\n";
            const WindowCaption caption = window == &plain ? plain.TitleCaption() : WindowCaption{};
            for (const WindowTextKey& key : WindowTextKeys(*window, caption))
                file += key.Key.toStdString() + "=" + value + "\r\n";
        }
        std::string section;
        for (const TextEntry& entry : TextTable()) {
            if (entry.Section != section)
                file += "[" + (section = entry.Section) + "]\r\n";
            file += entry.Key + "=" + value + "\r\n";
        }
        file += "[" + std::string(5000, 'S') + "]\r\n" + std::string(5000, 'K') + "=" + value + "\r\n";
    }
    std::string error;
    ASSERT_TRUE(WriteCollectState(ProgramDirsAt(home), {"2026-12-13 22:00:05", "failed", "1 archived, backup failed"},
                                  error));
    auto form = ShownForm(file);
    EXPECT_TRUE(form->findChild<QLabel*>("CollectState")->text().contains("<img")) << "the collection's line";
    EXPECT_EQ(form->windowTitle().size(), static_cast<qsizetype>(IniFile::kMaxValueLength));
    EXPECT_EQ(form->findChild<QLabel*>("LabelEffect1")->textFormat(), Qt::PlainText);
    for (const char* menu : {"FileMenu", "mnuReport", "CommMenu", "HelpMenu"})
        EXPECT_EQ(MenuNamed(*form, menu)->title().size(), static_cast<qsizetype>(IniFile::kMaxValueLength));
    QTest::qWait(50);
    // No label reads the file's words as markup (an image tag would load its file).
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->text().contains("<img")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->parentWidget()->objectName().toStdString();
        }
    }
    test::SaveScreenshot(*form, "hostile-language-main-window");

    // Through a summary: captions, the group box, group rows, footers, the
    // header's menu and the Select dates dialog all take the file's texts.
    std::string list = "RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n";
    for (int id = 1; id <= 2; ++id) {
        const auto file = home / ("daily" + std::to_string(id) + ".hex");
        const auto bytes = test::SampleDailyReport().Bytes();
        test::WriteFile(file, std::string(bytes.begin(), bytes.end()));
        list += std::to_string(id) + "\t1\t" + file.string() + "\t\t\t\r\n";
    }
    test::WriteFile(home / "Data" / "XRpt.txt", list);
    form->OpenReportFrame(ReportKind::XRpt);
    auto* frame = qobject_cast<TPageReportFrame*>(form->ReportFrame(ReportKind::XRpt));
    ASSERT_NE(frame, nullptr);
    frame->ListGrid()->selectAll();
    QTest::mouseClick(frame->ShowSelectButton(), Qt::LeftButton);
    SummaryGrid& grid = *frame->Summary();
    ASSERT_EQ(grid.Model()->rowCount(), 2);
    EXPECT_EQ(grid.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().size(),
              static_cast<qsizetype>(IniFile::kMaxValueLength));
    for (const char* label : {"Label1", "Label2"})
        EXPECT_EQ(frame->findChild<QLabel*>(label)->textFormat(), Qt::PlainText) << "an image tag is no image";
    EXPECT_EQ(grid.GroupPrompt()->textFormat(), Qt::PlainText);
    grid.GroupBy(SummaryField::RptDate);
    grid.Rows()->expand(grid.Model()->index(0, 0));
    EXPECT_EQ(grid.Model()->rowCount(grid.Model()->index(0, 0)), 3);
    std::unique_ptr<QMenu> menu(grid.MakeHeaderMenu(1, nullptr));
    EXPECT_EQ(menu->actions().size(), 8);
    QTimer::singleShot(0, frame, [frame] {
        if (auto* dialog = frame->findChild<QDialog*>("SelectDatesDlg"))
            dialog->reject();
    });
    QTest::mouseClick(frame->SelectDatesButton(), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_LE(form->width(), 1024) << "long words never widen the window";
    test::SaveScreenshot(*form, "hostile-language-summary");
}

} // namespace
} // namespace plu
