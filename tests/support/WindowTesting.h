#pragma once

#include "frame/ShowModal.h"
#include "frame/data/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QStringList>
#include <QWidget>

#include <functional>

// Shows a window and makes it the active one: focus follows only inside the active window.
inline void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
}

// Runs the next window that showModal shows through act, shown and active.
inline ScopedModalHandler handleDialog(std::function<void(QDialog *)> act)
{
    return ScopedModalHandler([act](QDialog *dialog) {
        showActive(*dialog);
        act(dialog);
        return dialog->result();
    });
}

// Keeps a picture of a window for a person to look at, when WENDOLIN_RENDER_DIR names a folder.
inline void renderForReview(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("WENDOLIN_RENDER_DIR");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    window.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Column captions of a grid, left to right.
inline QStringList gridTitles(const DbGrid *grid)
{
    QStringList result;
    for (const GridColumn &column : grid->columns())
        result << column.caption();
    return result;
}

// A caption without its "&" mnemonic mark ("&&" stays a literal "&").
inline QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Texts of a menu's actions without their mnemonic marks, "-" for a separator.
inline QStringList menuTexts(const QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-") : withoutMnemonic(action->text()));
    return result;
}
