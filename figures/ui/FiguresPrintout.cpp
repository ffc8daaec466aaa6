#include "figures/ui/FiguresPrintout.h"

#include "figures/FiguresTables.h"
#include "reports/ui/ReportPrinting.h"
#include "shell/Texts.h"
#include "shell/ui/QtText.h"

#include <QApplication>
#include <QDateTime>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>

#include <memory>

namespace plu {
namespace {

// Charts are laid out at this many pixels per inch, then scaled onto the paper.
constexpr double kChartPixelsPerInch = 96.0;
// A table may shrink its font down to this size to fit the page's width; a
// month's day table that would need less leaves out its columns per rate.
constexpr double kSmallestPoint = 6.0;

// The charts are widgets of a graphics scene: they need a QApplication.
class WidgetApplicationGuard {
public:
    WidgetApplicationGuard()
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        m_argv[0] = m_name;
        m_argv[1] = m_platformOption;
        m_argv[2] = m_offscreen;
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    bool Ready() const { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

private:
    char m_name[11] = "plumanager";
    char m_platformOption[10] = "-platform";
    char m_offscreen[10] = "offscreen";
    int m_argc = 3;
    char* m_argv[4] = {};
    std::unique_ptr<QApplication> m_app;
};

enum class Align { Left, Right };

struct Table {
    QStringList Header;
    std::vector<QStringList> Rows;
    std::vector<double> Widths; // parts of the width
    std::vector<bool> Bold;     // per row
    std::vector<bool> Grey;     // per row
    std::vector<bool> Span;     // per row: its second cell runs to the end, left-aligned
    double Point = 0;           // the font size; 0: the page's
};

class Pages {
public:
    Pages(QPagedPaintDevice& device, QPainter& painter, const ChartContext& c, const QString& heading)
        : m_device(device), m_painter(painter), m_c(c), m_heading(heading)
    {
        m_dpi = device.logicalDpiY();
        m_base = QApplication::font();
        m_base.setPointSizeF(8.5);
    }

    double Mm(double mm) const { return mm * m_dpi / 25.4; }
    QString Word(const std::string& text) const { return ToQtText(m_c.Codes, text); }
    double Left() const { return m_page.height() - (m_y - m_page.top()); }

    // A new page (the first one's orientation is set before painting starts).
    void Begin(const QString& title, const QString& subtitle, QPageLayout::Orientation orientation)
    {
        if (m_pages++ > 0) {
            m_device.setPageOrientation(orientation);
            m_device.newPage();
        }
        m_page = QRectF(Mm(15), Mm(12), m_device.width() - Mm(30), m_device.height() - Mm(24));
        m_y = m_page.top();
        QFont small = m_base;
        small.setPointSizeF(7);
        m_painter.setFont(small);
        m_painter.setPen(Qt::darkGray);
        const QString printed = Word(m_c.Words.sFigPrinted) + ' ' +
                                m_c.Format.Locale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        m_painter.drawText(m_page, Qt::AlignRight | Qt::AlignTop, printed);
        if (!m_heading.isEmpty())
            m_painter.drawText(m_page, Qt::AlignLeft | Qt::AlignTop, m_heading);
        m_y += QFontMetricsF(small, &m_device).height() * 1.5;
        QFont big = m_base;
        big.setPointSizeF(15);
        big.setBold(true);
        m_painter.setFont(big);
        m_painter.setPen(Qt::black);
        const double titleHeight = QFontMetricsF(big, &m_device).height();
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), titleHeight), Qt::AlignLeft, title);
        m_y += titleHeight;
        QFont sub = m_base;
        sub.setPointSizeF(10);
        m_painter.setFont(sub);
        const double subHeight = QFontMetricsF(sub, &m_device).height();
        m_painter.drawText(QRectF(m_page.left(), m_y, m_page.width(), subHeight), Qt::AlignLeft, subtitle);
        m_y += subHeight + Mm(4);
    }

    void Heading(const QString& text, double left = 0)
    {
        QFont font = m_base;
        font.setPointSizeF(10);
        font.setBold(true);
        m_painter.setFont(font);
        const double height = QFontMetricsF(font, &m_device).height();
        const double x = m_page.left() + m_page.width() * left;
        m_painter.drawText(QRectF(x, m_y, m_page.right() - x, height), Qt::AlignLeft, text);
        m_y += height + Mm(1);
    }

