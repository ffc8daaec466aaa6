#include "app/ui/MainForm.h"

#include "archive/Collect.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemsArea.h"
#include "link/ConnectionTest.h"
#include "link/DataRangeUpload.h"
#include "link/PortNames.h"
#include "link/ui/CommDlg.h"
#include "link/ui/DataDlg.h"
#include "link/ui/DetectPortDlg.h"
#include "link/ui/ProgressForm.h"
#include "items/ui/TRecyForm.h"
#include "shell/LanguageFile.h"
#include "shell/TextSubstitution.h"
#include "reports/ReportCommands.h"
#include "items/ItemFileCommands.h"
#include "items/ItemTableOps.h"
#include "reports/ReportTables.h"
#include "figures/ui/TFiguresForm.h"
#include "reports/ui/ReportFrames.h"
#include "reports/ui/TReportFrame.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/CsvSaveDialog.h"
#include "shell/ui/QtText.h"
#include "shell/ui/KeyboardAccess.h"
#include "shell/ui/WindowMemory.h"
#include "shell/ui/WindowTexts.h"
#include "transfer/DownloadPreview.h"
#include "transfer/TransferSetup.h"
#include "transfer/TransferCommands.h"
#include "transfer/TransferContext.h"
#include "transfer/ui/DownloadDlg.h"
#include "transfer/ui/ItemCheckDlg.h"
#include "transfer/ui/ParaDlg.h"
#include "transfer/ui/TraceDlg.h"
#include "transfer/ui/UploadDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSessionManager>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace plu {
namespace {

// The keys of a hidden function: Ctrl+Alt+Fn, and Ctrl+Shift+Fn because on Linux
// Ctrl+Alt+F1..F12 usually switch the virtual console before any program sees them.
QList<QKeySequence> HiddenKeys(Qt::Key functionKey)
{
    return {QKeySequence(Qt::CTRL | Qt::ALT | functionKey), QKeySequence(Qt::CTRL | Qt::SHIFT | functionKey)};
}

} // namespace

