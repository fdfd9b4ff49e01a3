#include "frame/data/DbSpinEdit.h"

#include "frame/data/FieldLink.h"

#include <QScopedValueRollback>

DbSpinEdit::DbSpinEdit(QWidget *parent)
    : QSpinBox(parent), m_link(new FieldLink(this))
{
    setRange(0, 2147483647);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(m_link, &FieldLink::refresh, this, &DbSpinEdit::refresh);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_loading)
            return;
        if (!m_link->write(value))
            refresh();
    });
}

void DbSpinEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbSpinEdit::refresh()
{
    const QScopedValueRollback loading(m_loading, true);
    setValue(m_link->value().toInt());
}
