#include "figures/ui/TFiguresForm.h"

#include "figures/FiguresTables.h"
#include "figures/ui/FiguresCharts.h"
#include "figures/ui/FiguresPrintout.h"
#include "reports/ReportTables.h"
#include "reports/ui/ReportPrinting.h"
#include "shell/AppContext.h"
#include "shell/Texts.h"
#include "shell/ui/CsvSaveDialog.h"
#include "shell/ui/QtText.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace plu {
namespace {

constexpr RangePreset kPresets[] = {RangePreset::ThisWeek, RangePreset::ThisMonth, RangePreset::LastMonth,
                                    RangePreset::ThisYear, RangePreset::Custom};
constexpr Grouping kGroupings[] = {Grouping::Day, Grouping::Week, Grouping::Month};

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QTableWidget* Table(const char* name, QWidget* parent)
{
    auto* table = new QTableWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->setVisible(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return table;
}

} // namespace

TFiguresForm::TFiguresForm(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window), m_context(context), m_today(Today())
{
    setObjectName(QStringLiteral("FiguresForm"));
    setWindowTitle(Word(context.UiTexts.sFigures));
    const Texts& t = context.UiTexts;

    m_hooks.ChooseSaveFile = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, windowTitle(), suggested, filter);
    };
    m_hooks.ChooseCsvFile = [this](const QString& suggested) {
        return ChooseCsvSaveFile(this, windowTitle(), suggested, m_context);
    };
    m_hooks.HasPrinter = [] { return HasDefaultPrinter(); };
    m_hooks.ChoosePrinter = [this](QPrinter& printer) { return QPrintDialog(&printer, this).exec() == QDialog::Accepted; };
    m_hooks.Ask = [this](const QString& text) {
        QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    };
    m_hooks.Tell = [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };

    // The choice: range, dates, grouping, sum all.
    auto label = [&](const char* name, const std::string& text) {
        auto* l = new QLabel(Word(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_range = new QComboBox(this);
    m_range->setObjectName(QStringLiteral("RangeBox"));
    for (const std::string* name : {&t.sFigThisWeek, &t.sFigThisMonth, &t.sFigLastMonth, &t.sFigThisYear, &t.sFigCustom})
        m_range->addItem(Word(*name));
    auto dateEdit = [&](const char* name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(m_format.Locale().dateFormat(QLocale::ShortFormat));
        return edit;
    };
    m_since = dateEdit("SinceEdit");
    m_until = dateEdit("UntilEdit");
    m_by = new QComboBox(this);
    m_by->setObjectName(QStringLiteral("ByBox"));
    for (const std::string* name : {&t.sFigDay, &t.sFigWeek, &t.sFigMonth})
        m_by->addItem(Word(*name));
    m_sumAll = new QCheckBox(Word(t.sFigSumAll), this);
    m_sumAll->setObjectName(QStringLiteral("SumAllBox"));
    auto* print = Button("PrintBtn", Word(t.sbtnPrint), this);
    auto* pdf = Button("PdfBtn", Word(t.sFigSavePdf), this);
    auto* csv = Button("CsvBtn", Word(t.sFigSaveCsv), this);
    auto* close = Button("CloseBtn", Word(t.sFigClose), this);

    auto* choice = new QHBoxLayout;
    choice->addWidget(label("RangeLbl", t.sFigRange));
    choice->addWidget(m_range);
    choice->addWidget(label("SinceLbl", t.sDateSince));
    choice->addWidget(m_since);
    choice->addWidget(label("UntilLbl", t.sDateUntil));
    choice->addWidget(m_until);
    choice->addSpacing(12);
    choice->addWidget(label("ByLbl", t.sFigBy));
    choice->addWidget(m_by);
    choice->addWidget(m_sumAll);
    choice->addStretch(1);
    choice->addWidget(print);
    choice->addWidget(pdf);
    choice->addWidget(csv);
    choice->addWidget(close);

    // The view.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("FiguresContent"));
    auto* grid = new QGridLayout(content);
    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("SummaryLbl"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_problems = new QLabel(content);
    m_problems->setObjectName(QStringLiteral("ProblemsLbl"));
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #a04000;"));
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_comparison = Table("CompareTable", content);
    m_taxTable = Table("TaxTable", content);
    m_deposits = Table("DepositsTable", content);
    auto heading = [&](const char* name, const std::string& text) {
        QLabel* l = label(name, text);
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
        return l;
    };
    grid->addWidget(m_summary, 0, 0, 1, 2);
    grid->addWidget(m_problems, 1, 0, 1, 2);
    grid->addWidget(ChartBox("NetChart", m_netChart), 2, 0, 1, 2);
    grid->addWidget(heading("CompareLbl", t.sFigComparison), 3, 0, 1, 2);
    grid->addWidget(m_comparison, 4, 0, 1, 2);
    grid->addWidget(heading("TaxLbl", t.sFigTaxPerRate), 5, 0);
    grid->addWidget(heading("DepositsLbl", t.sFigRecycling), 5, 1);
    grid->addWidget(m_taxTable, 6, 0, Qt::AlignTop);
    grid->addWidget(m_deposits, 6, 1, Qt::AlignTop);
    grid->addWidget(ChartBox("TopAmountChart", m_topAmountChart), 7, 0);
    grid->addWidget(ChartBox("TopQuantityChart", m_topQuantityChart), 7, 1);
    grid->addWidget(ChartBox("DepartmentChart", m_departmentChart), 8, 0);
    grid->addWidget(ChartBox("WeekdayChart", m_weekdayChart), 8, 1);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    m_netChart->setMinimumHeight(280);
    for (QChartView* view : {m_topAmountChart, m_topQuantityChart, m_departmentChart, m_weekdayChart})
        view->setMinimumHeight(280);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("FiguresScroll"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(scroll, 1);
    resize(1150, 820);

    connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_filling || index < 0)
            return;
        if (kPresets[index] != RangePreset::Custom)
            ChooseRange(kPresets[index]);
    });
    auto datesChanged = [this] {
        if (m_filling)
            return;
        // A date moved past the other takes it along.
        m_filling = true;
        if (m_since->date() > m_until->date()) {
            if (sender() == m_since)
                m_until->setDate(m_since->date());
            else
                m_since->setDate(m_until->date());
        }
        m_range->setCurrentIndex(static_cast<int>(std::size(kPresets)) - 1);
        m_filling = false;
        Refresh();
    };
    connect(m_since, &QDateEdit::dateChanged, this, datesChanged);
    connect(m_until, &QDateEdit::dateChanged, this, datesChanged);
    connect(m_by, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Refresh();
    });
    connect(m_sumAll, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            Refresh();
    });
    connect(print, &QPushButton::clicked, this, &TFiguresForm::PrintClick);
    connect(pdf, &QPushButton::clicked, this, &TFiguresForm::SavePdfAs);
    connect(csv, &QPushButton::clicked, this, &TFiguresForm::ExportCsvAs);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    ChooseRange(RangePreset::ThisMonth);
}