TMainForm::TMainForm(AppContext& context, std::map<int, std::string> portOverrides, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_ui(this, context.Codes, &context.UiTexts), m_portOverrides(std::move(portOverrides)),
      m_reportLists(context.Dirs.DataDir)
{
    setObjectName("MainForm");
    // The tables as every start has them: the column defaults, the recycling records cleared.
    ClearItemTables(m_tables);
    m_editsHeard = m_edits.Listen(*this);
    m_link = std::make_unique<TKodoIBusComm>(m_ui, m_context.Dirs.DebugLog(), MakePortResolver());
    m_link->TraceEnabled = true;
    m_ui.OnCancel = [this] { m_link->Cancel(); };
    m_ui.SetTexts(m_context.UiTexts);
    m_ui.OnDetectPort = [this] { DetectportItemClick(); };
    m_ui.LineSpeed = [this] { return BaudRateTable[static_cast<std::size_t>(m_link->BaudRate())]; };
    m_reportContext.reset(new ReportContext{m_context, m_ui, *m_link, m_ecr.Status, m_ecr.WorkStream, m_reportLists});
    m_memory = std::make_unique<WindowMemory>(m_context.Dirs.ExeDir);

    CreateActions();
    CreateMenus();
    CreateToolbar();
    CreateDataArea();
    statusBar()->setObjectName("StatusBar");
    m_collectState = new QLabel(statusBar());
    m_collectState->setObjectName("CollectState");
    m_collectState->setTextFormat(Qt::PlainText);
    m_collectState->setContentsMargins(0, 0, 12, 0); // clear of the size grip
    statusBar()->addPermanentWidget(m_collectState);
    ShowCollectState();
    auto* collectTimer = new QTimer(this);
    connect(collectTimer, &QTimer::timeout, this, &TMainForm::ShowCollectState);
    collectTimer->start(60 * 1000);
    // A SYSTEM.CFG that could not be used is said once, in the status bar.
    if (!m_context.ConfigWarning.empty())
        m_ui.ShowNote(m_context.ConfigWarning);
    SetTitle(ToQtText(m_context.Codes, kTitleText));
    m_commDlg = new TCommDlg(m_context, m_ui, MakePortResolver(), this);
    m_progressForm = new TProgressForm(this);
    m_ui.SetProgressForm(m_progressForm);
    m_aboutBox = new TAboutBox(ToQtText(m_context.Codes, m_context.CompanyNameText), this);
    m_uploadDlg = new TUploadDlg(m_context, m_ui, this);
    m_downloadDlg = new TDownloadDlg(m_context, m_ui, this);
    m_detectPortDlg = new TDetectPortDlg(m_context, m_ui, MakePortResolver(), this);
    m_dataDlg = new TDataDlg(m_ui, this);
    m_paraDlg = new TParaDlg(m_context, m_ui, this);
    m_itemCheckDlg = new TItemCheckDlg(m_tables, m_context.Codes, m_context.UiTexts, this);
    m_traceDlg = new TTraceDlg(m_context, this);
    m_downloadDlg->OnPreview = [this](const TransferRequest& request) -> std::optional<QStringList> {
        TransferContext command = MakeTransferContext(m_context, m_ecr, m_ui, *m_link, m_edits);
        DownloadPreview preview;
        if (!RunDownloadPreview(command, request, preview, m_context.UiTexts))
            return std::nullopt;
        QStringList lines;
        for (const std::string& line : preview.Lines(m_context.UiTexts))
            lines << ToQtText(m_context.Codes, line);
        return lines;
    };

    for (const char* name : {"CommsetItem", "DetectportItem", "TestItem", "DownloadItem", "UploadItem", "ParameterItem",
                             "CheckItem", "TraceItem"})
        Action(name)->setEnabled(true);
    connect(Action("CheckItem"), &QAction::triggered, this, &TMainForm::CheckItemClick);
    connect(Action("TraceItem"), &QAction::triggered, this, &TMainForm::TraceItemClick);
    connect(Action("CommsetItem"), &QAction::triggered, this, &TMainForm::CommsetItemClick);
    connect(Action("DetectportItem"), &QAction::triggered, this, &TMainForm::DetectportItemClick);
    connect(Action("TestItem"), &QAction::triggered, this, &TMainForm::TestItemClick);
    connect(Action("DownloadItem"), &QAction::triggered, this, &TMainForm::DownloadItemClick);
    connect(Action("UploadItem"), &QAction::triggered, this, &TMainForm::UploadItemClick);
    connect(Action("ParameterItem"), &QAction::triggered, this, &TMainForm::ParameterItemClick);
    for (const auto& info : ReportKinds()) {
        QAction* open = Action(info.MenuName);
        open->setEnabled(true);
        connect(open, &QAction::triggered, this, [this, kind = info.Kind] { OpenReportFrame(kind); });
    }
    Action("mnuUploadallRpt")->setEnabled(true);
    // Report > Figures...: one window, made on first use, read afresh each time it is opened.
    Action("mnuFigures")->setEnabled(true);
    connect(Action("mnuFigures"), &QAction::triggered, this, [this] {
        auto* figures = findChild<TFiguresForm*>(QString(), Qt::FindDirectChildrenOnly);
        if (!figures)
            figures = new TFiguresForm(m_context, this);
        else
            figures->Reload(); // what was archived meanwhile
        figures->show();
        figures->raise();
        figures->activateWindow();
    });
    Action("ExportItem")->setEnabled(true);
    connect(Action("ExportItem"), &QAction::triggered, this, &TMainForm::ExportItemClick);
    ChooseExportPath = [this](const QString& suggested) {
        // The dialog also chooses the CSV style (m_context.ExportStyle).
        return ChooseCsvSaveFile(this, tr("Export"), suggested, m_context);
    };
    connect(Action("mnuUploadallRpt"), &QAction::triggered, this, &TMainForm::mnuUploadallRptClick);
    auto* uploadDataRange = new QShortcut(this);
    uploadDataRange->setKeys(HiddenKeys(Qt::Key_F6));
    uploadDataRange->setObjectName("UploadDataRangeKey");
    connect(uploadDataRange, &QShortcut::activated, this, &TMainForm::UploadDataRange);
    // Alt+F4 closes the window also where no window manager takes the key.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    altF4->setObjectName("CloseKey");
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!CommitData(manager.allowsInteraction()))
            manager.cancel();
        manager.release();
    });

    // The Parameter command is shown only in build variant 1.
    const bool showParameter = m_context.BuildVariant == 1;
    Action("ParameterItem")->setVisible(showParameter);
    Action("PreferencesBtn")->setVisible(showParameter);
}

