#pragma once

#include "database/FieldDef.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

class TDm_DBFuncties;
class Table;

// Values for the fields that a table of an older structure lacks, by catalogue index and
// upper-case field name. Look-ups read the other tables of the data directory; each is opened
// once per conversion and only read.
class ConversionRule {
public:
    // A record of the old table; asking for a field it lacks is an error that stops the conversion.
    struct OldRecord {
        const FieldDefs &fields;
        const QVariantList &values;
        QVariant value(const QString &name) const;
    };

    explicit ConversionRule(const TDm_DBFuncties &dbf);
    ~ConversionRule();
    ConversionRule(const ConversionRule &) = delete;
    ConversionRule &operator=(const ConversionRule &) = delete;

    // Sets the field of the copy's current record; true when the rule decided the field, so the
    // type default is not applied (it may also decide to leave the field empty).
    bool apply(int k, const QString &field, const OldRecord &old, Table &copy);
    // The value a field gets when neither the old table nor a rule gives one; empty for short
    // integer, date and memo fields.
    static QVariant typeDefault(FieldType type);

private:
    // The result field of the record of table k whose keyField equals key; empty when none.
    QVariant lookup(int k, const QString &keyField, const QVariant &key, const QString &resultField);
    bool supply(Table &copy, const QString &field, const QVariant &value);

    const TDm_DBFuncties &m_dbf;
    std::map<int, std::unique_ptr<Table>> m_tables;  // null when the table's file is missing
};