    void Lines(const QStringList& lines, bool grey = false)
    {
        QFont font = m_base;
        m_painter.setFont(font);
        m_painter.setPen(grey ? Qt::darkGray : Qt::black);
        const QFontMetricsF metrics(font, &m_device);
        for (const QString& line : lines) {
            const QRectF box(m_page.left(), m_y, m_page.width(), m_page.bottom() - m_y);
            const QRectF used = m_painter.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, line);
            m_painter.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, line);
            m_y += used.height();
        }
        m_painter.setPen(Qt::black);
        m_y += Mm(2);
    }

    // The table over width (the page's by default): each column as wide as its
    // widest cell (a header may take two lines), the parts of Widths sharing
    // what is left; a table wider than width gets a smaller font.
    void Draw(const Table& table, double width = -1)
    {
        if (width < 0)
            width = m_page.width();
        QFont font = m_base;
        if (table.Point > 0)
            font.setPointSizeF(table.Point);
        const std::size_t columns = table.Widths.size();
        std::vector<double> natural;
        const double pad = Mm(1);
        for (int attempt = 0; attempt < 6; ++attempt) {
            natural.assign(columns, 0);
            QFont bold = font;
            bold.setBold(true);
            const QFontMetricsF metrics(font, &m_device);
            const QFontMetricsF boldMetrics(bold, &m_device);
            for (std::size_t r = 0; r < table.Rows.size(); ++r) {
                const QStringList& cells = table.Rows[r];
                const bool spans = r < table.Span.size() && table.Span[r];
                for (std::size_t i = 0; i < columns && i < static_cast<std::size_t>(cells.size()); ++i) {
                    if (spans && i == 1)
                        break;
                    natural[i] = std::max(natural[i], boldMetrics.horizontalAdvance(cells[static_cast<int>(i)]));
                }
            }
            // A title wraps at its blanks, but not inside a line of a title of several lines.
            for (std::size_t i = 0; i < columns && i < static_cast<std::size_t>(table.Header.size()); ++i) {
                const QString& title = table.Header[static_cast<int>(i)];
                for (const QString& part : title.contains('\n') ? title.split('\n') : title.split(' '))
                    natural[i] = std::max(natural[i], boldMetrics.horizontalAdvance(part));
            }
            double sum = 0;
            for (double& w : natural)
                sum += (w += 2 * pad);
            if (sum <= width || font.pointSizeF() <= kSmallestPoint)
                break;
            font.setPointSizeF(std::max(kSmallestPoint, font.pointSizeF() * width / sum));
        }
        double parts = 0;
        double used = 0;
        for (std::size_t i = 0; i < columns; ++i) {
            parts += table.Widths[i];
            used += natural[i];
        }
        const double spare = std::max(0.0, width - used);
        std::vector<double> x{m_page.left()};
        for (std::size_t i = 0; i < columns; ++i)
            x.push_back(x.back() + natural[i] + spare * table.Widths[i] / parts);
        const QFontMetricsF metrics(font, &m_device);
        const double rowHeight = metrics.height() * 1.15;
        // The header is as high as its highest title, wrapped in its column.
        QFont headerFont = font;
        headerFont.setBold(true);
        m_painter.setFont(headerFont);
        double headerHeight = metrics.height();
        for (std::size_t i = 0; i < columns && i < static_cast<std::size_t>(table.Header.size()); ++i) {
            const QRectF box(0, 0, x[i + 1] - x[i] - 2 * pad, 10 * metrics.height());
            headerHeight = std::max(headerHeight, m_painter.boundingRect(box, Qt::TextWordWrap | Qt::AlignRight,
                                                                         table.Header[static_cast<int>(i)]).height());
        }
        auto row = [&](const QStringList& cells, bool bold, bool grey, bool header, bool spans) {
            QFont rowFont = font;
            rowFont.setBold(bold || header);
            m_painter.setFont(rowFont);
            const double height = header ? headerHeight + rowHeight - metrics.height() : rowHeight;
            if (header)
                m_painter.fillRect(QRectF(x.front(), m_y, x.back() - x.front(), height), QColor(0xe8, 0xec, 0xf2));
            m_painter.setPen(grey ? Qt::darkGray : Qt::black);
            for (int i = 0; i < cells.size() && i + 1 < static_cast<int>(x.size()); ++i) {
                const auto at = static_cast<std::size_t>(i);
                const double right = spans && i == 1 ? x.back() : x[at + 1];
                const QRectF cell(x[at] + pad, m_y, right - x[at] - 2 * pad, height);
                const Qt::Alignment align = i == 0 || (spans && i == 1) ? Qt::AlignLeft : Qt::AlignRight;
                m_painter.drawText(cell, Qt::AlignVCenter | Qt::TextWordWrap | align, cells[i]);
                if (spans && i == 1)
                    break;
            }
            m_painter.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 0));
            m_painter.drawLine(QPointF(x.front(), m_y + height), QPointF(x.back(), m_y + height));
            m_painter.setPen(Qt::black);
            m_y += height;
        };
        row(table.Header, false, false, true, false);
        for (std::size_t r = 0; r < table.Rows.size(); ++r)
            row(table.Rows[r], r < table.Bold.size() && table.Bold[r], r < table.Grey.size() && table.Grey[r], false,
                r < table.Span.size() && table.Span[r]);
        m_y += Mm(4);
    }

    // Whether the table fits the page's width with a font of at least minPoint.
    bool Fits(const Table& table, double minPoint) const
    {
        QFont bold = m_base;
        bold.setPointSizeF(minPoint);
        bold.setBold(true);
        const QFontMetricsF metrics(bold, &m_device);
        std::vector<double> widths(table.Widths.size(), 0);
        for (const QStringList& cells : table.Rows)
            for (std::size_t i = 0; i < widths.size() && i < static_cast<std::size_t>(cells.size()); ++i)
                widths[i] = std::max(widths[i], metrics.horizontalAdvance(cells[static_cast<int>(i)]));
        double sum = 0;
        for (double w : widths)
            sum += w + 2 * Mm(1);
        return sum <= m_page.width();
    }

    double TableHeight(std::size_t rows) const
    {
        return QFontMetricsF(m_base, &m_device).height() * 1.2 * static_cast<double>(rows + 1) + Mm(4);
    }

    // A chart of the given height (millimetres) over the page's width, or part of it.
    void Chart(QChart* made, double heightMm, double left = 0, double widthPart = 1)
    {
        std::unique_ptr<QChart> chart(made);
        const QRectF target(m_page.left() + m_page.width() * left, m_y, m_page.width() * widthPart, Mm(heightMm));
        const double pixels = kChartPixelsPerInch / m_dpi;
        QGraphicsScene scene;
        scene.addItem(chart.get());
        chart->setGeometry(QRectF(0, 0, target.width() * pixels, target.height() * pixels));
        // Lay the chart out at its size before it is drawn (axes, labels).
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        scene.setSceneRect(chart->geometry());
        scene.render(&m_painter, target, scene.sceneRect());
        scene.removeItem(chart.get());
        if (left + widthPart >= 0.999)
            m_y += target.height() + Mm(4);
    }
    double Y() const { return m_y; }
    void SetY(double y) { m_y = y; }
    double Width() const { return m_page.width(); }

    const ChartContext& Context() const { return m_c; }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    const ChartContext& m_c;
    QString m_heading;
    double m_dpi = 96;
    QRectF m_page;
    QFont m_base;
    double m_y = 0;
    int m_pages = 0;
};

