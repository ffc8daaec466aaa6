// Report > Figures... as a user meets it: an archive of closed days from the
// simulated register (the demo's days), last month chosen, the missing
// Sundays marked, the tax per rate, the top items, the comparison; a chart
// saved as PNG, the view saved as PDF (and printed into one when no printer
// is set up), the period table exported as CSV; in German with German numbers.
#include "app/ui/MainForm.h"
#include "figures/ui/TFiguresForm.h"
#include "shell/LanguageFile.h"
#include "sim/ClosedDays.h"
#include "sim/SimulatorSetup.h"
#include "tests/core/TestFiles.h"
#include "tests/core/TestPorts.h"
#include "UiTestSupport.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

namespace plu {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class FiguresForm : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Forty days of trade up to 30 November 2026, closed every evening but Sundays.
        s_home = test::FreshHome("figures");
        sim::RegisterSimulator simulator;
        sim::InstallRegister(simulator);
        sim::ClosedDaysOptions days;
        days.Days = 40;
        days.LastDay = sys_days(year(2026) / November / 30);
        days.Seed = 7;
        sim::ClosedDaysResult closed;
        std::string error;
        ASSERT_TRUE(sim::CloseDays(simulator, ProgramDirsAt(s_home), days, closed, error)) << error;
        ASSERT_EQ(closed.Days, 34); // 40 days less 6 Sundays
        // A listed report whose file went away.
        std::ofstream(s_home / "Data" / "XRpt.txt", std::ios::app) << "999\t1\t" << (s_home / "gone.hex").string() << "\t\t\t\r\n";
    }
    static void TearDownTestSuite() { fs::remove_all(s_home); }

    void SetUp() override
    {
        context = MakeAppContext(ProgramDirsAt(s_home));
        form = std::make_unique<TMainForm>(context, test::PortsIn(s_home));
        form->show();
    }

    // Report > Figures..., last month as of 5 December 2026.
    TFiguresForm* OpenFigures()
    {
        form->Action("mnuFigures")->trigger();
        auto* figures = form->findChild<TFiguresForm*>();
        if (figures) {
            figures->SetToday({2026, 12, 5});
            figures->ChooseRange(RangePreset::LastMonth);
        }
        return figures;
    }

    static fs::path s_home;
    AppContext context;
    std::unique_ptr<TMainForm> form;
};

fs::path FiguresForm::s_home;

QString Cell(QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

TEST_F(FiguresForm, LastMonthWithItsMissingSundaysTaxPerRateTopItemsAndComparison)
{
    TFiguresForm* figures = OpenFigures();
    ASSERT_NE(figures, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(figures));
    const FiguresView& view = figures->View();
    EXPECT_EQ(view.Request.Range, (DayRange{{2026, 11, 1}, {2026, 11, 30}}));
    ASSERT_EQ(view.Periods.Periods.size(), 30u);
    EXPECT_EQ(view.Periods.Total.MissingDays,
              (std::vector<ReportDay>{{2026, 11, 1}, {2026, 11, 8}, {2026, 11, 15}, {2026, 11, 22}, {2026, 11, 29}}));
    EXPECT_EQ(view.Periods.Total.DaysWithReports, 25);
    EXPECT_GT(view.Periods.Total.Sales.Net, 0);

    // The chart: one bar a day, the Sundays' hatched "No report" bars full height.
    QChart* chart = figures->NetChart()->chart();
    ASSERT_NE(chart, nullptr);
    auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 2);
    QBarSet* missing = series->barSets()[1];
    EXPECT_EQ(missing->label(), "No report");
    EXPECT_GT(missing->at(0), 0.0) << "1 November, a Sunday";
    EXPECT_EQ(missing->at(1), 0.0);
    EXPECT_EQ(series->barSets()[0]->at(0), 0.0);
    EXPECT_GT(series->barSets()[0]->at(1), 0.0);

    // Tax per rate: the demo register's tax-free group and rates 5, 8 and 23 %, then the total.
    auto* tax = figures->findChild<QTableWidget*>("TaxTable");
    ASSERT_NE(tax, nullptr);
    ASSERT_EQ(tax->rowCount(), 5);
    EXPECT_TRUE(Cell(tax, 0, 0).startsWith("Tax-free"));
    EXPECT_EQ(Cell(tax, 3, 0), QString::fromUtf8("23.00\u00a0%"));
    EXPECT_EQ(Cell(tax, 4, 0), "Total");

    // The top ten items; the comparison against October and November a year before (no reports then).
    EXPECT_EQ(view.Items->TopByAmount.size(), 10u);
    auto* top = figures->findChild<QChartView*>("TopAmountChart");
    ASSERT_NE(top, nullptr);
    auto* names = qobject_cast<QBarCategoryAxis*>(top->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->count(), 10);
    auto* compare = figures->findChild<QTableWidget*>("CompareTable");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(view.Comparison->Previous.Range, (DayRange{{2026, 10, 1}, {2026, 10, 31}}));
    EXPECT_EQ(Cell(compare, 3, 0), "Gross sales");
    EXPECT_FALSE(Cell(compare, 3, 3).isEmpty());
    EXPECT_EQ(Cell(compare, 3, 5), QString::fromUtf8("\u2013")) << "no sales a year before: no change to tell";

    // The report that went away is named.
    auto* problems = figures->findChild<QLabel*>("ProblemsLbl");
    ASSERT_NE(problems, nullptr);
    EXPECT_TRUE(problems->text().contains("Report 999 of the XRPT list left out: its file is missing.")) << problems->text().toStdString();
    test::SaveScreenshot(*figures, "figures-window");
    test::SaveScreenshot(*figures->findChild<QWidget*>("FiguresContent"), "figures-window-content");
}

