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

// Column captions of a grid, left to right.
inline QStringList gridTitles(const DbGrid *grid)
{
    QStringList result;
    for (const GridColumn &column : grid->columns())
        result << column.caption();
    return result;
}

// Texts of a menu's actions, "-" for a separator.
inline QStringList menuTexts(const QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}
