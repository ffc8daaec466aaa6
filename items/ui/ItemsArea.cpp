#include "items/ui/ItemsArea.h"

#include "items/ItemColumns.h"
#include "items/ItemCsv.h"
#include "items/ItemEdits.h"
#include "items/ItemFileCommands.h"
#include "items/ItemTableOps.h"
#include "items/ItemUndoHistory.h"
#include "items/ui/GridLook.h"
#include "items/ui/ItemGridPanel.h"
#include "items/ui/ItemGridView.h"
#include "items/ui/ItemTableModel.h"
#include "items/ui/QtItemFileDialogs.h"
#include "items/ui/RaisedLabel.h"
#include "items/ui/TRecyForm.h"
#include "shell/AppContext.h"
#include "shell/AtomicFile.h"
#include "shell/CodePage.h"
#include "shell/RegularFile.h"
#include "shell/TextSubstitution.h"
#include "shell/Texts.h"
#include "shell/ui/CsvSaveDialog.h"
#include "shell/ui/QtText.h"
#include "shell/ui/WindowMemory.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace plu {
namespace {

constexpr int kDeptPanelWidth = 400;

template <std::size_t N>
std::vector<std::string> ToVector(const std::array<std::string, N>& texts)
{
    return {texts.begin(), texts.end()};
}

QWidget* Column(QWidget* caption, QWidget* grid, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addWidget(grid, 1);
    return panel;
}

// Refusals shown in one message box at most; the rest are counted.
constexpr std::size_t kShownRefusals = 20;

const char* TableName(GridKind kind) { return kind == GridKind::Plu ? "PLU" : kind == GridKind::Dept ? "department" : "recycling"; }

QString ChooseCsvOpenFile(QWidget* parent, WindowMemory* memory)
{
    QFileDialog dialog(parent, QObject::tr("Import CSV"), memory ? memory->LastFolder() : QString(),
                       QObject::tr("CSV files (*.csv);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (memory)
        memory->UsedFile(dialog.selectedFiles().front());
    return dialog.selectedFiles().front();
}

} // namespace

ItemsArea::ItemsArea(AppContext& ctx, ItemEdits& edits, UserInterface& ui, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_edits(edits), m_ui(ui),
      m_qtDialogs(std::make_unique<QtItemFileDialogs>(this))
{
    m_commands = std::make_unique<ItemFileCommands>(
        m_edits, m_ui, *m_qtDialogs,
        ItemFileCommands::Hooks{[this] { return CheckActiveGrid(); },
                                [this](const std::string& title) { emit titleChanged(ToQtText(m_ctx.Codes, title)); },
                                [this](const std::string& path) { FileUsed(path); }},
        kTitleText, m_ctx.UiTexts);

    m_pluLabel = new RaisedLabel(QStringLiteral("PLU"));
    m_pluLabel->setObjectName(QStringLiteral("PLULBL"));
    m_deptLabel = new RaisedLabel(QStringLiteral("Department"));
    m_deptLabel->setObjectName(QStringLiteral("DeptLBL"));
    // A caption longer than its grid is cut, and never widens the window
    // (the language file may give any text).
    m_pluLabel->setMinimumWidth(1);
    m_deptLabel->setMinimumWidth(1);
    m_pluGrid = new ItemGridView(m_edits.Grid(GridKind::Plu), m_ctx.Codes, m_ui);
    m_pluGrid->setObjectName(QStringLiteral("PLUGrid"));
    m_deptGrid = new ItemGridView(m_edits.Grid(GridKind::Dept), m_ctx.Codes, m_ui);
    m_deptGrid->setObjectName(QStringLiteral("DeptmentGrid"));

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("ItemsSplitter"));
    m_splitter->setHandleWidth(2);
    m_splitter->setChildrenCollapsible(false);
    m_pluPanel = new ItemGridPanel(m_pluGrid, m_ctx.UiTexts);
    m_deptPanel = new ItemGridPanel(m_deptGrid, m_ctx.UiTexts);
    m_splitter->addWidget(Column(m_pluLabel, m_pluPanel, m_splitter));
    m_splitter->addWidget(Column(m_deptLabel, m_deptPanel, m_splitter));
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_recyForm = new TRecyForm(m_edits, m_ctx.Codes, m_ctx.UiTexts, m_ui, this);
    m_history = std::make_unique<ItemUndoHistory>(m_edits);
    CreateEditActions();
    m_recentMenu = new QMenu(this);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &ItemsArea::FillRecentMenu);
    m_recentMenu->setToolTipsVisible(true);

    ChooseCsvPath = [this](bool save, const QString& suggested) {
        // Export: the dialog also chooses the CSV style (m_ctx.ExportStyle).
        if (!save)
            return ChooseCsvOpenFile(window(), m_memory);
        const QString path = ChooseCsvSaveFile(window(), tr("Export CSV"), suggested, m_ctx,
                                               m_memory ? m_memory->LastFolder() : QString());
        if (m_memory && !path.isEmpty())
            m_memory->UsedFile(path);
        return path;
    };
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr)
            return;
        if (now == m_pluPanel || m_pluPanel->isAncestorOf(now))
            m_focusedTable = GridKind::Plu;
        else if (now == m_deptPanel || m_deptPanel->isAncestorOf(now))
            m_focusedTable = GridKind::Dept;
    });

    SetGridFont(QApplication::font());
    ApplyTitles();
}

