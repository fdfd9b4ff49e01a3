#pragma once

#include <QStackedWidget>

class DataSource;
class DbLookupCombo;
class Table;

// Several drop-down lists for one field, one shown at a time: the performer of a line comes
// from the register of its kind, a work group is chosen by name or by number. Each list keeps
// its own lookup table for good.
class LookupStack final : public QStackedWidget {
    Q_OBJECT

public:
    LookupStack(DataSource *source, const QString &field, const QString &name, const QString &hint,
                QWidget *parent = nullptr);

    // Adds a list over lookupTable; returns its index.
    int addLookup(Table *lookupTable, const QString &keyField, const QString &displayField);
    void showLookup(int index);
    DbLookupCombo *combo() const;

private:
    DataSource *m_source;
    QString m_field;
    QString m_name;
    QString m_hint;
};
