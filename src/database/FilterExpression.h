#pragma once

#include "database/FieldDef.h"

#include <QVariant>

// A filter such as "Status < 2 and (KlantId = 17 or Naam = 'Jan%')" turned into a SQL
// condition with bound values. Field names are checked against the table; literal text never
// reaches the SQL. Supported: = <> != < > <= >=, and/or/not, parentheses, IS [NOT] NULL,
// "= NULL", [NOT] LIKE, "%" (or a trailing "*") as wildcard in text compared with = or <>,
// TRUE/FALSE, numbers, 'text' or "text", dates as 'dd/mm/yyyy' or 'yyyy-mm-dd', and
// [bracketed names] for fields with blanks.
struct SqlCondition {
    QString sql;
    QVariantList params;
};

// Throws EngineError (FilterSyntax or UnknownField) on bad input.
SqlCondition parseFilter(const QString &expression, const FieldDefs &fields, bool caseInsensitive = false);