ItemsArea::~ItemsArea() = default;

void ItemsArea::SetMemory(WindowMemory* memory)
{
    m_memory = memory;
    m_qtDialogs->SetMemory(memory);
    FillRecentMenu();
}

void ItemsArea::FileUsed(const std::string& path)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    // Every command that worked says so in the status bar.
    m_ui.ShowNote(SubstituteFirst(m_opening ? m_ctx.UiTexts.sSetOpened : m_ctx.UiTexts.sSetSaved, m_ui.FromSystemText(path)));
    if (m_memory)
        m_memory->AddRecentSet(name);
    if (OnFileUsed)
        OnFileUsed(name);
}

void ItemsArea::FillRecentMenu()
{
    const Texts& texts = m_ctx.UiTexts;
    m_recentMenu->setTitle(ToQtText(m_ctx.Codes, texts.sRecentSets));
    m_recentMenu->clear();
    const QStringList sets = m_memory ? m_memory->RecentSets() : QStringList();
    bool missing = false;
    for (int i = 0; i < sets.size(); ++i) {
        const QFileInfo file(sets[i]);
        // "&1 SHOP.PLU  (/home/anna/shop)"; a set that is gone is greyed.
        QString text = QString("&%1 %2  (%3)").arg(i + 1).arg(file.fileName(), file.absolutePath());
        QAction* item = m_recentMenu->addAction(text.replace("&&", "&"));
        item->setToolTip(sets[i]);
        const bool exists = file.exists();
        missing = missing || !exists;
        item->setEnabled(exists);
        connect(item, &QAction::triggered, this, [this, path = sets[i]] {
            m_opening = true;
            m_commands->OpenPath(QFile::encodeName(path).toStdString());
            m_opening = false;
        });
    }
    if (!sets.isEmpty())
        m_recentMenu->addSeparator();
    QAction* reopen = m_recentMenu->addAction(ToQtText(m_ctx.Codes, texts.sReopenLastSet));
    reopen->setCheckable(true);
    reopen->setChecked(m_memory && m_memory->ReopenLastSet());
    reopen->setEnabled(m_memory != nullptr);
    connect(reopen, &QAction::toggled, this, [this](bool on) {
        if (m_memory)
            m_memory->SetReopenLastSet(on);
    });
    QAction* removeMissing = m_recentMenu->addAction(ToQtText(m_ctx.Codes, texts.sRemoveMissingSets));
    removeMissing->setEnabled(missing);
    // The menu is filled again as it next opens (never under its own item).
    connect(removeMissing, &QAction::triggered, this, [this] { m_memory->RemoveMissingSets(); });
    QAction* clear = m_recentMenu->addAction(ToQtText(m_ctx.Codes, texts.sClearRecentSets));
    clear->setEnabled(!sets.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { m_memory->ClearRecentSets(); });
}

void ItemsArea::ReopenLastSet()
{
    if (!m_memory || !m_memory->ReopenLastSet())
        return;
    const QStringList sets = m_memory->RecentSets();
    if (!sets.isEmpty() && QFileInfo::exists(sets.front())) {
        m_opening = true;
        m_commands->OpenPath(QFile::encodeName(sets.front()).toStdString());
        m_opening = false;
    }
}

const CodePage& ItemsArea::Codes() const { return m_ctx.Codes; }

void ItemsArea::SetFileDialogs(ItemFileDialogs& dialogs) { m_commands->SetDialogs(dialogs); }

QFont ItemsArea::GridFont() const { return m_pluGrid->font(); }

void ItemsArea::SetGridFont(const QFont& font)
{
    m_pluGrid->setFont(font);
    m_deptGrid->setFont(font);
    SizeGrids();
}

