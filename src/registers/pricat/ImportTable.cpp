#include "registers/pricat/ImportTable.h"

namespace {

struct FieldInfo {
    const char *name;
    int size;
    const char *defaultValue;
};

constexpr std::array<FieldInfo, ImportTable::FieldCount> fields = {{
    {"EAN", 14, ""},
    {"Artikelnummer", 50, ""},
    {"Eenheid", 10, ""},
    {"Omschrijving", 50, ""},
    {"Groep", 50, ""},
    {"Ingangsdatum", 10, ""},
    {"Verkoopprijs", 10, "0"},
    {"Inkoopprijs", 10, "0"},
    {"Prijsbasis", 5, "1"},
    {"Omrekenfactor", 20, "1"},
    {"Aantalgebruikseenheden", 20, "1"},
    {"Gebruikseenheid", 20, ""},
}};

} // namespace

QString ImportTable::fieldName(Field field) { return QString::fromLatin1(fields[field].name); }

int ImportTable::fieldSize(Field field) { return fields[field].size; }

QString ImportTable::defaultValue(Field field) { return QString::fromLatin1(fields[field].defaultValue); }

void ImportTable::appendRow(qint64 fileLine)
{
    // Shared copies: a catalogue has a hundred thousand rows.
    static const std::array<QString, FieldCount> defaults = [] {
        std::array<QString, FieldCount> values;
        for (int i = 0; i < FieldCount; ++i)
            values[i] = defaultValue(Field(i));
        return values;
    }();
    m_rows.append(Row{defaults, fileLine});
}

void ImportTable::setField(Field field, QString text)
{
    text.truncate(fieldSize(field));
    m_rows.last().values[field] = std::move(text);
}

void ImportTable::appendToField(Field field, const QString &text)
{
    QString &value = m_rows.last().values[field];
    setField(field, value.isEmpty() ? text : value + QLatin1Char(' ') + text);
}
