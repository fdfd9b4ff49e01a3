#include "frame/data/DbCheckBox.h"

#include "frame/data/FieldLink.h"

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refresh, this, &DbCheckBox::refresh);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_link->write(checked))
            refresh();
    });
}

void DbCheckBox::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DbCheckBox::refresh()
{
    setChecked(m_link->value().toBool());
}