void ItemsArea::ApplyTitles()
{
    for (ItemGridView* grid : {m_pluGrid, m_deptGrid, m_recyForm->Grid()})
        grid->Model()->SetTexts(m_ctx.UiTexts);
    m_pluGrid->Model()->SetTitles(ToVector(m_ctx.UiTexts.PluTitles));
    m_deptGrid->Model()->SetTitles(ToVector(m_ctx.UiTexts.DeptTitles));
    m_recyForm->SetTitles(ToVector(m_ctx.UiTexts.RecyTitles));
    m_pluPanel->RefreshTexts();
    m_deptPanel->RefreshTexts();
    // A screen reader names the grids by their captions.
    m_pluGrid->setAccessibleName(m_pluLabel->text());
    m_deptGrid->setAccessibleName(m_deptLabel->text());
    RefreshEditActions();
    SizeGrids();
}

void ItemsArea::CreateEditActions()
{
    auto make = [this](const char* name, const QString& caption, QList<QKeySequence> keys, bool window) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        // The grids take their own keys (a window-wide one would take Ctrl+C
        // from every other control); the menu only shows them.
        if (!window)
            action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    m_undoAction = make("UndoItem", {}, {QKeySequence(Qt::CTRL | Qt::Key_Z)}, true);
    m_redoAction = make("RedoItem", {}, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, true);
    m_copyAction = make("CopyItem", tr("&Copy"), {QKeySequence::Copy}, false);
    m_pasteAction = make("PasteItem", tr("&Paste"), {QKeySequence::Paste}, false);
    m_findAction = make("FindItem", tr("&Find..."), {QKeySequence::Find}, false);
    connect(m_undoAction, &QAction::triggered, this, &ItemsArea::UndoClick);
    connect(m_redoAction, &QAction::triggered, this, &ItemsArea::RedoClick);
    connect(m_copyAction, &QAction::triggered, this, &ItemsArea::CopyClick);
    connect(m_pasteAction, &QAction::triggered, this, &ItemsArea::PasteClick);
    connect(m_findAction, &QAction::triggered, this, &ItemsArea::FindClick);
    m_history->OnChanged = [this] { RefreshEditActions(); };
    RefreshEditActions();
}

QList<QAction*> ItemsArea::EditActions() const
{
    return {m_undoAction, m_redoAction, m_copyAction, m_pasteAction, m_findAction};
}

void ItemsArea::RefreshEditActions()
{
    const Texts& texts = m_ctx.UiTexts;
    auto name = [&](const std::string& base, const std::optional<UndoStepInfo>& step) {
        return ToQtText(m_ctx.Codes, step ? base + " " + UndoStepName(*step, texts) : base);
    };
    m_undoAction->setText(name(texts.sUndo, m_history->NextUndo()));
    m_undoAction->setEnabled(m_history->CanUndo());
    m_redoAction->setText(name(texts.sRedo, m_history->NextRedo()));
    m_redoAction->setEnabled(m_history->CanRedo());
}

void ItemsArea::UndoClick()
{
    if (!CheckActiveGrid())
        return;
    m_history->Undo();
}

void ItemsArea::RedoClick()
{
    if (!CheckActiveGrid())
        return;
    m_history->Redo();
}

ItemGridView* ItemsArea::FocusedGrid() const { return m_focusedTable == GridKind::Dept ? m_deptGrid : m_pluGrid; }

void ItemsArea::CopyClick() { FocusedGrid()->Copy(); }

void ItemsArea::PasteClick() { FocusedGrid()->Paste(); }

void ItemsArea::FindClick() { (m_focusedTable == GridKind::Dept ? m_deptPanel : m_pluPanel)->OpenFind(); }

void ItemsArea::SizeGrids()
{
    SizeGridColumns(*m_pluGrid, PluMaxLen, ShownTitles(*m_pluGrid->Model()), 1);
    SizeGridColumns(*m_deptGrid, DeptMaxLen, ShownTitles(*m_deptGrid->Model()), 1);
}

void ItemsArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ApplyTitles();
    // 400 pixels, but never more than a third of the width (a large scale
    // factor leaves fewer pixels): the department grid scrolls instead.
    const int total = m_splitter->width();
    const int dept = std::min(kDeptPanelWidth, total / 3);
    m_splitter->setSizes({std::max(total - dept - m_splitter->handleWidth(), 1), dept});
}

void ItemsArea::NewItemClick() { m_commands->New(); }

void ItemsArea::OpenItemClick()
{
    m_opening = true;
    m_commands->Open();
    m_opening = false;
}

void ItemsArea::SaveItemClick() { m_commands->Save(); }

void ItemsArea::SaveasItemClick() { m_commands->SaveAs(); }

void ItemsArea::RecyItemClick() { m_recyForm->ShowRecyDialog(); }

void ItemsArea::FontItemClick()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, GridFont(), window());
    if (ok)
        SetGridFont(chosen);
}