QString RateName(const ChartContext& c, int rate)
{
    return rate == 0 ? ToQtText(c.Codes, c.Words.sFigTaxFree) + QStringLiteral(" (") + c.Format.Rate(0) + ')'
                     : c.Format.Rate(rate);
}

Table RateTable(const ChartContext& c, const PeriodTable& table)
{
    Table t;
    auto word = [&](const std::string& w) { return ToQtText(c.Codes, w); };
    t.Header = {word(c.Words.sFigRate), word(c.Words.sFigGross), word(c.Words.sFigNet), word(c.Words.sFigTax)};
    t.Widths = {3, 2, 2, 2};
    const SalesFigures& sales = table.Total.Sales;
    for (int rate : table.Rates) {
        const RateFigures& r = sales.Rates.at(rate);
        t.Rows.push_back({RateName(c, rate), c.Format.Currency(r.Gross, table.Decimals),
                          c.Format.Currency(r.Net, table.Decimals), c.Format.Currency(r.Tax, table.Decimals)});
        t.Bold.push_back(false);
    }
    t.Rows.push_back({word(c.Words.sFigTotal), c.Format.Currency(sales.Gross, table.Decimals),
                      c.Format.Currency(sales.Net, table.Decimals), c.Format.Currency(sales.Tax, table.Decimals)});
    t.Bold.push_back(true);
    return t;
}

