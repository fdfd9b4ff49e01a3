#include "frame/data/DbDateEdit.h"

#include "core/Formats.h"
#include "frame/data/FieldLink.h"

DbDateEdit::DbDateEdit(QWidget *parent)
    : FieldLineEdit(parent), m_link(new FieldLink(this)), m_centuryStart(Formats::centuryStart())
{
    setMaxLength(20);
    connect(m_link, &FieldLink::refresh, this, &DbDateEdit::refresh);
    m_link->followTyping(this, &m_dirty);
    m_link->setFlush([this] { return flush(); });
}

void DbDateEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbDateEdit::refresh()
{
    m_dirty = false;
    setText(Formats::formatShortDate(m_link->value().toDate()));
}

bool DbDateEdit::flush()
{
    if (!m_dirty)
        return true;
    QVariant value;
    if (!text().trimmed().isEmpty()) {
        const std::optional<QDate> date = Formats::parseDate(text(), m_centuryStart);
        if (!date) {
            m_link->reportInvalidValue(text(), QStringLiteral("geen geldige datum"));
            return false;
        }
        value = *date;
    }
    if (!m_link->write(value))
        return false;
    m_dirty = false;
    return true;
}

void DbDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_dirty || flush())
        refresh();
}