QString TFiguresForm::Word(const std::string& text) const { return ToQtText(m_context.Codes, text); }

QWidget* TFiguresForm::ChartBox(const char* name, QChartView*& view)
{
    auto* box = new QWidget;
    box->setObjectName(QString::fromLatin1(name) + QStringLiteral("Box"));
    view = new QChartView(box);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::StyledPanel);
    auto* save = new QToolButton(box);
    save->setObjectName(QString::fromLatin1(name) + QStringLiteral("PngBtn"));
    save->setText(Word(m_context.UiTexts.sFigSavePng));
    save->setAutoRaise(true);
    QChartView* shown = view;
    connect(save, &QToolButton::clicked, this, [this, shown, name] { SaveChartAs(shown, name); });
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    layout->addWidget(save, 0, Qt::AlignRight);
    return box;
}

void TFiguresForm::SetToday(const ReportDay& today)
{
    m_today = today;
    const int index = m_range->currentIndex();
    if (index >= 0 && kPresets[index] != RangePreset::Custom)
        ChooseRange(kPresets[index]);
}

void TFiguresForm::ChooseRange(RangePreset preset)
{
    const DayRange range = PresetRange(preset, m_today);
    m_filling = true;
    m_range->setCurrentIndex(static_cast<int>(std::find(std::begin(kPresets), std::end(kPresets), preset) - std::begin(kPresets)));
    m_since->setDate(ToQDate(range.Since));
    m_until->setDate(ToQDate(range.Until));
    m_filling = false;
    Refresh();
}

