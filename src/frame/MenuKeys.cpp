#include "frame/MenuKeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QShortcut>
#include <QWidget>

#include <QSet>

namespace {

const char *const assignedProperty = "menuKeysAssigned";

// The desktop's style, with the menu bar reached by Alt alone.
class AltKeyStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void assignEntries(QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    QStringList texts;
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QString() : action->text());
    const QStringList marked = MenuKeys::withMnemonics(texts);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (marked[i] != texts[i])
            actions[i]->setText(marked[i]);
    }
}

} // namespace

QChar MenuKeys::mnemonic(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i; // a literal "&"
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

QStringList MenuKeys::withMnemonics(const QStringList &texts)
{
    QSet<QChar> used;
    for (const QString &text : texts) {
        const QChar key = mnemonic(text);
        if (!key.isNull())
            used.insert(key);
    }
    QStringList result;
    for (const QString &text : texts) {
        if (text.isEmpty() || !mnemonic(text).isNull()) {
            result << text;
            continue;
        }
        const auto usable = [&](qsizetype i) {
            return text[i].isLetterOrNumber() && text[i] != u'&' && !used.contains(text[i].toLower())
                   && (i == 0 || text[i - 1] != u'&');
        };
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < text.size() && chosen < 0; ++i) {
            const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
            if (wordStart && usable(i))
                chosen = i;
        }
        for (qsizetype i = 0; i < text.size() && chosen < 0; ++i) {
            if (usable(i))
                chosen = i;
        }
        if (chosen < 0) {
            result << text;
            continue;
        }
        used.insert(text[chosen].toLower());
        result << text.left(chosen) + u'&' + text.mid(chosen);
    }
    return result;
}

void MenuKeys::assign(QMenu *menu)
{
    if (!menu || menu->property(assignedProperty).toBool())
        return;
    menu->setProperty(assignedProperty, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        assignEntries(menu);
        for (QAction *action : menu->actions())
            assign(action->menu());
    });
}

void MenuKeys::assign(QMenuBar *bar)
{
    if (!bar)
        return;
    const QList<QAction *> actions = bar->actions();
    QStringList titles;
    for (const QAction *action : actions)
        titles << (action->isSeparator() ? QString() : action->text());
    const QStringList marked = withMnemonics(titles);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (marked[i] != titles[i])
            actions[i]->setText(marked[i]);
        assign(actions[i]->menu());
    }
}

void MenuKeys::assignAll(QWidget *window, QMenuBar *bar)
{
    assign(bar);
    for (QMenu *menu : window->findChildren<QMenu *>())
        assign(menu);
}

void MenuKeys::addMenuBarKey(QWidget *window, QMenuBar *bar)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F10), window);
    shortcut->setObjectName(QStringLiteral("Shortcut_MenuBar"));
    QObject::connect(shortcut, &QShortcut::activated, window, [bar = QPointer<QMenuBar>(bar)] {
        if (!bar || bar->actions().isEmpty())
            return;
        for (QAction *action : bar->actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                bar->setActiveAction(action);
                return;
            }
        }
    });
}

void MenuKeys::enableAltKeyNavigation()
{
    QStyle *current = QApplication::style();
    if (!current || current->styleHint(QStyle::SH_MenuBar_AltKeyNavigation))
        return;
    QApplication::setStyle(new AltKeyStyle(current->name()));
}
