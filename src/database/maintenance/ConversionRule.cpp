#include "database/maintenance/ConversionRule.h"

#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

namespace {

bool isOneOf(const QString &field, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return field == QLatin1String(name); });
}

} // namespace

QVariant ConversionRule::OldRecord::value(const QString &name) const
{
    const int at = fieldIndexOf(fields, name);
    if (at < 0)
        throw EngineError(EngineError::UnknownField, QStringLiteral("Het veld %1 ontbreekt in de oude tabel.").arg(name));
    return values[at];
}

ConversionRule::ConversionRule(const TDm_DBFuncties &dbf) : m_dbf(dbf) {}

QVariant ConversionRule::typeDefault(FieldType type)
{
    switch (type) {
    case FieldType::Alpha: return QString();
    case FieldType::Integer:
    case FieldType::AutoInc: return 0;
    case FieldType::Number:
    case FieldType::Money: return 0.0;
    case FieldType::Logical: return false;
    case FieldType::ShortInteger:
    case FieldType::Date:
    case FieldType::Memo: return {};
    }
    return {};
}

ConversionRule::~ConversionRule() = default;

bool ConversionRule::supply(Table &copy, const QString &field, const QVariant &value)
{
    if (value.isNull())
        return false;  // no match: the type default applies
    copy.setValue(field, value);
    return true;
}

QVariant ConversionRule::lookup(int k, const QString &keyField, const QVariant &key, const QString &resultField)
{
    auto found = m_tables.find(k);
    if (found == m_tables.end()) {
        auto table = std::make_unique<Table>();
        table->setDatabaseName(m_dbf.dataDirectory());
        table->setTableName(m_dbf.fileNameOf(k));
        if (table->exists())
            table->open();
        else
            table.reset();
        found = m_tables.emplace(k, std::move(table)).first;
    }
    if (!found->second || key.isNull())
        return {};
    return found->second->lookup(keyField, {key}, resultField);
}

bool ConversionRule::apply(int k, const QString &field, const OldRecord &old, Table &copy)
{
    switch (k) {
    case 1:
        if (field == QLatin1String("DECIMALEN"))
            return supply(copy, field, 3);
        if (field == QLatin1String("EUROCONV"))
            return supply(copy, field, false);
        if (isOneOf(field, {"OFFFONTKLEUR", "FACFONTKLEUR", "NACFONTKLEUR", "OFFFONTSTYLE", "FACFONTSTYLE", "NACFONTSTYLE"}))
            return supply(copy, field, 0);
        return false;
    case 12:
        if (field == QLatin1String("MINVOORRAAD")) {
            copy.setValue(field, old.value(QStringLiteral("Min Voorraad")));
            return true;
        }
        return false;
    case 15:
        if (isOneOf(field, {"BTWIDMA", "BTWIDME", "BTWIDDE"}))
            copy.setValue(field, old.value(QStringLiteral("BtwId")));
        return true;  // every other new project field stays empty
    case 16:
        if (field == QLatin1String("LOCATIEID"))
            return supply(copy, field, lookup(5, QStringLiteral("LocatieNummer"), old.value(QStringLiteral("LocatieNr")), QStringLiteral("LocatieId")));
        return false;
    case 17:
    case 18:
        if (field == QLatin1String("GROEPID"))
            return supply(copy, field, lookup(6, QStringLiteral("GroepNummer"), old.value(QStringLiteral("GroepNr")), QStringLiteral("GroepId")));
        return false;
    case 19:
        if (field == QLatin1String("PROJECTID"))
            return supply(copy, field, lookup(18, QStringLiteral("ProGrpId"), old.value(QStringLiteral("ProGrpId")), QStringLiteral("ProjectId")));
        // The project is the one already written into the copy: the old line may not have had one.
        if (isOneOf(field, {"BTWLOON", "BTWMATERIAAL", "BTWMATERIEEL", "BTWDERDEN"}))
            return supply(copy, field, lookup(15, QStringLiteral("ProjectId"), copy.value(QStringLiteral("ProjectId")), QStringLiteral("BtwId")));
        return false;
    case 20:
    case 21:
        if (field == QLatin1String("PROJECTID"))
            return supply(copy, field, lookup(19, QStringLiteral("WerkId"), old.value(QStringLiteral("ProWerkId")), QStringLiteral("ProjectId")));
        return false;
    case 22:
    case 25:
        if (field == QLatin1String("GLOON"))
            return supply(copy, field, false);
        return false;
    default:
        return false;
    }
}