void TFiguresForm::ChooseDays(const DayRange& range)
{
    m_filling = true;
    m_since->setDate(ToQDate(range.Since));
    m_until->setDate(ToQDate(range.Until));
    m_range->setCurrentIndex(static_cast<int>(std::size(kPresets)) - 1);
    m_filling = false;
    Refresh();
}

void TFiguresForm::ChooseGrouping(Grouping by)
{
    m_filling = true;
    m_by->setCurrentIndex(static_cast<int>(std::find(std::begin(kGroupings), std::end(kGroupings), by) - std::begin(kGroupings)));
    m_filling = false;
    Refresh();
}

void TFiguresForm::ChooseSumAll(bool sumAll)
{
    m_filling = true;
    m_sumAll->setChecked(sumAll);
    m_filling = false;
    Refresh();
}

void TFiguresForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_stale)
        Refresh();
}

void TFiguresForm::Refresh()
{
    m_stale = true;
    if (!isVisible())
        return;
    m_stale = false;
    FiguresRequest request;
    request.Range = {ToReportDay(m_since->date()), ToReportDay(m_until->date())};
    request.By = kGroupings[std::max(0, m_by->currentIndex())];
    request.Rule = m_sumAll->isChecked() ? DayRule::SumAll : DayRule::LastOfDay;
    request.Items = true;
    request.Compare = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_archive = ReadFiguresArchive(m_context.Dirs.DataDir, ArchiveRequestFor(request));
    m_view = MakeFigures(m_archive, request, m_context.UiTexts);
    ShowFigures();
    QApplication::restoreOverrideCursor();
}

void TFiguresForm::SetChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

void TFiguresForm::FillTable(QTableWidget* table, const QStringList& header, const std::vector<QStringList>& rows,
                             int boldRow)
{
    table->clear();
    table->setColumnCount(static_cast<int>(header.size()));
    table->setRowCount(static_cast<int>(rows.size()));
    table->setHorizontalHeaderLabels(header);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& cells = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            if (r == boldRow) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            table->setItem(r, c, item);
        }
    }
    // The first column as wide as its names, the figures sharing the rest; as
    // high as its rows, so the view scrolls as a whole.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->resizeRowsToContents();
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                          2 * table->frameWidth());
}