TEST_F(FiguresForm, ChartsSaveAsPngTheViewAsPdfAndItsTableAsCsv)
{
    TFiguresForm* figures = OpenFigures();
    ASSERT_NE(figures, nullptr);
    figures->ChooseGrouping(Grouping::Week);
    const fs::path out = test::FreshHome("figures-out");
    std::vector<QString> asked;
    TFiguresForm::Hooks hooks;
    QString next;
    hooks.ChooseSaveFile = [&](const QString& suggested, const QString&) {
        asked.push_back(suggested);
        return next;
    };
    hooks.ChooseCsvFile = [&](const QString& suggested) {
        asked.push_back(suggested);
        return next;
    };
    hooks.HasPrinter = [] { return false; };
    hooks.Ask = [](const QString& text) { return text.startsWith("No printer is set up."); };
    hooks.Tell = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    hooks.ChoosePrinter = [](QPrinter&) { return false; };
    figures->SetHooks(hooks);

    next = QString::fromStdString((out / "net.png").string());
    QTest::mouseClick(figures->findChild<QWidget*>("NetChartPngBtn"), Qt::LeftButton);
    EXPECT_EQ(asked.back(), "NetChart.png");
    EXPECT_EQ(test::ReadFile(out / "net.png").substr(1, 3), "PNG");

    next = QString::fromStdString((out / "figures.pdf").string());
    QTest::mouseClick(figures->findChild<QWidget*>("PdfBtn"), Qt::LeftButton);
    EXPECT_EQ(test::ReadFile(out / "figures.pdf").substr(0, 5), "%PDF-");

    // Print without a printer: offered as a PDF file instead.
    next = QString::fromStdString((out / "printed.pdf").string());
    QTest::mouseClick(figures->findChild<QWidget*>("PrintBtn"), Qt::LeftButton);
    EXPECT_EQ(test::ReadFile(out / "printed.pdf").substr(0, 5), "%PDF-");

    next = QString::fromStdString((out / "weeks.csv").string());
    QTest::mouseClick(figures->findChild<QWidget*>("CsvBtn"), Qt::LeftButton);
    const std::string csv = test::ReadFile(out / "weeks.csv");
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "period,reports,receipts,gross,net,tax,cash,net_0.00,tax_0.00,net_5.00,tax_5.00,net_8.00,tax_8.00,"
              "net_23.00,tax_23.00");
    EXPECT_NE(csv.find("\r\n2026-W44,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\ntotal,"), std::string::npos);

    // The printout as pictures, to look at.
    const QString shots = qEnvironmentVariable("PLUM_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QFile::remove(shots + "/figures-view.pdf");
        QFile::copy(QString::fromStdString((out / "figures.pdf").string()), shots + "/figures-view.pdf");
    }
    fs::remove_all(out);
}

