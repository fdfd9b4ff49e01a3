#include "database/FieldDef.h"

#include <QRegularExpression>

bool isTextType(FieldType type) { return type == FieldType::Alpha || type == FieldType::Memo; }

bool isIntegerType(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::ShortInteger || type == FieldType::AutoInc;
}

bool isFloatType(FieldType type) { return type == FieldType::Number || type == FieldType::Money; }

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Alpha: return QStringLiteral("alpha");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::ShortInteger: return QStringLiteral("short integer");
    case FieldType::Number: return QStringLiteral("number");
    case FieldType::Money: return QStringLiteral("money");
    case FieldType::Logical: return QStringLiteral("logical");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::AutoInc: return QStringLiteral("auto-increment");
    }
    return {};
}

QString declaredType(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Alpha: return QStringLiteral("TEXT(%1)").arg(field.size);
    case FieldType::Memo: return QStringLiteral("MEMO TEXT(%1)").arg(field.size);
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::ShortInteger: return QStringLiteral("SMALLINT");
    case FieldType::Number: return QStringLiteral("REAL");
    case FieldType::Money: return QStringLiteral("MONEY REAL");
    case FieldType::Logical: return QStringLiteral("LOGICAL INTEGER");
    case FieldType::Date: return QStringLiteral("DATE TEXT");
    case FieldType::AutoInc: return QStringLiteral("INTEGER");
    }
    return {};
}

bool parseDeclaredType(const QString &declared, bool autoIncrement, FieldDef &field)
{
    static const QRegularExpression sized(QStringLiteral("^(MEMO )?TEXT\\((\\d+)\\)$"));
    const QString type = declared.trimmed().toUpper();
    field.size = 0;
    if (const auto match = sized.match(type); match.hasMatch()) {
        field.type = match.capturedLength(1) ? FieldType::Memo : FieldType::Alpha;
        field.size = match.captured(2).toInt();
        return true;
    }
    if (type == QLatin1String("INTEGER"))
        field.type = autoIncrement ? FieldType::AutoInc : FieldType::Integer;
    else if (type == QLatin1String("SMALLINT"))
        field.type = FieldType::ShortInteger;
    else if (type == QLatin1String("REAL"))
        field.type = FieldType::Number;
    else if (type == QLatin1String("MONEY REAL"))
        field.type = FieldType::Money;
    else if (type == QLatin1String("LOGICAL INTEGER"))
        field.type = FieldType::Logical;
    else if (type == QLatin1String("DATE TEXT"))
        field.type = FieldType::Date;
    else
        return false;
    return true;
}

int fieldIndexOf(const FieldDefs &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool sameIndex(const IndexDef &a, const IndexDef &b, const FieldDefs &fields)
{
    if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.primary != b.primary
        || a.unique != b.unique || a.fields.size() != b.fields.size())
        return false;
    bool hasText = false;
    for (int i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].compare(b.fields[i], Qt::CaseInsensitive) != 0)
            return false;
        const int at = fieldIndexOf(fields, a.fields[i]);
        hasText = hasText || (at >= 0 && isTextType(fields[at].type));
    }
    return a.primary || !hasText || a.caseInsensitive == b.caseInsensitive;
}
