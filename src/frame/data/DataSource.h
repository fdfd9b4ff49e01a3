#pragma once

#include "database/Table.h"

#include <QList>
#include <QObject>
#include <QPointer>

class FieldLink;

// Follows one table for the data-aware controls: its state, its current record, its fields
// and its view. Controls bound to it put the record in edit mode when the user types and hand
// their pending text over before a post (updateRecord).
class DataSource final : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(Table *table, QObject *parent = nullptr);

    void setTable(Table *table);
    Table *table() const { return m_table; }
    bool isActive() const { return m_table && m_table->isOpen(); }
    Table::State state() const { return m_table ? m_table->state() : Table::State::Inactive; }
    bool isEditing() const { return m_table && m_table->isEditing(); }

    // Typing in a control starts editing the record (on by default).
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    bool autoEdit() const { return m_autoEdit; }

    // Puts the record in edit mode when it is not being edited yet (and autoEdit allows it);
    // engine errors are shown to the user. True when the record is being edited afterwards.
    bool edit();

    // Every bound control writes what the user typed but has not handed over yet. False when a
    // control holds text that is no valid value; the user has been told which field.
    bool updateRecord();

    void registerLink(FieldLink *link);
    void unregisterLink(FieldLink *link);

signals:
    void tableChanged();
    void stateChanged();
    void currentChanged();
    void fieldChanged(int field);
    void viewChanged();

private:
    QPointer<Table> m_table;
    QList<QMetaObject::Connection> m_connections;
    QList<QPointer<FieldLink>> m_links;
    bool m_autoEdit = true;
};
