#include "frame/data/DbNumberEdit.h"

#include "core/Formats.h"
#include "frame/data/FieldLink.h"

DbNumberEdit::DbNumberEdit(QWidget *parent)
    : FieldLineEdit(parent), m_link(new FieldLink(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits, the separators and a sign: a letter can never be part of a number.
    setAllowedCharacters(QStringLiteral("0123456789,.-+ "));
    connect(m_link, &FieldLink::refresh, this, &DbNumberEdit::refresh);
    m_link->followTyping(this, &m_dirty);
    m_link->setFlush([this] { return flush(); });
}

void DbNumberEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbNumberEdit::setDisplayFormat(const QString &format)
{
    m_format = DisplayFormat(format);
    refresh();
}

void DbNumberEdit::refresh()
{
    m_dirty = false;
    const QVariant value = m_link->value();
    if (value.isNull()) {
        setText(QString());
        return;
    }
    const double number = value.toDouble();
    if (hasFocus() || m_format.format().isEmpty())
        setText(Formats::formatGeneral(number));
    else
        setText(m_format.text(number));
}

bool DbNumberEdit::flush()
{
    if (!m_dirty)
        return true;
    QVariant value;
    if (!text().trimmed().isEmpty()) {
        const std::optional<double> number = Formats::parseNumber(text());
        if (!number) {
            m_link->reportInvalidValue(text(), QStringLiteral("geen geldig getal"));
            return false;
        }
        value = *number;
    }
    if (!m_link->write(value))
        return false;
    m_dirty = false;
    return true;
}

void DbNumberEdit::prepareEntry()
{
    if (!m_dirty)
        refresh();
}

void DbNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_dirty || flush())
        refresh();
}