TMainForm::~TMainForm()
{
    // The frames show the report lists and the grids the item tables, which go
    // with the window's members: they go first.
    for (TReportFrame*& frame : m_reportFrames) {
        delete frame;
        frame = nullptr;
    }
    delete m_items;
    m_items = nullptr;
    // Ended without closing the window (a signal, the end of the event loop):
    // the lists whose writing failed get their last try here.
    std::string error;
    m_reportLists.SaveUnsavedLists(error);
}

TKodoIBusComm::DeviceResolver TMainForm::MakePortResolver() const
{
    return MakeDeviceResolver(m_context.Dirs.SystemCfg(), m_portOverrides);
}

QAction* TMainForm::Action(const QString& name) const
{
    auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* TMainForm::AddAction(const QString& name, const QString& caption, QKeySequence shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Commands whose work is not built yet stay visibly unavailable.
    action->setEnabled(false);
    m_actions[name] = action;
    return action;
}

void TMainForm::CreateActions()
{
    AddAction("NewItem", tr("&New"));
    AddAction("OpenItem", tr("&Open..."), QKeySequence(Qt::Key_F3));
    AddAction("SaveItem", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction("SaveasItem", tr("Save &as..."));
    AddAction("ImportCsvItem", tr("&Import CSV..."));
    AddAction("ExportCsvItem", tr("&Export CSV..."));
    AddAction("CheckItem", tr("&Check..."));
    AddAction("ExportItem", tr("Expor&t..."));
    AddAction("RecyItem", tr("Recycling..."));
    AddAction("ParameterItem", tr("&Parameter..."));
    AddAction("FontItem", tr("Font..."));
    auto* exitItem = AddAction("ExitItem", tr("E&xit"));
    exitItem->setEnabled(true);
    connect(exitItem, &QAction::triggered, this, &TMainForm::ExitItemClick);

    AddAction("mnuPLURpt", tr("&PLU report"));
    AddAction("mnuDeptRpt", tr("&Department report"));
    AddAction("mnuRecyRpt", tr("&Recycling report"));
    AddAction("mnuDailyRpt", tr("D&aily report"));
    AddAction("mnuClerkRpt", tr("&Cashier report"));
    AddAction("mnuCashRpt", tr("Ca&sh report"));
    AddAction("mnuUploadallRpt", tr("Upload all report"));
    AddAction("mnuFigures", tr("&Figures..."));

    AddAction("CommsetItem", tr("&Setting..."));
    AddAction("DetectportItem", tr("&Detect port..."));
    AddAction("TestItem", tr("Test"));
    AddAction("DownloadItem", tr("Download data..."), QKeySequence(Qt::Key_F9));
    AddAction("UploadItem", tr("Upload data..."), QKeySequence(Qt::Key_F6));
    AddAction("TraceItem", tr("T&race..."));

    // Contents does nothing by design; it stays clickable.
    AddAction("ContentItem", tr("&Contents"))->setEnabled(true);
    auto* aboutItem = AddAction("AboutItem", tr("&About..."));
    aboutItem->setEnabled(true);
    connect(aboutItem, &QAction::triggered, this, &TMainForm::AboutItemClick);

    // Toolbar buttons share the menu items' commands; the hint is the tool tip.
    // A button's caption is not shown (the toolbar shows glyphs); its hint is the
    // tool tip and the status bar's text.
    auto button = [&](const QString& name, const QString& caption, const QString& hint, QStyle::StandardPixmap icon,
                      const QString& twin) {
        auto* action = AddAction(name, caption);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setIcon(style()->standardIcon(icon));
        if (!twin.isEmpty()) {
            QAction* item = Action(twin);
            // The button follows its menu item's availability and runs its command.
            action->setEnabled(item->isEnabled());
            connect(item, &QAction::changed, action, [action, item] { action->setEnabled(item->isEnabled()); });
            connect(action, &QAction::triggered, item, &QAction::trigger);
        }
        return action;
    };
    button("NewBtn", tr("New"), tr("New"), QStyle::SP_FileIcon, "NewItem");
    button("OpenBtn", tr("Open"), tr("Open"), QStyle::SP_DialogOpenButton, "OpenItem");
    button("SaveBtn", tr("Save"), tr("Save"), QStyle::SP_DialogSaveButton, "SaveItem");
    button("PreferencesBtn", tr("Exit"), tr("Preferences"), QStyle::SP_FileDialogDetailedView, "ParameterItem");
    button("CommBtn", tr("Exit"), tr("Communication setting"), QStyle::SP_ComputerIcon, "CommsetItem");
    button("TestBtn", tr("Test"), tr("Test"), QStyle::SP_DialogApplyButton, "TestItem");
    button("DownLoadBtn", {}, tr("Download data"), QStyle::SP_ArrowDown, "DownloadItem");
    button("UploadBtn", {}, tr("Upload data"), QStyle::SP_ArrowUp, "UploadItem");
    // A button kept for the report upload; it has no command and is never shown.
    button("ReportBtn", {}, tr("Upload report"), QStyle::SP_FileDialogContentsView, "")->setVisible(false);
    button("ExitBtn", tr("Exit"), tr("Exit"), QStyle::SP_DialogCloseButton, "ExitItem");
}

void TMainForm::CreateMenus()
{
    auto* bar = menuBar();
    bar->setObjectName("MainMenu98");
    bar->setWindowTitle(tr("Menu Bar"));
    // "-" is a separator; "-N1" one with that name. The separators the language
    // file knows are components with names and the caption "-", so it can
    // address (and even replace) them: N1..N4 in File, N5 in Report, N10 in
    // Communication, N15 in Help. The ones of our own commands have no name.
    auto add = [&](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (name[0] == '-') {
                QAction* separator = menu->addSeparator();
                separator->setObjectName(QString(name + 1));
            } else {
                menu->addAction(Action(name));
            }
        }
    };
    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName("FileMenu");
    add(file, {"NewItem", "-N1", "OpenItem", "SaveItem", "SaveasItem", "-N2", "ImportCsvItem", "ExportCsvItem", "CheckItem",
               "ExportItem", "-", "RecyItem", "ParameterItem", "-N3", "FontItem", "-N4", "ExitItem"});
    // Filled with the item area's Edit actions once it exists.
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName("EditMenu");
    QMenu* report = bar->addMenu(tr("&Report"));
    report->setObjectName("mnuReport");
    add(report, {"mnuPLURpt", "mnuDeptRpt", "mnuRecyRpt", "mnuDailyRpt", "mnuClerkRpt", "mnuCashRpt", "mnuFigures", "-N5",
                 "mnuUploadallRpt"});
    QMenu* comm = bar->addMenu(tr("&Communication"));
    comm->setObjectName("CommMenu");
    add(comm, {"CommsetItem", "DetectportItem", "-N10", "TestItem", "DownloadItem", "UploadItem", "-", "TraceItem"});
    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName("HelpMenu");
    add(help, {"ContentItem", "-N15", "AboutItem"});
}

void TMainForm::CreateToolbar()
{
    m_toolbar = addToolBar(tr("Main"));
    m_toolbar->setObjectName("MainToolbar");
    m_toolbar->setFloatable(false);
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    for (const char* name : {"NewBtn", "OpenBtn", "SaveBtn", "-", "PreferencesBtn", "CommBtn", "-", "TestBtn", "DownLoadBtn",
                             "UploadBtn", "ReportBtn", "-", "ExitBtn"}) {
        if (QString(name) == "-")
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(Action(name));
    }
    // The logo at the right end of the top dock.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    auto* logo = new QLabel(m_toolbar);
    logo->setObjectName("Logo");
    logo->setPixmap(ProgramLogo(28));
    logo->setContentsMargins(0, 0, 2, 0);
    m_toolbar->addWidget(logo);
}

void TMainForm::CreateDataArea()
{
    m_dataSplitter = new QSplitter(Qt::Vertical, this);
    m_dataSplitter->setObjectName("DataArea");
    m_items = new ItemsArea(m_context, m_edits, m_ui, m_dataSplitter);
    connect(m_items, &ItemsArea::titleChanged, this, &TMainForm::SetTitle);
    auto command = [this](const char* name, void (ItemsArea::*handler)()) {
        QAction* action = Action(name);
        action->setEnabled(true);
        connect(action, &QAction::triggered, m_items, handler);
    };
    command("NewItem", &ItemsArea::NewItemClick);
    command("OpenItem", &ItemsArea::OpenItemClick);
    command("SaveItem", &ItemsArea::SaveItemClick);
    command("SaveasItem", &ItemsArea::SaveasItemClick);
    command("RecyItem", &ItemsArea::RecyItemClick);
    command("FontItem", &ItemsArea::FontItemClick);
    command("ImportCsvItem", &ItemsArea::ImportCsvClick);
    command("ExportCsvItem", &ItemsArea::ExportCsvClick);
    // The recently used sets, after Save as; kept in the window's memory.
    m_items->SetMemory(m_memory.get());
    QMenu* file = menuBar()->findChild<QMenu*>("FileMenu");
    file->insertMenu(findChild<QAction*>("N2"), m_items->RecentMenu());
    // Undo, redo, copy, paste and find belong to the item area.
    QMenu* edit = menuBar()->findChild<QMenu*>("EditMenu");
    const QList<QAction*> editActions = m_items->EditActions();
    for (int i = 0; i < editActions.size(); ++i) {
        m_actions[editActions[i]->objectName()] = editActions[i];
        if (i == 2 || i == 4)
            edit->addSeparator();
        edit->addAction(editActions[i]);
    }
    // Hidden key: fills the tables with sample data.
    auto* sampleFill = new QShortcut(this);
    sampleFill->setKeys(HiddenKeys(Qt::Key_F3));
    sampleFill->setContext(Qt::ApplicationShortcut);
    connect(sampleFill, &QShortcut::activated, m_items, &ItemsArea::FillSampleData);

    // The report panel: holds the report frame on show; collapsed at start-up.
    auto* pnlOwn = new QFrame(m_dataSplitter);
    pnlOwn->setObjectName("pnlOwn");
    pnlOwn->setFrameShape(QFrame::StyledPanel);
    m_reportPanel = pnlOwn;
    auto* reportLayout = new QVBoxLayout(pnlOwn);
    reportLayout->setContentsMargins(2, 2, 2, 2);
    m_reportTitle = new QLabel(tr("Report"), pnlOwn);
    m_reportTitle->setObjectName("LabelEffect1");
    m_reportTitle->setMinimumWidth(1); // a long title is cut, never widens the window
    QFont titleFont = m_reportTitle->font();
    titleFont.setBold(true);
    m_reportTitle->setFont(titleFont);
    reportLayout->addWidget(m_reportTitle);
    // One frame at a time fills the rest of the panel.
    m_reportFrameStack = new QStackedWidget(pnlOwn);
    m_reportFrameStack->setObjectName("ReportFrames");
    m_reportFrameStack->addWidget(new QWidget);
    reportLayout->addWidget(m_reportFrameStack, 1);
    m_dataSplitter->setHandleWidth(5);
    m_dataSplitter->setCollapsible(1, true);
    m_dataSplitter->setStretchFactor(0, 1);
    m_dataSplitter->setSizes({1, 0});
    setCentralWidget(m_dataSplitter);
}

void TMainForm::SetTitle(const QString& title)
{
    m_title = title;
    ShowTitle();
}

void TMainForm::ShowTitle()
{
    const QString title = m_edits.Modified() ? "*" + m_title : m_title;
    setWindowTitle(m_titleSuffix.isEmpty() ? title : title + " " + m_titleSuffix);
}

void TMainForm::ItemsChanged(const ItemChange&) { m_discardChosen = false; }

void TMainForm::ModifiedChanged(bool) { ShowTitle(); }

void TMainForm::ShowCollectState()
{
    // The state file holds ASCII and the summary's report names.
    const std::string text = CollectStatusText(m_context.Dirs, m_context.UiTexts);
    m_collectState->setText(ToQtText(m_context.Codes, text));
    m_collectState->setVisible(!text.empty());
}

void TMainForm::SetTitleSuffix(const QString& suffix)
{
    m_titleSuffix = suffix;
    SetTitle(m_title);
    // Also where it stays visible when no window manager draws a title bar.
    auto* note = new QLabel(suffix, statusBar());
    note->setObjectName("RunNote");
    statusBar()->addPermanentWidget(note);
}

QList<QWidget*> TMainForm::LanguageWindows() const
{
    // After the windows of the original program, the check and trace windows.
    return {const_cast<TMainForm*>(this), m_commDlg,      m_progressForm, m_aboutBox, m_uploadDlg,     m_downloadDlg,
            m_detectPortDlg,              m_dataDlg,      m_paraDlg,      m_items->RecyForm(), m_itemCheckDlg, m_traceDlg};
}

WindowCaption TMainForm::TitleCaption()
{
    return {[this] { return m_title; }, [this](const QString& title) { SetTitle(title); }};
}

void TMainForm::setVisible(bool visible)
{
    // Before the first show event reaches any child, so the grids take their
    // widths from the translated titles.
    if (visible && !m_shown) {
        m_shown = true;
        FormShow();
    }
    QMainWindow::setVisible(visible);
}

void TMainForm::FormShow()
{
    LoadLanguage();
    // Once the words are final: an accelerator for every menu item and button,
    // a name for every control a screen reader reaches.
    for (QWidget* window : LanguageWindows()) {
        GiveAccelerators(*window);
        GiveAccessibleNames(*window);
    }
    m_items->ApplyTitles(); // SizeGridColumns for both grids
    // The splitters and column widths as the user left them, once the first
    // show has laid the window out; the report panel always starts closed.
    QTimer::singleShot(0, this, [this] { m_memory->RestoreLayout(*this, {"DataArea"}); });
    m_items->ReopenLastSet();
    // The menu bar again, from the translated menus.
    menuBar()->adjustSize();
    menuBar()->update();
}

void TMainForm::LoadLanguage()
{
    if (m_languageLoaded)
        return;
    m_languageLoaded = true;
    const LanguageFile file = plu::LoadLanguage(m_context);
    if (!m_context.LanguageWarning.empty())
        m_ui.ShowNote(m_context.LanguageWarning);
    for (QWidget* window : LanguageWindows()) {
        if (window == this)
            ApplyWindowSection(*window, file, m_context.Codes, TitleCaption());
        else
            ApplyWindowSection(*window, file, m_context.Codes);
    }
    ShowCollectState(); // in the file's words
}

void TMainForm::OpenReportFrame(ReportKind kind)
{
    TReportFrame*& frame = m_reportFrames[static_cast<std::size_t>(kind)];
    if (!frame) {
        frame = MakeReportFrame(kind, *m_reportContext, ReportViewTables{m_edits, m_summaryTable},
                                m_reportFrameStack);
        m_reportFrameStack->addWidget(frame);
        connect(frame, &TReportFrame::closeRequested, this, &TMainForm::CloseReportPanel);
        // The splitter and list columns as the user left them, over the frame's own first layout.
        connect(frame, &TReportFrame::laidOut, this, [this, frame] { m_memory->RestoreLayout(*frame); });
        GiveAccelerators(*frame);
        GiveAccessibleNames(*frame);
    }
    frame->LoadList();
    frame->HideSummary();
    m_reportFrameStack->setCurrentWidget(frame);
    // The title is the menu command's caption without its first "&".
    QString caption = Action(InfoOf(kind).MenuName)->text();
    if (const auto at = caption.indexOf('&'); at >= 0)
        caption.remove(at, 1);
    m_reportTitle->setText(caption);
    // The panel opens over the item grids: as high as the data area, less 2 pixels.
    const QList<int> sizes = m_dataSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int panel = std::max(m_dataSplitter->height() - 2, 0);
    m_dataSplitter->setSizes({std::max(total - panel, 0), std::min(panel, total)});
    // The keyboard goes with the list, so Esc and the arrows work at once.
    frame->ListGrid()->setFocus();
}

void TMainForm::CloseReportPanel()
{
    const QList<int> sizes = m_dataSplitter->sizes();
    m_dataSplitter->setSizes({sizes.value(0) + sizes.value(1), 0});
    m_items->PluGrid()->setFocus();
}

void TMainForm::mnuUploadallRptClick()
{
    TReportFrame* shown = ShownReportFrame();
    m_ui.SetBusy(true);
    const UploadAllResult result = UploadAllReports(*m_reportContext);
    m_ui.SetBusy(false);
    for (TReportFrame* frame : m_reportFrames) {
        if (!frame)
            continue;
        if (frame != shown) {
            frame->RefreshList();
            continue;
        }
        const auto done = std::find_if(result.Kinds.begin(), result.Kinds.end(),
                                       [&](const KindUploadOutcome& kind) { return kind.Kind == frame->Kind(); });
        frame->ShowUploaded(done != result.Kinds.end() && done->State == KindUploadState::Archived);
    }
}

TReportFrame* TMainForm::ShownReportFrame() const
{
    if (m_dataSplitter->sizes().value(1) == 0)
        return nullptr;
    return qobject_cast<TReportFrame*>(m_reportFrameStack->currentWidget());
}

void TMainForm::ExportItemClick()
{
    const TReportFrame* frame = ShownReportFrame();
    const auto shown = frame ? frame->ExportView() : std::nullopt;
    if (!shown) {
        m_ui.ShowMessage(MessageKind::Information, kNothingToExportText, m_context.UiTexts.sInfo);
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString path = ChooseExportPath(QDir(folder).filePath(QString::fromStdString(shown->Name) + ".csv"));
    if (path.isEmpty())
        return;
    std::string error;
    if (!WriteCsvFile(QFile::encodeName(path).toStdString(), shown->Table, m_context.Codes, error, m_context.ExportStyle)) {
        m_ui.ShowMessage(MessageKind::Error, m_context.UiTexts.sCannotSave + m_ui.FromSystemText(error), {});
        return;
    }
    m_ui.ShowNote(SubstituteFirst(SubstituteFirst(m_context.UiTexts.sExported, std::to_string(shown->Table.Rows.size())),
                                  m_ui.FromSystemText(QFile::encodeName(path).toStdString())));
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_discardChosen && !m_items->MayClose()) {
        event->ignore();
        return;
    }
    m_memory->SaveLayout(*this, {"DataArea"});
    std::string error;
    if (!m_reportLists.SaveUnsavedLists(error))
        m_ui.ShowMessage(MessageKind::Error, std::string(kReportListNotWrittenText) + "\n" + m_ui.FromSystemText(error), {});
    QMainWindow::closeEvent(event);
}

bool TMainForm::CommitData(bool mayAsk)
{
    // Without leave to ask, the window's close asks once the session closes it.
    if (!mayAsk || !m_edits.Modified())
        return true;
    if (!m_items->MayClose())
        return false;
    m_discardChosen = m_edits.Modified();
    return true;
}

bool TMainForm::RestoreWindowGeometry() { return m_memory->RestoreGeometry(*this); }

void TMainForm::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TMainForm::AboutItemClick() { m_aboutBox->exec(); }

void TMainForm::ExitItemClick() { close(); }

void TMainForm::CommsetItemClick() { m_commDlg->Execute(); }

void TMainForm::DetectportItemClick() { m_detectPortDlg->Execute(); }

void TMainForm::TestItemClick()
{
    if (RunConnectionTest(m_context, *m_link, m_ui))
        m_ui.ShowNote(SubstituteFirst(m_context.UiTexts.sTestOk, m_link->CommName));
}

void TMainForm::DownloadItemClick()
{
    if (!m_downloadDlg->Execute())
        return;
    TransferContext command = MakeTransferContext(m_context, m_ecr, m_ui, *m_link, m_edits);
    if (RunDownload(command, m_downloadDlg->Request()))
        m_ui.ShowNote(SubstituteFirst(m_context.UiTexts.sDownloadOk,
                                      MovedItemsText(command, m_downloadDlg->Request(), true)));
}

void TMainForm::UploadItemClick()
{
    if (!m_uploadDlg->Execute())
        return;
    TransferContext command = MakeTransferContext(m_context, m_ecr, m_ui, *m_link, m_edits);
    if (RunUpload(command, m_uploadDlg->Request()))
        m_ui.ShowNote(SubstituteFirst(m_context.UiTexts.sUploadOk,
                                      MovedItemsText(command, m_uploadDlg->Request(), false)));
}

void TMainForm::ParameterItemClick()
{
    if (!m_paraDlg->Execute())
        return;
    TransferContext command = MakeTransferContext(m_context, m_ecr, m_ui, *m_link, m_edits);
    if (RunDownload(command, ParameterRequest()))
        m_ui.ShowNote(SubstituteFirst(m_context.UiTexts.sDownloadOk, MovedItemsText(command, ParameterRequest(), true)));
}

void TMainForm::CheckItemClick()
{
    if (!m_items->CheckActiveGrid())
        return;
    if (auto chosen = m_itemCheckDlg->Execute())
        m_items->GoToCell(chosen->Table, chosen->Col, chosen->Row);
}

void TMainForm::TraceItemClick() { m_traceDlg->Execute(); }

void TMainForm::UploadDataRange()
{
    if (!m_dataDlg->Execute(ToQtText(m_context.Codes, kUploadDataRangeCaption)))
        return;
    if (plu::UploadDataRange(m_context, *m_link, m_ui, m_dataDlg->Range))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(TempLogPath(m_context.Dirs).string())));
}

} // namespace plu
