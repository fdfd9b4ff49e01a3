#include "frame/data/DbMemo.h"

#include "frame/data/FieldLink.h"

#include <QScopedValueRollback>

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