void ItemsArea::FillSampleData()
{
    ItemTables filled = m_edits.Tables();
    plu::FillSampleData(filled);
    const ItemEditStep step(m_edits, EditAction::SampleFill);
    m_edits.ReplaceTables(std::move(filled), EditOrigin::Program);
}

bool ItemsArea::CheckActiveGrid()
{
    QWidget* focus = QApplication::focusWidget();
    for (ItemGridView* grid : {m_pluGrid, m_deptGrid})
        if (focus != nullptr && (focus == grid || grid->isAncestorOf(focus)))
            return grid->LeaveCell();
    return true;
}

bool ItemsArea::MayClose() { return m_commands->MayClose(); }

void ItemsArea::GoToCell(GridKind kind, int tableCol, int tableRow)
{
    ItemGridView* grid = kind == GridKind::Dept ? m_deptGrid : m_pluGrid;
    grid->SetCurrentCell(tableCol, tableRow);
    grid->setFocus();
}

void ItemsArea::ImportCsvClick()
{
    if (!CheckActiveGrid())
        return;
    const GridKind kind = m_focusedTable;
    const QString path = ChooseCsvPath(false, {});
    if (path.isEmpty())
        return;
    std::string csv;
    std::string error;
    if (ReadRegularFile(QFile::encodeName(path).toStdString(), csv, error) != FileReadResult::Read) {
        m_ui.ShowMessage(MessageKind::Error, m_ctx.UiTexts.sCannotRead + m_ui.FromSystemText(error));
        return;
    }
    CsvImportResult result;
    ItemTables imported = m_edits.Tables();
    m_ui.SetBusy(true);
    result = ImportCsv(kind, csv, m_ctx.Codes, imported, m_ctx.UiTexts);
    m_ui.SetBusy(false);
    if (!result.Errors.empty()) {
        std::string text = std::string(kCsvNothingImportedText) + "\n";
        // The refusals quote the file, which is UTF-8.
        for (std::size_t i = 0; i < result.Errors.size() && i < kShownRefusals; ++i)
            text += "\n" + m_ui.FromSystemText(result.Errors[i].Text());
        if (result.Errors.size() > kShownRefusals)
            text += "\n... " + std::to_string(result.Errors.size() - kShownRefusals) + " more";
        m_ui.ShowMessage(MessageKind::Error, text);
        return;
    }
    if (result.Records == 0)
        return;
    {
        const ItemEditStep step(m_edits, EditAction::CsvImport);
        if (kind == GridKind::Recy)
            m_edits.ReplaceRecyTable(std::move(imported.RecyTable), EditOrigin::User);
        else
            m_edits.ReplaceTable(kind, std::move(kind == GridKind::Plu ? imported.Plu : imported.Dept), EditOrigin::User);
    }
    std::string text = std::to_string(result.Records) + " " + TableName(kind) + " " + kCsvImportedText;
    if (kind != GridKind::Recy) {
        if (auto moved = FirstRenumberedRow(kind == GridKind::Plu ? m_edits.Tables().Plu : m_edits.Tables().Dept)) {
            text += std::string("\n\n") + kCsvRenumberedText + " (" + TableName(kind) + " " + std::to_string(moved->Row) +
                    " comes back as " + std::to_string(moved->ReadBackAs) + ")";
        }
    }
    m_ui.ShowMessage(MessageKind::Information, text);
}

void ItemsArea::ExportCsvClick()
{
    if (!CheckActiveGrid())
        return;
    const GridKind kind = m_focusedTable;
    // Named after the item file when there is one: SHOP.PLU gives SHOP-PLU.csv.
    const std::string& file = m_edits.CurrentFileName();
    const QString base = file.empty() ? QString() : QFileInfo(QString::fromUtf8(file.c_str())).completeBaseName() + "-";
    const QString path = ChooseCsvPath(true, base + (kind == GridKind::Plu ? "PLU" : "department") + ".csv");
    if (path.isEmpty())
        return;
    std::string error;
    const std::string csv = ExportCsv(kind, m_edits.Tables(), m_ctx.Codes, m_ctx.ExportStyle);
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), csv, error)) {
        m_ui.ShowMessage(MessageKind::Error, m_ctx.UiTexts.sCannotSave + m_ui.FromSystemText(error));
        return;
    }
    // The records, without the line of column keys.
    const auto lines = std::count(csv.begin(), csv.end(), '\n');
    m_ui.ShowNote(SubstituteFirst(SubstituteFirst(m_ctx.UiTexts.sExported, std::to_string(std::max<long>(lines - 1, 0))),
                                  m_ui.FromSystemText(QFile::encodeName(path).toStdString())));
}

} // namespace plu
