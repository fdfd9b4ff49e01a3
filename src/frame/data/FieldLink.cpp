#include "frame/data/FieldLink.h"

#include "core/Dlg.h"
#include "database/Table.h"
#include "frame/data/DataSource.h"
#include "frame/data/TableActions.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QWidget>

FieldLink::FieldLink(QWidget *control)
    : QObject(control), m_control(control)
{
}

FieldLink::~FieldLink()
{
    if (m_source)
        m_source->unregisterLink(this);
}

void FieldLink::bind(DataSource *source, const QString &field)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_source)
        m_source->unregisterLink(this);
    m_source = source;
    m_fieldName = field;
    if (source) {
        source->registerLink(this);
        m_connections << connect(source, &DataSource::currentChanged, this, [this] {
            if (!m_writing)
                emit refresh();
        }) << connect(source, &DataSource::tableChanged, this, &FieldLink::refresh)
                      << connect(source, &DataSource::fieldChanged, this, &FieldLink::onFieldChanged);
    }
    emit refresh();
}

void FieldLink::onFieldChanged(int field)
{
    if (m_writing)
        return;
    const int index = fieldIndex();
    // Lookup and calculated fields follow the stored fields they are made of.
    if (index >= 0 && (field == index || index >= table()->storedFieldCount()))
        emit refresh();
}

DataSource *FieldLink::dataSource() const
{
    return m_source;
}

Table *FieldLink::table() const
{
    return m_source ? m_source->table() : nullptr;
}

int FieldLink::fieldIndex() const
{
    Table *t = table();
    return t && t->isOpen() ? t->fieldIndex(m_fieldName) : -1;
}

const FieldDef *FieldLink::fieldDef() const
{
    const int index = fieldIndex();
    return index >= 0 ? &table()->fieldDef(index) : nullptr;
}

QVariant FieldLink::value() const
{
    const int index = fieldIndex();
    return index >= 0 ? table()->value(index) : QVariant();
}

bool FieldLink::canModify() const
{
    const int index = fieldIndex();
    return index >= 0 && !m_readOnly && index < table()->storedFieldCount()
           && table()->fieldDef(index).type != FieldType::AutoInc;
}

bool FieldLink::beginEdit()
{
    if (!canModify())
        return false;
    const QScopedValueRollback writing(m_writing, true);
    return m_source->edit();
}

void FieldLink::followTyping(QLineEdit *edit, bool *dirty)
{
    connect(edit, &QLineEdit::textEdited, this, [this, dirty] {
        if (!canModify()) {
            emit refresh();
            return;
        }
        *dirty = true;
        beginEdit();
    });
}

bool FieldLink::write(const QVariant &value)
{
    if (!canModify())
        return false;
    const int index = fieldIndex();
    const QVariant current = table()->value(index);
    if (current.isNull() == value.isNull() && current == value)
        return true;
    const QScopedValueRollback writing(m_writing, true);
    if (!m_source->edit())
        return false;
    return TableActions::run([&] { table()->setValue(index, value); });
}

bool FieldLink::flush()
{
    return m_flush ? m_flush() : true;
}

void FieldLink::reportInvalidText() const
{
    Dlg::warning(QStringLiteral("Ongeldige tekens. Veld: ") + caption());
}

void FieldLink::reportInvalidValue(const QString &text, const QString &reason) const
{
    Dlg::warning(QStringLiteral("%1 is %2 (%3)").arg(text.trimmed(), reason, caption()));
}

QString FieldLink::caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    // The label of the control, or of the row the control sits in.
    const QList<QLabel *> labels = m_control->window()->findChildren<QLabel *>();
    for (const QWidget *named = m_control; named && !named->isWindow(); named = named->parentWidget()) {
        for (const QLabel *label : labels) {
            if (label->buddy() != named)
                continue;
            QString text = label->text();
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            text = text.trimmed();
            if (text.endsWith(u':'))
                text.chop(1);
            if (!text.isEmpty())
                return text;
        }
    }
    return m_fieldName;
}
