#include "frame/data/DbEdit.h"

#include "database/Table.h"
#include "frame/data/FieldLink.h"

DbEdit::DbEdit(QWidget *parent)
    : FieldLineEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refresh, this, &DbEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    m_link->setFlush([this] { return flush(); });
}

void DbEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbEdit::setFieldReadOnly(bool readOnly)
{
    m_link->setReadOnly(readOnly);
    setReadOnly(readOnly);
}

bool DbEdit::isTextField() const
{
    const FieldDef *def = m_link->fieldDef();
    return def && isTextType(def->type);
}

void DbEdit::refresh()
{
    const FieldDef *def = m_link->fieldDef();
    setMaxLength(def && def->type == FieldType::Alpha && def->size > 0 ? def->size : 32767);
    const QVariant value = m_link->value();
    QString text;
    if (value.typeId() == QMetaType::QDate)
        text = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    else if (!value.isNull())
        text = value.toString();
    if (text != this->text())
        setText(text);
    m_dirty = false;
}

void DbEdit::onTextEdited(const QString &text)
{
    if (!m_link->canModify()) {
        refresh();
        return;
    }
    if (isTextField()) {
        if (!m_link->write(text))
            refresh();
        return;
    }
    m_dirty = true;
    m_link->beginEdit();
}

bool DbEdit::flush()
{
    if (!m_dirty)
        return true;
    // The engine converts the text and names the field when it is no valid value.
    if (!m_link->write(text().trimmed().isEmpty() ? QVariant() : QVariant(text().trimmed())))
        return false;
    m_dirty = false;
    return true;
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_dirty && flush())
        refresh();
}
