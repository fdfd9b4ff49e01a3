#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;

// Keyboard access to menus: "&" mnemonics on every menu title and entry, no two alike within
// one menu, and F10 to the menu bar.
namespace MenuKeys {

// The texts with a mnemonic each: texts that have one keep it; the others get the first free
// letter of a word start, else the first free letter or digit. Separators ("") stay empty.
QStringList withMnemonics(const QStringList &texts);
// The letter a text's mnemonic stands for, lower case; a null character when it has none.
QChar mnemonic(const QString &text);

// Gives the menu's entries mnemonics whenever it is about to show, so entries added later get
// theirs too; submenus likewise.
void assign(QMenu *menu);
// The titles of the bar now; the entries of every menu of the bar as above.
void assign(QMenuBar *bar);
// Every menu of the window: its menu bar and its pop-up menus.
void assignAll(QWidget *window, QMenuBar *bar);
// F10 in the window opens the bar's first menu.
void addMenuBarKey(QWidget *window, QMenuBar *bar);
// Alt pressed and released alone selects the menu bar, with every style (call before the
// first window is made).
void enableAltKeyNavigation();

} // namespace MenuKeys
