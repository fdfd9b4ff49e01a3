#include "registers/pricat/ImportTable.h"

namespace {

struct FieldInfo {
    const char *name;
    const char *element;  // the element name the reader gives the field's content
    int size;
    const char *defaultValue;
};

constexpr std::array<FieldInfo, ImportTable::FieldCount> fields = {{
    {"EAN", "EAN", 14, ""},
    {"Artikelnummer", "Artikelnummer", 50, ""},
    {"Eenheid", "Eenheid", 10, ""},
    {"Omschrijving", "Omschrijving", 50, ""},
    {"Groep", "Groep", 50, ""},
    {"Ingangsdatum", "Ingangsdatum", 10, ""},
    {"Verkoopprijs", "Verkoopprijs", 10, "0"},
    {"Inkoopprijs", "Inkoopprijs", 10, "0"},
    {"Prijsbasis", "PrijsBasis", 5, "1"},
    {"Omrekenfactor", "Omrekenfactor", 20, "1"},
    {"Aantalgebruikseenheden", "AantalGebruikseenheden", 20, "1"},
    {"Gebruikseenheid", "Gebruikseenheid", 20, ""},
}};

} // namespace

QString ImportTable::fieldName(Field field) { return QString::fromLatin1(fields[field].name); }

int ImportTable::fieldSize(Field field) { return fields[field].size; }

QString ImportTable::defaultValue(Field field) { return QString::fromLatin1(fields[field].defaultValue); }

ImportTable::Field ImportTable::fieldForElement(QStringView elementName)
{
    // Sized once: the reader asks for every element of the file.
    static const std::array<QLatin1StringView, FieldCount> elements = [] {
        std::array<QLatin1StringView, FieldCount> names;
        for (int i = 0; i < FieldCount; ++i)
            names[i] = QLatin1StringView(fields[i].element);
        return names;
    }();
    for (int i = 0; i < FieldCount; ++i) {
        if (elementName == elements[i])
            return Field(i);
    }
    return FieldCount;
}

void ImportTable::appendRow(qint64 fileLine)
{
    // Shared copies: a catalogue has a hundred thousand rows.
    static const std::array<QString, FieldCount> defaults = [] {
        std::array<QString, FieldCount> values;
        for (int i = 0; i < FieldCount; ++i)
            values[i] = defaultValue(Field(i));
        return values;
    }();
    Row row;
    row.values = defaults;
    row.fileLine = fileLine;
    m_rows.append(std::move(row));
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
