#pragma once
// The window sections of the language file. A window's section is named after
// the window (its object name); its keys are "Caption" for the window's caption
// and "<component>.Caption" and "<component>.Hint" for every component that
// carries a name: menu items and menus, separators ("-"), labels, buttons,
// group boxes, tool and menu bars, and the content of text inputs. Only texts
// and hints that are not empty are looked up, each with its current text as the
// default, so an absent key changes nothing.
#include <QList>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace plu {

class CodePage;
class LanguageFile;

// A key of a window section with the text it replaces.
struct WindowTextKey {
    QString Key; // "Caption", "NewItem.Caption", "NewBtn.Hint"
    QString Text;
};

// How a window's caption is read and set, where it is more than its title (the
// main window adds a note for the run to its title).
struct WindowCaption {
    std::function<QString()> Get;
    std::function<void(const QString&)> Set;
};

// The window's components in creation order: its named descendants, not
// those of the dialogs it owns (each has its own section). Qt's own helpers
// ("qt_...") are left out.
QList<QObject*> WindowComponents(QWidget& window);

// The keys the window's section can address now, in the order they are applied.
QList<WindowTextKey> WindowTextKeys(QWidget& window, const WindowCaption& caption = {});

// Applies the window's section (named after its object name) of the file. The
// file's values are texts of the code page.
void ApplyWindowSection(QWidget& window, const LanguageFile& file, const CodePage& codes,
                        const WindowCaption& caption = {});

} // namespace plu
