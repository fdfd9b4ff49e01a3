#pragma once

#include "database/Table.h"
#include "frame/data/CellStyle.h"
#include "frame/data/DbGrid.h"
#include "frame/data/FieldRows.h"

#include <QColor>
#include <QString>

// Small helpers shared by the estimating windows.
namespace EstimateWindow {

// Names a control and gives it its hint.
template <typename Control> Control *named(Control *control, const QString &name, const QString &hint = {})
{
    control->setObjectName(name);
    if (!hint.isEmpty())
        FieldRows::setHint(control, hint);
    return control;
}

// Paints the grid's Aantal cells red where the quantity is empty or zero (such a cell shows no
// text).
inline void markEmptyQuantities(DbGrid *grid)
{
    grid->setCellStyler([grid](const Table &table, int row, int column, CellStyle &style) {
        if (grid->tableModel()->columns().value(column).field != QLatin1String("Aantal"))
            return;
        const int aantal = table.fieldIndex(QStringLiteral("Aantal"));
        if (aantal >= 0 && table.valueAt(row, aantal).toDouble() == 0)
            style.background = QColor(Qt::red);
    });
}

} // namespace EstimateWindow
