#include "frame/data/DbMemo.h"

#include "frame/data/FieldLink.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextCursor>

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::refresh, this, &DbMemo::refresh);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextChanged);
}

void DbMemo::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbMemo::refresh()
{
    const QScopedValueRollback loading(m_loading, true);
    const QString text = m_link->value().toString();
    if (text != toPlainText())
        setPlainText(text);
}

void DbMemo::onTextChanged()
{
    if (m_loading)
        return;
    const QString text = toPlainText();
    if (!m_link->write(text.isEmpty() ? QVariant() : QVariant(text)))
        refresh();
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier) {
            // The window moves on to the next field.
            event->ignore();
            return;
        }
        if (modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier) {
            if (!isReadOnly())
                textCursor().insertText(QStringLiteral("\n"));
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_entrySelection.focusIn(event->reason()))
        selectAll();
}

void DbMemo::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (m_entrySelection.mouseReleased(textCursor().hasSelection()))
        selectAll();
}