void TFiguresForm::ShowFigures()
{
    const Texts& t = m_context.UiTexts;
    const ChartContext c{t, m_context.Codes, m_format};
    const PeriodTable& periods = m_view.Periods;
    const PeriodFigures& total = periods.Total;

    QString summary = m_format.Range(periods.Range) + QStringLiteral("    ") + Word(t.sFigDaysReported) + ' ' +
                      m_format.Count(total.DaysWithReports) + QStringLiteral("    ") + Word(t.sFigMissingDays) + ' ' +
                      m_format.Count(static_cast<std::int64_t>(total.MissingDays.size()));
    if (!total.MissingDays.empty() && total.MissingDays.size() <= 31) {
        QStringList days;
        for (const ReportDay& day : total.MissingDays)
            days << m_format.Day(day);
        summary += QStringLiteral(" (") + days.join(QStringLiteral(", ")) + ')';
    }
    m_summary->setText(summary);
    QStringList problems;
    if (m_view.NoReports())
        problems << Word(t.sFigNoReports);
    const ItemFigures& items = *m_view.Items;
    if (items.PluReports + items.DepartmentReports + items.RecyclingReports == 0)
        problems << Word(t.sFigNoItems);
    if (!m_view.Problems.empty()) {
        problems << Word(t.sFigLeftOut);
        for (const std::string& problem : m_view.Problems)
            problems << ToQtText(m_context.Codes, problem);
    }
    if (!m_view.Gaps.empty()) {
        problems << Word(t.sFigGaps);
        for (const DailyGap& gap : m_view.Gaps)
            problems << ToQtText(m_context.Codes, DailyGapLine(gap, t));
    }
    m_problems->setText(problems.join('\n'));
    m_problems->setVisible(!problems.isEmpty());

    SetChart(m_netChart, MakeNetSalesChart(c, periods));
    SetChart(m_weekdayChart, MakeWeekdayChart(c, *m_view.Comparison, periods.Decimals));
    SetChart(m_topAmountChart, MakeTopItemsChart(c, items, false));
    SetChart(m_topQuantityChart, MakeTopItemsChart(c, items, true));
    SetChart(m_departmentChart, MakeDepartmentChart(c, items));

    // The comparison: each figure beside the period before and the year before.
    const FiguresComparison& cmp = *m_view.Comparison;
    std::vector<QStringList> rows;
    rows.push_back({QString(), m_format.Range(periods.Range), m_format.Range(cmp.Previous.Range), QString(),
                    m_format.Range(cmp.YearBefore.Range), QString()});
    rows.push_back({Word(t.sFigDaysReported), m_format.Count(total.DaysWithReports),
                    m_format.Count(cmp.Previous.Total.DaysWithReports), QString(),
                    m_format.Count(cmp.YearBefore.Total.DaysWithReports), QString()});
    auto figure = [&](const std::string& name, std::int64_t SalesFigures::*field, bool money) {
        const std::int64_t now = total.Sales.*field;
        const std::int64_t before = cmp.Previous.Total.Sales.*field;
        const std::int64_t yearBefore = cmp.YearBefore.Total.Sales.*field;
        auto shown = [&](std::int64_t v, int d) { return money ? m_format.Currency(v, d) : m_format.Count(v); };
        const int d = money ? periods.Decimals : 0;
        const int pd = money ? cmp.Previous.Decimals : 0;
        const int yd = money ? cmp.YearBefore.Decimals : 0;
        rows.push_back({Word(name), shown(now, d), shown(before, pd), m_format.Change(ChangePercent(now, d, before, pd)),
                        shown(yearBefore, yd), m_format.Change(ChangePercent(now, d, yearBefore, yd))});
    };
    figure(t.sFigReceipts, &SalesFigures::Receipts, false);
    figure(t.sFigGross, &SalesFigures::Gross, true);
    figure(t.sFigNet, &SalesFigures::Net, true);
    figure(t.sFigTax, &SalesFigures::Tax, true);
    figure(t.sFigCash, &SalesFigures::Cash, true);
    FillTable(m_comparison,
              {QString(), Word(t.sFigThisPeriod), Word(t.sFigPrevious), Word(t.sFigChange), Word(t.sFigYearBefore),
               Word(t.sFigChange)},
              rows);

    rows.clear();
    for (int rate : periods.Rates) {
        const RateFigures& r = total.Sales.Rates.at(rate);
        const QString name = rate == 0 ? Word(t.sFigTaxFree) + QStringLiteral(" (") + m_format.Rate(0) + ')' : m_format.Rate(rate);
        rows.push_back({name, m_format.Currency(r.Gross, periods.Decimals), m_format.Currency(r.Net, periods.Decimals),
                        m_format.Currency(r.Tax, periods.Decimals)});
    }
    rows.push_back({Word(t.sFigTotal), m_format.Currency(total.Sales.Gross, periods.Decimals),
                    m_format.Currency(total.Sales.Net, periods.Decimals), m_format.Currency(total.Sales.Tax, periods.Decimals)});
    FillTable(m_taxTable, {Word(t.sFigRate), Word(t.sFigGross), Word(t.sFigNet), Word(t.sFigTax)}, rows,
              static_cast<int>(rows.size()) - 1);

    rows.clear();
    rows.push_back({Word(t.sFigGiven), m_format.Count(items.RecyclingTotal.Sold),
                    m_format.Currency(items.RecyclingTotal.SoldAmount, items.Decimals)});
    rows.push_back({Word(t.sFigTaken), m_format.Count(items.RecyclingTotal.Returned),
                    m_format.Currency(items.RecyclingTotal.ReturnedAmount, items.Decimals)});
    FillTable(m_deposits, {QString(), Word(t.sFigCount), Word(t.sFigAmount)}, rows);
}

