#include "frame/data/TableSearch.h"

#include "core/Dlg.h"
#include "core/Formats.h"
#include "database/EngineError.h"
#include "frame/UserSettings.h"
#include "frame/data/TableActions.h"

namespace {

const QString keyField = QStringLiteral("Zoeken.Veld");
const QString keyMatch = QStringLiteral("Zoeken.Overeenkomst");
const QString keyCase = QStringLiteral("Zoeken.Hoofdletters");

} // namespace

// The typed text as a value of the field: numbers and dates in the Dutch formats.
bool TableSearch::searchValue(QVariant &value) const
{
    const int field = m_table->fieldIndex(m_settings.field);
    if (field < 0)
        return false;
    const QString text = m_settings.text.trimmed();
    switch (m_table->fieldDef(field).type) {
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Money: {
        const std::optional<double> number = Formats::parseNumber(text);
        if (!number)
            return false;
        value = *number;
        return true;
    }
    case FieldType::Date: {
        const std::optional<QDate> date = Formats::parseDate(text);
        if (!date)
            return false;
        value = *date;
        return true;
    }
    case FieldType::Logical: {
        const QString upper = text.toUpper();
        if (upper == u"JA" || upper == u"WAAR" || upper == u"TRUE" || upper == u"J")
            value = true;
        else if (upper == u"NEE" || upper == u"ONWAAR" || upper == u"FALSE" || upper == u"N")
            value = false;
        else
            return false;
        return true;
    }
    default:
        value = m_settings.text;
        return true;
    }
}

// The first matching row from fromRow on; -1 when there is none or the text is no value
// of the field.
int TableSearch::matchFrom(int fromRow) const
{
    if (!m_table || !m_table->isOpen() || !hasText())
        return -1;
    QVariant value;
    if (!searchValue(value))
        return -1;
    int row = -1;
    const FindOptions options{m_settings.match, m_settings.caseSensitive};
    TableActions::run([&] { row = m_table->findRow(m_settings.field, value, options, fromRow); });
    return row;
}

bool TableSearch::moveTo(int row)
{
    return TableActions::run([&] { m_table->moveTo(row); });
}

TableSearch::Result TableSearch::findFirst()
{
    const int row = matchFrom(0);
    return row >= 0 && moveTo(row) ? Result::Found : Result::NotFound;
}

TableSearch::Result TableSearch::findNext()
{
    if (!m_table || !m_table->isOpen())
        return Result::NotFound;
    const int row = matchFrom(m_table->row() + 1);
    if (row >= 0)
        return moveTo(row) ? Result::Found : Result::NotFound;
    // Nothing after the current record: say whether there was anything to find at all.
    return matchFrom(0) >= 0 ? Result::NoMore : Result::NotFound;
}

void TableSearch::tell(Result result)
{
    if (result == Result::NotFound)
        Dlg::information(QStringLiteral("Te zoeken waarde niet gevonden"));
    else if (result == Result::NoMore)
        Dlg::information(QStringLiteral("Zoekaktie voltooid"));
}

void TableSearch::save(UserSettings &settings, const QString &section) const
{
    settings.writeString(section, keyField, m_settings.field);
    settings.writeInteger(section, keyMatch, int(m_settings.match));
    settings.writeBool(section, keyCase, m_settings.caseSensitive);
}

void TableSearch::restore(const UserSettings &settings, const QString &section)
{
    m_settings.field = settings.readString(section, keyField, m_settings.field);
    const int match = settings.readInteger(section, keyMatch, int(m_settings.match));
    if (match >= int(FindOptions::Match::Exact) && match <= int(FindOptions::Match::Anywhere))
        m_settings.match = FindOptions::Match(match);
    m_settings.caseSensitive = settings.readBool(section, keyCase, m_settings.caseSensitive);
}