QString MissingDaysText(const ChartContext& c, const PeriodFigures& total)
{
    QStringList days;
    for (const ReportDay& day : total.MissingDays)
        days << c.Format.Day(day);
    QString text = ToQtText(c.Codes, c.Words.sFigDaysReported) + ' ' + QString::number(total.DaysWithReports) + QStringLiteral("    ") +
                   ToQtText(c.Codes, c.Words.sFigMissingDays) + ' ' + QString::number(total.MissingDays.size());
    if (!days.isEmpty() && days.size() <= 40)
        text += QStringLiteral(": ") + days.join(QStringLiteral(", "));
    return text;
}

Table ComparisonTable(const ChartContext& c, const FiguresView& view)
{
    auto word = [&](const std::string& w) { return ToQtText(c.Codes, w); };
    const FiguresComparison& cmp = *view.Comparison;
    const PeriodTable& now = view.Periods;
    Table t;
    auto titled = [&](const std::string& name, const DayRange& range) {
        return word(name) + '\n' + c.Format.Range(range);
    };
    t.Header = {QString(), titled(c.Words.sFigThisPeriod, now.Range), titled(c.Words.sFigPrevious, cmp.Previous.Range),
                word(c.Words.sFigChange), titled(c.Words.sFigYearBefore, cmp.YearBefore.Range), word(c.Words.sFigChange)};
    t.Widths = {3, 2.4, 2.4, 1.4, 2.4, 1.4};
    auto money = [&](const std::string& name, std::int64_t SalesFigures::*field) {
        const std::int64_t a = now.Total.Sales.*field;
        const std::int64_t p = cmp.Previous.Total.Sales.*field;
        const std::int64_t y = cmp.YearBefore.Total.Sales.*field;
        const bool receipts = field == &SalesFigures::Receipts;
        auto shown = [&](std::int64_t v, int d) { return receipts ? c.Format.Count(v) : c.Format.Currency(v, d); };
        t.Rows.push_back({word(name), shown(a, now.Decimals), shown(p, cmp.Previous.Decimals),
                          c.Format.Change(ChangePercent(a, receipts ? 0 : now.Decimals, p, receipts ? 0 : cmp.Previous.Decimals)),
                          shown(y, cmp.YearBefore.Decimals),
                          c.Format.Change(ChangePercent(a, receipts ? 0 : now.Decimals, y, receipts ? 0 : cmp.YearBefore.Decimals))});
        t.Grey.push_back(false);
    };
    t.Rows.push_back({word(c.Words.sFigDaysReported), c.Format.Count(now.Total.DaysWithReports),
                      c.Format.Count(cmp.Previous.Total.DaysWithReports), QString(),
                      c.Format.Count(cmp.YearBefore.Total.DaysWithReports), QString()});
    t.Grey.push_back(false);
    money(c.Words.sFigReceipts, &SalesFigures::Receipts);
    money(c.Words.sFigGross, &SalesFigures::Gross);
    money(c.Words.sFigNet, &SalesFigures::Net);
    money(c.Words.sFigTax, &SalesFigures::Tax);
    money(c.Words.sFigCash, &SalesFigures::Cash);
    return t;
}

