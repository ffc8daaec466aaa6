#include "reports/ui/TPageReportFrame.h"

#include "reports/ReportContext.h"
#include "reports/ReportDamage.h"
#include "reports/ReportList.h"
#include "reports/ui/ReportPageBox.h"
#include "reports/ui/ReportPageView.h"
#include "reports/ui/ReportPrinting.h"
#include "reports/ui/SummaryGrid.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace plu {

TPageReportFrame::TPageReportFrame(ReportKind kind, PageKind page, ReportContext& context, ReportViewTables tables,
                                   QWidget* parent)
    : TReportFrame(kind, context, tables, parent), m_page(page)
{
    // The summary panel lies over the scroll box in the same place.
    auto* content = new QWidget;
    auto* stack = new QGridLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    m_scrollBox = new ReportPageBox(context.App.Codes, content);
    m_summaryPanel = new QFrame(content);
    m_summaryPanel->setObjectName(QStringLiteral("pnlShowSelect"));
    m_summaryPanel->setAutoFillBackground(true);
    auto* summaryLayout = new QVBoxLayout(m_summaryPanel);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_summaryGrid = new SummaryGrid(kind, tables.Summary, UiTexts(), context.App.Codes, m_summaryPanel);
    summaryLayout->addWidget(m_summaryGrid);
    m_summaryPanel->hide();
    stack->addWidget(m_scrollBox, 0, 0);
    stack->addWidget(m_summaryPanel, 0, 0);
    SetContent(content);
    PaintBox()->Clear();

    connect(AddPreviewButton(), &QPushButton::clicked, this, &TPageReportFrame::btnPreviewClick);
    connect(AddPrintButton(), &QPushButton::clicked, this, &TPageReportFrame::btnPrintClick);

    m_print.HasPrinter = [] { return HasDefaultPrinter(); };
    m_print.ChoosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    m_print.ShowPreview = [](QPrintPreviewDialog& preview) { preview.exec(); };
    m_print.ChoosePdfFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, tr("Print to a PDF file"), suggested, tr("PDF files (*.pdf)"));
    };
    m_print.OpenPdf = [](const QString& pdf) { return QDesktopServices::openUrl(QUrl::fromLocalFile(pdf)); };
}

ReportPageView* TPageReportFrame::PaintBox() const { return m_scrollBox->PaintBox(); }

void TPageReportFrame::HideSummary() { m_summaryPanel->hide(); }

void TPageReportFrame::btnShowSelectClick()
{
    // Shown (and emptied) also when nothing is selected.
    m_summaryPanel->show();
    m_summaryPanel->raise();
    SummariseSelection(nullptr);
}

std::optional<TReportFrame::Export> TPageReportFrame::ExportView() const
{
    if (m_summaryPanel->isHidden())
        return std::nullopt;
    return Export{SummaryTextTable(Kind(), Tables().Summary, UiTexts()), std::string(InfoOf(Kind()).Name) + "-summary"};
}

void TPageReportFrame::btnShowClick()
{
    HideSummary();
    const auto report = BeginShow();
    if (!report)
        return;
    BusyCursor busy(Ui());
    ReportImage image;
    std::string error;
    if (!ReadReportImage(report->File, image, error)) {
        Ui().ShowMessage(MessageKind::Error, Ui().FromSystemText(error));
        return;
    }
    // An empty file leaves the view as it was.
    if (image.Length == 0)
        return;
    SetFileLabel(*report);
    m_image = std::move(image);
    PaintBox()->ShowImage(m_page, m_image, UiTexts(), Ui());
    const ReportDamage damage = InspectReport(Kind(), std::span(m_image.Bytes.data(), m_image.Length));
    if (damage.Short())
        NoteWarnings({DamageWarning(report->File, damage, UiTexts())});
}

bool TPageReportFrame::PreparePrint(PageLayout& paperPage, PrintJob& job)
{
    if (List().Empty())
        return false;
    // Shows the current entry again; a file gone or empty leaves the report
    // shown before, which is then printed.
    btnShowClick();
    if (!PaintBox()->Loaded())
        return false;
    std::string error;
    TXZRptRec record;
    if (!BuildReportPage(m_page, m_image, PageMedium::Paper, UiTexts(), paperPage, error, &record)) {
        Ui().ShowMessage(MessageKind::Error, Ui().FromSystemText(error));
        return false;
    }
    job.Title = PrintJobTitle(m_page, record);
    return true;
}

void TPageReportFrame::btnPrintClick()
{
    PageLayout paperPage;
    PrintJob job;
    if (!PreparePrint(paperPage, job))
        return;
    if (!m_print.HasPrinter()) {
        if (Ui().Ask(Question::YesNo, MessageKind::Information, kNoDefaultPrinterText, UiTexts().sbtnPrint) ==
            Answer::Yes)
            PrintToPdfFile(paperPage, job);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    SetUpPrintJob(printer, job);
    if (!m_print.ChoosePrinter(printer))
        return;
    std::string error;
    bool printed = false;
    {
        BusyCursor busy(Ui());
        printed = PrintReportPage(printer, paperPage, Context().App.Codes, error);
    }
    if (!printed)
        Ui().ShowMessage(MessageKind::Error,
                         Ui().FromSystemText(std::string(kPrintNotStartedText) + printer.printerName().toStdString() + "."));
}

void TPageReportFrame::btnPreviewClick()
{
    PageLayout paperPage;
    PrintJob job;
    if (!PreparePrint(paperPage, job))
        return;
    // Without a printer the preview prints into a PDF file of the locale's paper.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!m_print.HasPrinter()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        job.PaperSize = PaperOfLocale();
    }
    SetUpPrintJob(printer, job);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QString::fromStdString(job.Title));
    const CodePage& codes = Context().App.Codes;
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, &paperPage, &codes](QPrinter* target) {
        std::string error;
        if (!PrintReportPage(*target, paperPage, codes, error))
            Ui().ShowMessage(MessageKind::Error, Ui().FromSystemText(error));
    });
    m_print.ShowPreview(preview);
}

void TPageReportFrame::PrintToPdfFile(const PageLayout& paperPage, const PrintJob& job)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString name = QString::fromStdString(m_image.File.stem().string()) + ".pdf";
    const QString pdf = m_print.ChoosePdfFile(QDir(folder).filePath(name));
    if (pdf.isEmpty())
        return;
    std::string error;
    bool printed = false;
    {
        BusyCursor busy(Ui());
        printed = PrintToPdf(paperPage, pdf.toStdString(), Context().App.Codes, error, job);
    }
    if (!printed) {
        Ui().ShowMessage(MessageKind::Error, Ui().FromSystemText(error));
        return;
    }
    if (!m_print.OpenPdf(pdf))
        Ui().ShowMessage(MessageKind::Information, kPdfNotOpenedText + Ui().FromSystemText(pdf.toStdString()),
                         UiTexts().sInfo);
}

} // namespace plu
