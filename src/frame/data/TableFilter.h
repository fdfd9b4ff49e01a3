#pragma once

#include "database/FieldDef.h"

#include <QList>
#include <QString>

class Table;

// The criteria of a filter dialog, turned into a filter expression for Table::setFilter (the
// engine parses it and binds every value; typed text never becomes SQL).
//
// A value criterion holds one or more terms joined by "or" and "and"; a term is a value,
// "null" for an empty field, or a value after a comparison ("> 10", "<>Jan"). Text terms match
// the start of the field by default; "%" stands for any run of characters. A range criterion
// holds a lowest and a highest value, either of which may be empty. Criteria of different
// fields must all hold; "negate" keeps the records that do not meet them. Case does not count.
class TableFilter {
public:
    enum class Match { Start, Exact, Anywhere };
    struct Criterion {
        QString field{};
        bool range = false;
        QString value{};
        QString from{};
        QString to{};

        bool isEmpty() const { return range ? from.trimmed().isEmpty() && to.trimmed().isEmpty() : value.trimmed().isEmpty(); }
    };

    QList<Criterion> criteria;
    Match match = Match::Start;
    bool negate = false;

    bool isEmpty() const;
    const Criterion *find(const QString &field) const;
    void set(const Criterion &criterion); // an empty criterion removes the field's criterion

    // The expression; empty with error set when a value does not suit its field.
    QString expression(const FieldDefs &fields, QString *error) const;
    // Sets the expression on the table and switches filtering on; false (and the table as it
    // was) when a value does not suit its field. The user has been told why.
    bool apply(Table &table) const;
    static void remove(Table &table);

    static QString quoted(const QString &text);

private:
    QString criterionSql(const FieldDef &field, const Criterion &criterion, QString *error) const;
    QString termSql(const FieldDef &field, const QString &term, QString *error) const;
    QString literal(const FieldDef &field, const QString &text, bool pattern, QString *error) const;
};