bool TFiguresForm::SaveChartPng(QChartView* chart, const QString& file)
{
    return chart->grab().save(file, "PNG");
}

bool TFiguresForm::SavePdf(const QString& file)
{
    FiguresPrintout printout;
    printout.View = &m_view;
    printout.Months = MonthTables(m_archive, m_view.Request.Range, m_view.Request.Rule);
    printout.Heading = Word(m_context.CompanyNameText);
    const ChartContext c{m_context.UiTexts, m_context.Codes, m_format};
    std::string error;
    if (PrintFiguresToPdf(printout, c, QFile::encodeName(file).toStdString(), error))
        return true;
    m_hooks.Tell(QString::fromStdString(error));
    return false;
}

bool TFiguresForm::ExportCsv(const QString& file)
{
    std::string error;
    if (WriteCsvFile(QFile::encodeName(file).toStdString(), PeriodTextTable(m_view.Periods), m_context.Codes, error,
                     m_context.ExportStyle))
        return true;
    m_hooks.Tell(Word(m_context.UiTexts.sCannotSave) + QString::fromStdString(error));
    return false;
}

bool TFiguresForm::Print(QPrinter& printer)
{
    FiguresPrintout printout;
    printout.View = &m_view;
    printout.Months = MonthTables(m_archive, m_view.Request.Range, m_view.Request.Rule);
    printout.Heading = Word(m_context.CompanyNameText);
    const ChartContext c{m_context.UiTexts, m_context.Codes, m_format};
    std::string error;
    if (PaintFiguresPrintout(printer, printout, c, error))
        return true;
    m_hooks.Tell(QString::fromStdString(error));
    return false;
}

void TFiguresForm::SaveChartAs(QChartView* chart, const char* name)
{
    const QString file = m_hooks.ChooseSaveFile(QString::fromLatin1(name) + QStringLiteral(".png"), QStringLiteral("PNG (*.png)"));
    if (!file.isEmpty() && !SaveChartPng(chart, file))
        m_hooks.Tell(file);
}

void TFiguresForm::SavePdfAs()
{
    const QString suggested = QStringLiteral("figures-") + QString::fromStdString(DayKey(m_view.Request.Range.Since)) +
                              QStringLiteral(".pdf");
    const QString file = m_hooks.ChooseSaveFile(suggested, QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        SavePdf(file);
}

void TFiguresForm::ExportCsvAs()
{
    const QString suggested = QStringLiteral("figures-") + QString::fromStdString(DayKey(m_view.Request.Range.Since)) +
                              QStringLiteral(".csv");
    const QString file = m_hooks.ChooseCsvFile(suggested);
    if (!file.isEmpty())
        ExportCsv(file);
}

void TFiguresForm::PrintClick()
{
    if (!m_hooks.HasPrinter()) {
        if (m_hooks.Ask(ToQtText(m_context.Codes, kNoDefaultPrinterText)))
            SavePdfAs();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    if (m_hooks.ChoosePrinter(printer))
        Print(printer);
}

} // namespace plu
