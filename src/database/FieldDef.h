#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The field types of the program's tables.
enum class FieldType { Alpha, Integer, ShortInteger, Number, Money, Logical, Date, Memo, AutoInc };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;  // characters for alpha, leading bytes for memo, 0 otherwise
    bool required = false;

    bool operator==(const FieldDef &) const = default;
};

// An index of a table; the primary index has no name.
struct IndexDef {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool caseInsensitive = true;

    bool operator==(const IndexDef &) const = default;
};

using FieldDefs = QList<FieldDef>;
using IndexDefs = QList<IndexDef>;

bool isTextType(FieldType type);
bool isIntegerType(FieldType type);
bool isFloatType(FieldType type);
QString fieldTypeName(FieldType type);

// Declared SQL column type that keeps type and size recoverable from the file.
QString declaredType(const FieldDef &field);
// Parses a declared column type; false when it is not one of ours.
bool parseDeclaredType(const QString &declared, bool autoIncrement, FieldDef &field);

int fieldIndexOf(const FieldDefs &fields, const QString &name);  // case-insensitive, -1 when absent

// True when both indexes order and restrict the same way (the case option only matters
// when the index holds a text field).
bool sameIndex(const IndexDef &a, const IndexDef &b, const FieldDefs &fields);
