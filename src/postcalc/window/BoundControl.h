#pragma once

#include <QString>
#include <QWidget>

class DataSource;

// A data-aware control of the post-calculation windows, bound to a field, with its name and
// its hint.
template <class Control>
Control *boundControl(QWidget *parent, DataSource *source, const char *field, const char *name, const QString &hint = {})
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->bind(source, QLatin1String(field));
    if (!hint.isEmpty()) {
        control->setToolTip(hint);
        control->setStatusTip(hint);
    }
    return control;
}
