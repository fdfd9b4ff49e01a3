#include "frame/data/TableFilter.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "database/EngineError.h"
#include "database/Table.h"
#include "frame/data/TableActions.h"

#include <QRegularExpression>

namespace {

QString fieldName(const FieldDef &field)
{
    return u'[' + field.name + u']';
}

QString invalidValue(const FieldDef &field, const QString &text)
{
    return QStringLiteral("'%1' is geen geldige waarde voor het veld %2.").arg(text, field.name);
}

} // namespace

bool TableFilter::isEmpty() const
{
    return std::all_of(criteria.begin(), criteria.end(), [](const Criterion &c) { return c.isEmpty(); });
}

const TableFilter::Criterion *TableFilter::find(const QString &field) const
{
    for (const Criterion &criterion : criteria) {
        if (criterion.field.compare(field, Qt::CaseInsensitive) == 0)
            return &criterion;
    }
    return nullptr;
}

void TableFilter::set(const Criterion &criterion)
{
    criteria.erase(std::remove_if(criteria.begin(), criteria.end(),
                                  [&](const Criterion &c) { return c.field.compare(criterion.field, Qt::CaseInsensitive) == 0; }),
                   criteria.end());
    if (!criterion.isEmpty())
        criteria << criterion;
}

QString TableFilter::quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
}

QString TableFilter::expression(const FieldDefs &fields, QString *error) const
{
    QStringList parts;
    for (const Criterion &criterion : criteria) {
        if (criterion.isEmpty())
            continue;
        const int index = fieldIndexOf(fields, criterion.field);
        if (index < 0) {
            *error = QStringLiteral("Het veld %1 bestaat niet.").arg(criterion.field);
            return {};
        }
        const QString sql = criterionSql(fields[index], criterion, error);
        if (sql.isEmpty())
            return {};
        parts << sql;
    }
    if (parts.isEmpty())
        return {};
    const QString all = parts.size() == 1 ? parts[0] : parts.join(QLatin1String(" and "));
    return negate ? QStringLiteral("not (%1)").arg(all) : all;
}

QString TableFilter::criterionSql(const FieldDef &field, const Criterion &criterion, QString *error) const
{
    if (criterion.range) {
        QStringList bounds;
        for (const auto &[text, op] : {std::pair{criterion.from, ">="}, std::pair{criterion.to, "<="}}) {
            if (text.trimmed().isEmpty())
                continue;
            const QString value = literal(field, text.trimmed(), false, error);
            if (value.isEmpty())
                return {};
            bounds << QStringLiteral("%1 %2 %3").arg(fieldName(field), QLatin1String(op), value);
        }
        return u'(' + bounds.join(QLatin1String(" and ")) + u')';
    }
    // "or" binds weaker than "and", as in the engine's own expressions.
    static const QRegularExpression orWord(QStringLiteral("\\s+or\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression andWord(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption);
    QStringList alternatives;
    for (const QString &alternative : criterion.value.trimmed().split(orWord, Qt::SkipEmptyParts)) {
        QStringList terms;
        for (const QString &term : alternative.split(andWord, Qt::SkipEmptyParts)) {
            const QString sql = termSql(field, term.trimmed(), error);
            if (sql.isEmpty())
                return {};
            terms << sql;
        }
        alternatives << (terms.size() == 1 ? terms[0] : u'(' + terms.join(QLatin1String(" and ")) + u')');
    }
    return alternatives.size() == 1 ? alternatives[0] : u'(' + alternatives.join(QLatin1String(" or ")) + u')';
}

QString TableFilter::termSql(const FieldDef &field, const QString &term, QString *error) const
{
    static const QRegularExpression comparison(QStringLiteral("^(<>|<=|>=|<|>|=)\\s*(.*)$"));
    const QRegularExpressionMatch found = comparison.match(term);
    const QString op = found.hasMatch() ? found.captured(1) : QString();
    const QString text = found.hasMatch() ? found.captured(2).trimmed() : term;

    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        const bool negated = op == QLatin1String("<>");
        if (!op.isEmpty() && op != QLatin1String("=") && !negated) {
            *error = invalidValue(field, term);
            return {};
        }
        return QStringLiteral("(%1 is %2null)").arg(fieldName(field), negated ? QStringLiteral("not ") : QString());
    }
    const bool text_field = isTextType(field.type);
    const bool pattern = text_field && (op.isEmpty() || op == QLatin1String("=") || op == QLatin1String("<>"));
    const QString value = literal(field, text, pattern, error);
    if (value.isEmpty())
        return {};
    if (pattern && value.contains(u'%'))
        return QStringLiteral("(%1 %2like %3)").arg(fieldName(field), op == QLatin1String("<>") ? QStringLiteral("not ") : QString(), value);
    return QStringLiteral("(%1 %2 %3)").arg(fieldName(field), op.isEmpty() ? QStringLiteral("=") : op, value);
}

// The value as a literal of the expression language; text as a quoted pattern where the
// field is text, numbers and dates as the engine writes them.
QString TableFilter::literal(const FieldDef &field, const QString &text, bool pattern, QString *error) const
{
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        if (!pattern)
            return quoted(text);
        QString value = text;
        if (match == Match::Start && !value.endsWith(u'%'))
            value += u'%';
        else if (match == Match::Anywhere) {
            if (!value.startsWith(u'%'))
                value.prepend(u'%');
            if (!value.endsWith(u'%'))
                value += u'%';
        }
        return quoted(value);
    }
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Money: {
        const std::optional<double> number = Formats::parseNumber(text);
        if (!number) {
            *error = invalidValue(field, text);
            return {};
        }
        return QString::number(*number, 'f', 10);
    }
    case FieldType::Date: {
        const std::optional<QDate> date = Formats::parseDate(text);
        if (!date) {
            *error = invalidValue(field, text);
            return {};
        }
        return quoted(date->toString(Qt::ISODate));
    }
    case FieldType::Logical: {
        const QString upper = text.toUpper();
        if (upper == u"JA" || upper == u"J" || upper == u"WAAR" || upper == u"TRUE")
            return QStringLiteral("true");
        if (upper == u"NEE" || upper == u"N" || upper == u"ONWAAR" || upper == u"FALSE")
            return QStringLiteral("false");
        *error = invalidValue(field, text);
        return {};
    }
    }
    return quoted(text);
}

bool TableFilter::apply(Table &table) const
{
    QString error;
    const QString filter = expression(table.fieldDefs(), &error);
    if (!error.isEmpty()) {
        Dlg::warning(error);
        return false;
    }
    const QString previous = table.filter();
    const bool wasFiltered = table.filtered();
    if (TableActions::run([&] {
            table.setFilterCaseInsensitive(true);
            table.setFilter(filter);
            table.setFiltered(!filter.isEmpty());
        }))
        return true;
    TableActions::run([&] {
        table.setFilter(previous);
        table.setFiltered(wasFiltered);
    });
    return false;
}

void TableFilter::remove(Table &table)
{
    TableActions::run([&] {
        table.setFiltered(false);
        table.setFilter(QString());
    });
}
