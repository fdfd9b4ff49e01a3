#include "frame/KeypadDecimalFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

bool KeypadDecimalFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Period || !key->modifiers().testFlag(Qt::KeypadModifier))
        return false;
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers() & ~Qt::KeypadModifier,
                    QStringLiteral(","), key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &comma);
    return true;
}