void SummaryPage(Pages& pages, const FiguresView& view)
{
    const ChartContext& c = pages.Context();
    pages.Begin(pages.Word(c.Words.sFigures), c.Format.Range(view.Periods.Range), QPageLayout::Portrait);
    pages.Lines({MissingDaysText(c, view.Periods.Total)});
    if (view.NoReports())
        pages.Lines({pages.Word(c.Words.sFigNoReports)});
    if (view.Comparison) {
        pages.Heading(pages.Word(c.Words.sFigComparison));
        pages.Draw(ComparisonTable(c, view));
    }
    pages.Heading(pages.Word(c.Words.sFigTaxPerRate));
    pages.Draw(RateTable(c, view.Periods), pages.Mm(120));
    pages.Chart(MakeNetSalesChart(c, view.Periods), 65);
    if (view.Comparison)
        pages.Chart(MakeWeekdayChart(c, *view.Comparison, view.Periods.Decimals), 50);
    if (!view.Problems.empty()) {
        QStringList lines{pages.Word(c.Words.sFigLeftOut)};
        for (const std::string& problem : view.Problems)
            lines << ToQtText(c.Codes, problem);
        pages.Lines(lines, true);
    }
    if (!view.Gaps.empty()) {
        QStringList lines{pages.Word(c.Words.sFigGaps)};
        for (const DailyGap& gap : view.Gaps)
            lines << ToQtText(c.Codes, DailyGapLine(gap, c.Words));
        pages.Lines(lines, true);
    }
}

void ItemsPage(Pages& pages, const FiguresView& view)
{
    const ChartContext& c = pages.Context();
    const ItemFigures& items = *view.Items;
    pages.Begin(pages.Word(c.Words.sFigures), c.Format.Range(view.Periods.Range), QPageLayout::Portrait);
    if (items.PluReports + items.DepartmentReports + items.RecyclingReports == 0) {
        pages.Lines({pages.Word(c.Words.sFigNoItems)});
        return;
    }
    pages.Chart(MakeTopItemsChart(c, items, false), 70, 0, 0.5);
    pages.Chart(MakeTopItemsChart(c, items, true), 70, 0.5, 0.5);
    pages.Chart(MakeDepartmentChart(c, items), 60);
    Table deposits;
    auto word = [&](const std::string& w) { return ToQtText(c.Codes, w); };
    deposits.Header = {word(c.Words.sFigRecycling), word(c.Words.sFigCount), word(c.Words.sFigAmount)};
    deposits.Widths = {3, 2, 2};
    deposits.Rows.push_back({word(c.Words.sFigGiven), c.Format.Count(items.RecyclingTotal.Sold),
                             c.Format.Currency(items.RecyclingTotal.SoldAmount, items.Decimals)});
    deposits.Rows.push_back({word(c.Words.sFigTaken), c.Format.Count(items.RecyclingTotal.Returned),
                             c.Format.Currency(items.RecyclingTotal.ReturnedAmount, items.Decimals)});
    pages.Draw(deposits, pages.Mm(100));
}

// The month's days, a line each (a day without a report says so), the total
// last; with the net and tax of every rate when withRates (the tax-free group:
// its net only).
Table DayTable(const ChartContext& c, const PeriodTable& month, bool withRates)
{
    auto word = [&](const std::string& w) { return ToQtText(c.Codes, w); };
    Table days;
    days.Header = {word(c.Words.sFigDay), word(c.Words.sFigReports), word(c.Words.sFigReceipts), word(c.Words.sFigGross),
                   word(c.Words.sFigNet), word(c.Words.sFigTax), word(c.Words.sFigCash)};
    days.Widths = {2.6, 1.3, 1.3, 2, 2, 1.8, 2};
    days.Point = 7;
    if (withRates) {
        for (int rate : month.Rates) {
            if (rate == 0) {
                days.Header << word(c.Words.sFigNet) + ' ' + word(c.Words.sFigTaxFree);
                days.Widths.push_back(2);
                continue;
            }
            days.Header << word(c.Words.sFigNet) + ' ' + c.Format.Rate(rate) << word(c.Words.sFigTax) + ' ' + c.Format.Rate(rate);
            days.Widths.push_back(2);
            days.Widths.push_back(1.7);
        }
    }
    const int d = month.Decimals;
    auto line = [&](const PeriodFigures& period, const QString& label, bool total) {
        QStringList cells{label};
        days.Bold.push_back(total);
        if (period.Missing()) {
            cells << word(c.Words.sFigNoReport);
            days.Rows.push_back(cells);
            days.Grey.push_back(true);
            days.Span.push_back(true);
            return;
        }
        const SalesFigures& s = period.Sales;
        cells << c.Format.Count(period.Reports) << c.Format.Count(s.Receipts) << c.Format.Money(s.Gross, d)
              << c.Format.Money(s.Net, d) << c.Format.Money(s.Tax, d) << c.Format.Money(s.Cash, d);
        if (withRates) {
            for (int rate : month.Rates) {
                const auto found = s.Rates.find(rate);
                const RateFigures r = found != s.Rates.end() ? found->second : RateFigures{};
                cells << c.Format.Money(r.Net, d);
                if (rate != 0)
                    cells << c.Format.Money(r.Tax, d);
            }
        }
        days.Rows.push_back(cells);
        days.Grey.push_back(false);
        days.Span.push_back(false);
    };
    // A day whose report shows reports missing before it carries a mark, told under the table.
    for (const PeriodFigures& period : month.Periods)
        line(period,
             c.Format.WeekdayName(Weekday(period.Days.Since)) + ' ' + c.Format.Day(period.Days.Since) +
                 (period.NumberGaps > 0 ? QStringLiteral(" *") : QString()),
             false);
    line(month.Total, word(c.Words.sFigTotal), true);
    return days;
}

