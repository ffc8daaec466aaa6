#include "figures/ui/FiguresCharts.h"

#include "shell/Texts.h"
#include "shell/ui/QtText.h"

#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QCategoryAxis>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QStackedBarSeries>
#include <QBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace plu {
namespace {

// Up to this many periods every bar is named; beyond, the axis names about kLabels.
constexpr int kNamedBars = 14;
constexpr int kLabels = 10;

const QColor kBarColor(0x2f, 0x6f, 0xb2);
const QColor kBestColor(0xe0, 0x8a, 0x1c);
const QColor kMissingColor(0xb8, 0xb8, 0xb8);
const QColor kGapColor(0xd0, 0x5a, 0x1c);

QString Word(const ChartContext& c, const std::string& text) { return ToQtText(c.Codes, text); }

QChart* NewChart(const ChartContext& c, const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocalizeNumbers(true);
    chart->setLocale(c.Format.Locale());
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setVisible(false);
    QFont font = chart->titleFont();
    font.setBold(true);
    chart->setTitleFont(font);
    return chart;
}

QValueAxis* ValueAxis(double top)
{
    auto* axis = new QValueAxis;
    axis->setTruncateLabels(false);
    axis->setRange(0, top > 0 ? top : 1);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

} // namespace

QChart* MakeNetSalesChart(const ChartContext& c, const PeriodTable& table, bool dayNumbers)
{
    QChart* chart = NewChart(c, Word(c, c.Words.sFigNet));
    auto* net = new QBarSet(Word(c, c.Words.sFigNet));
    auto* missing = new QBarSet(Word(c, c.Words.sFigNoReport));
    net->setColor(kBarColor);
    net->setBorderColor(kBarColor);
    missing->setBrush(QBrush(kMissingColor, Qt::BDiagPattern));
    missing->setBorderColor(kMissingColor);
    // A period whose reports show a gap in the report numbers before them
    // draws its bar in this set instead of net's.
    auto* gap = new QBarSet(Word(c, c.Words.sFigNumberGap));
    gap->setColor(kGapColor);
    gap->setBorderColor(kGapColor);
    double top = 0;
    for (const PeriodFigures& period : table.Periods)
        top = std::max(top, FiguresFormat::Value(period.Sales.Net, table.Decimals));
    auto* values = ValueAxis(top);
    top = values->max();
    bool anyMissing = false;
    bool anyGap = false;
    for (const PeriodFigures& period : table.Periods) {
        const bool gone = period.Missing();
        const bool afterGap = !gone && period.NumberGaps > 0;
        anyMissing = anyMissing || gone;
        anyGap = anyGap || afterGap;
        const double value = gone ? 0.0 : FiguresFormat::Value(period.Sales.Net, table.Decimals);
        net->append(afterGap ? 0.0 : value);
        gap->append(afterGap ? value : 0.0);
        missing->append(gone ? top : 0.0);
    }
    auto* series = new QStackedBarSeries;
    series->append(net);
    series->append(missing);
    if (anyGap)
        series->append(gap);
    else
        delete gap;
    series->setBarWidth(0.8);
    chart->addSeries(series);
    const int count = static_cast<int>(table.Periods.size());
    if (count <= kNamedBars) {
        auto* categories = new QBarCategoryAxis;
        for (const PeriodFigures& period : table.Periods)
            categories->append(c.Format.PeriodLabel(period.Key, period.Days));
        chart->addAxis(categories, Qt::AlignBottom);
        series->attachAxis(categories);
    } else {
        // Many bars: a label under some of them (every month's first day, or
        // every few days, weeks or months), each naming its period in full.
        auto* categories = new QCategoryAxis;
        categories->setTruncateLabels(false);
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        categories->setRange(-0.5, count - 0.5);
        const bool byMonthStart = table.By == Grouping::Day && count > 62;
        const int step = (count + kLabels - 1) / kLabels;
        std::string lastMonth;
        for (int i = 0; i < count; ++i) {
            const PeriodFigures& period = table.Periods[static_cast<std::size_t>(i)];
            const std::string month = MonthKey(period.Days.Since.Year, period.Days.Since.Month);
            if (byMonthStart) {
                if (month != lastMonth && (i == 0 || period.Days.Since.Day == 1))
                    categories->append(c.Format.PeriodLabel(month, period.Days), i);
                lastMonth = month;
            } else if (i % step == 0) {
                categories->append(table.By == Grouping::Week ? QString::fromStdString(period.Key)
                                   : dayNumbers && table.By == Grouping::Day
                                       ? QString::number(period.Days.Since.Day)
                                       : c.Format.PeriodLabel(period.Key, period.Days),
                                   i);
            }
        }
        chart->addAxis(categories, Qt::AlignBottom);
        series->attachAxis(categories);
    }
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    if (anyGap && !anyMissing) {
        for (QLegendMarker* marker : chart->legend()->markers(series))
            if (auto* bar = qobject_cast<QBarLegendMarker*>(marker); bar && bar->barset() == missing)
                marker->setVisible(false);
    }
    if (anyMissing || anyGap) {
        chart->legend()->setVisible(true);
        chart->legend()->setAlignment(Qt::AlignTop);
    }
    return chart;
}

QChart* MakeWeekdayChart(const ChartContext& c, const FiguresComparison& comparison, int decimals)
{
    QChart* chart = NewChart(c, Word(c, c.Words.sFigWeekdays));
    auto* set = new QBarSet(Word(c, c.Words.sFigNet));
    set->setColor(kBarColor);
    set->setBorderColor(kBarColor);
    QStringList names;
    double top = 0;
    for (int d = 0; d < 7; ++d) {
        const double value = comparison.Weekdays[static_cast<std::size_t>(d)].Net / std::pow(10.0, decimals);
        set->append(value);
        top = std::max(top, value);
        names << c.Format.WeekdayName(d);
    }
    if (comparison.BestWeekday >= 0) {
        set->setSelectedColor(kBestColor);
        set->selectBar(comparison.BestWeekday);
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = ValueAxis(top);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    return chart;
}

QChart* MakeTopItemsChart(const ChartContext& c, const ItemFigures& items, bool byQuantity)
{
    QChart* chart = NewChart(c, Word(c, byQuantity ? c.Words.sFigTopQuantity : c.Words.sFigTopAmount));
    const std::vector<PluSales>& top = byQuantity ? items.TopByQuantity : items.TopByAmount;
    auto* set = new QBarSet(Word(c, byQuantity ? c.Words.sFigQuantity : c.Words.sFigAmount));
    set->setColor(kBarColor);
    set->setBorderColor(kBarColor);
    QStringList names;
    double most = 0;
    // The best on top: a horizontal chart draws its first category at the bottom.
    for (auto plu = top.rbegin(); plu != top.rend(); ++plu) {
        const double value = byQuantity ? static_cast<double>(plu->Quantity) / 1000.0
                                        : FiguresFormat::Value(plu->Amount, items.Decimals);
        set->append(value);
        most = std::max(most, value);
        names << ItemLabel(c.Codes, plu->Number, plu->Name);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    categories->setTruncateLabels(false);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto* values = ValueAxis(most);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    return chart;
}

QChart* MakeDepartmentChart(const ChartContext& c, const ItemFigures& items)
{
    QChart* chart = NewChart(c, Word(c, c.Words.sFigDepartments));
    auto* set = new QBarSet(Word(c, c.Words.sFigDepartments));
    set->setColor(kBarColor);
    set->setBorderColor(kBarColor);
    QStringList names;
    for (auto share = items.Departments.rbegin(); share != items.Departments.rend(); ++share) {
        set->append(share->Percent);
        names << ItemLabel(c.Codes, share->Department.Number, share->Department.Name) + QStringLiteral("  ") +
                     c.Format.Percent(share->Percent);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    categories->setTruncateLabels(false);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    double most = 0;
    for (const DepartmentShare& share : items.Departments)
        most = std::max(most, share.Percent);
    auto* values = ValueAxis(most);
    values->setTitleText(QStringLiteral("%"));
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    return chart;
}

} // namespace plu
