#include "frame/data/DataSource.h"

#include "frame/data/FieldLink.h"
#include "frame/data/TableActions.h"

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

DataSource::DataSource(Table *table, QObject *parent)
    : QObject(parent)
{
    setTable(table);
}

void DataSource::setTable(Table *table)
{
    if (m_table == table)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_table = table;
    if (table) {
        m_connections << connect(table, &Table::stateChanged, this, &DataSource::stateChanged)
                      << connect(table, &Table::currentChanged, this, &DataSource::currentChanged)
                      << connect(table, &Table::fieldChanged, this, &DataSource::fieldChanged)
                      << connect(table, &Table::viewChanged, this, &DataSource::viewChanged)
                      << connect(table, &QObject::destroyed, this, [this] { setTable(nullptr); });
    }
    emit tableChanged();
    emit stateChanged();
    emit currentChanged();
}

bool DataSource::edit()
{
    if (!isActive())
        return false;
    if (m_table->isEditing())
        return true;
    if (!m_autoEdit)
        return false;
    return TableActions::run([this] { m_table->edit(); });
}

bool DataSource::updateRecord()
{
    if (!isEditing())
        return true;
    for (const QPointer<FieldLink> &link : std::as_const(m_links)) {
        if (link && !link->flush())
            return false;
    }
    return true;
}

void DataSource::registerLink(FieldLink *link)
{
    if (!m_links.contains(link))
        m_links.append(link);
}

void DataSource::unregisterLink(FieldLink *link)
{
    m_links.removeAll(link);
    m_links.removeAll(nullptr);
}