// A month on a landscape page: its days, then the totals per rate beside the chart.
void MonthPage(Pages& pages, const PeriodTable& month)
{
    const ChartContext& c = pages.Context();
    auto word = [&](const std::string& w) { return ToQtText(c.Codes, w); };
    const QString name = c.Format.Locale().standaloneMonthName(month.Range.Since.Month) + ' ' +
                         QString::number(month.Range.Since.Year);
    // The mark of a day after a gap in the report numbers is told beside the
    // range, where it takes no room from the table and the chart.
    pages.Begin(word(c.Words.sFigMonthReport) + QStringLiteral(" ") + name,
                c.Format.Range(month.Range) +
                    (month.Total.NumberGaps > 0 ? QStringLiteral("      * ") + word(c.Words.sFigNumberGap) : QString()),
                QPageLayout::Landscape);
    Table days = DayTable(c, month, true);
    if (!pages.Fits(days, kSmallestPoint))
        days = DayTable(c, month, false);
    pages.Draw(days);
    const double top = pages.Y();
    pages.Heading(word(c.Words.sFigTaxPerRate));
    pages.Draw(RateTable(c, month), pages.Width() * 0.4);
    const double below = pages.Y();
    pages.SetY(top);
    pages.Heading(word(c.Words.sFigNet), 0.43);
    // The page names the month and the heading the figure: the chart needs no title of its own.
    QChart* chart = MakeNetSalesChart(c, month, true);
    chart->setTitle(QString());
    pages.Chart(chart, std::max(35.0, pages.Left() / pages.Mm(1) - 2), 0.43, 0.57);
    pages.SetY(std::max(below, pages.Y()));
}

} // namespace

bool PaintFiguresPrintout(QPagedPaintDevice& device, const FiguresPrintout& printout, const ChartContext& c,
                          std::string& error)
{
    WidgetApplicationGuard widgets;
    if (!widgets.Ready()) {
        error = kPrintNeedsGuiText;
        return false;
    }
    // The view's pages stand upright, the month report's lie across.
    const bool viewFirst = printout.View && (printout.Summary || printout.View->Items);
    device.setPageOrientation(viewFirst ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device)) {
        error = std::string(kPrintNotStartedText) + "the printer.";
        return false;
    }
    Pages pages(device, painter, c, printout.Heading);
    if (printout.View) {
        if (printout.Summary)
            SummaryPage(pages, *printout.View);
        if (printout.View->Items)
            ItemsPage(pages, *printout.View);
    }
    for (const PeriodTable& month : printout.Months)
        MonthPage(pages, month);
    painter.end();
    return true;
}

bool PrintFiguresToPdf(const FiguresPrintout& printout, const ChartContext& c, const std::filesystem::path& pdf,
                       std::string& error)
{
    WidgetApplicationGuard widgets;
    return PrintPagesToPdf(
        pdf, [&](QPagedPaintDevice& device, std::string& why) { return PaintFiguresPrintout(device, printout, c, why); },
        error);
}

} // namespace plu