TEST_F(FiguresForm, ADailyReportThatNeverReachedTheArchiveIsAGapBeforeTheNextDay)
{
    // 18 November's closing taken out of the list, as if it had never been fetched.
    const fs::path list = s_home / "Data" / "XRpt.txt";
    const std::string kept = test::ReadFile(list);
    std::string without;
    std::istringstream lines(kept);
    for (std::string line; std::getline(lines, line);)
        if (line.find("/20261118/") == std::string::npos)
            without += line + "\n";
    ASSERT_LT(without.size(), kept.size());
    test::WriteFile(list, without);

    TFiguresForm* figures = OpenFigures();
    ASSERT_NE(figures, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(figures));
    const FiguresView& view = figures->View();
    ASSERT_EQ(view.Gaps.size(), 1u);
    EXPECT_EQ(view.Gaps[0].Before.Date, "2026-11-17");
    EXPECT_EQ(view.Gaps[0].After.Date, "2026-11-19");
    EXPECT_EQ(view.Periods.Periods[18].NumberGaps, 1) << "19 November";
    auto* problems = figures->findChild<QLabel*>("ProblemsLbl");
    ASSERT_NE(problems, nullptr);
    EXPECT_TRUE(problems->text().contains("Gaps in the report numbers:\nXRPT gap: report")) << problems->text().toStdString();
    // The chart draws the 19th in the gap's set, the 18th as without a report.
    auto* series = qobject_cast<QAbstractBarSeries*>(figures->NetChart()->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 3);
    EXPECT_EQ(series->barSets()[2]->label(), "Reports missing before");
    EXPECT_GT(series->barSets()[2]->at(18), 0.0);
    EXPECT_EQ(series->barSets()[0]->at(18), 0.0);
    EXPECT_GT(series->barSets()[1]->at(17), 0.0);
    test::SaveScreenshot(*figures, "figures-window-gap");
    test::WriteFile(list, kept);
}

TEST_F(FiguresForm, GermanWordsAndNumbers)
{
    std::filesystem::copy_file(PLUM_SOURCE_DIR "/share/lang/de/plumanager.LNG", s_home / "plumanager.LNG",
                               fs::copy_options::overwrite_existing);
    form.reset();
    context = MakeAppContext(ProgramDirsAt(s_home));
    LoadLanguage(context);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    form = std::make_unique<TMainForm>(context, test::PortsIn(s_home));
    TFiguresForm* figures = OpenFigures();
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->windowTitle(), "Kennzahlen");
    EXPECT_EQ(figures->findChild<QComboBox*>("RangeBox")->currentText(), QString::fromUtf8("Letzter Monat"));
    auto* tax = figures->findChild<QTableWidget*>("TaxTable");
    EXPECT_EQ(Cell(tax, 3, 0), QString::fromUtf8("23,00\u00a0%"));
    EXPECT_TRUE(Cell(tax, 4, 1).endsWith(QString::fromUtf8("\u00a0€"))) << Cell(tax, 4, 1).toStdString();
    EXPECT_TRUE(Cell(tax, 4, 1).contains(',')) << Cell(tax, 4, 1).toStdString();
    const QString problems = figures->findChild<QLabel*>("ProblemsLbl")->text();
    EXPECT_TRUE(problems.contains(QString::fromUtf8("Bericht 999 der XRPT-Liste nicht berücksichtigt: die Datei fehlt.")))
        << problems.toStdString();
    figures->resize(1150, 820);
    QTest::qWait(50); // the layout after the resize
    test::SaveScreenshot(*figures, "figures-window-de");
    form.reset();
    QLocale::setDefault(before);
    fs::remove(s_home / "plumanager.LNG");
}

} // namespace
} // namespace plu
