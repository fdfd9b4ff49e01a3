#include "registers/adres/ClipboardAddress.h"

#include "database/Table.h"

#include <QRegularExpression>

namespace {

constexpr int postcodeLength = 7;
constexpr int searchCodeLength = 8;

} // namespace

ClipboardAddress ClipboardAddress::parse(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineBreak);
    const auto line = [&lines](int index) { return index < lines.size() ? lines[index] : QString(); };

    ClipboardAddress address;
    address.Relnr = line(0);
    address.Naam = line(1);
    address.Adres = line(2);
    // The rest of the text up to the next line break: postcode, one separator, place.
    const QString postcodeLine = line(3);
    address.Postcode = postcodeLine.left(postcodeLength);
    address.Plaats = postcodeLine.mid(postcodeLength + 1);
    address.Zoekcode = address.Naam.toUpper().left(searchCodeLength);
    address.Landcode = QStringLiteral("NL");
    return address;
}

bool ClipboardAddress::applyTo(Table &table) const
{
    if (!table.isEditing())
        return false;
    table.setValue(QStringLiteral("Relnr"), Relnr);
    table.setValue(QStringLiteral("Naam"), Naam);
    table.setValue(QStringLiteral("Adres"), Adres);
    table.setValue(QStringLiteral("Postcode"), Postcode);
    table.setValue(QStringLiteral("Plaats"), Plaats);
    table.setValue(QStringLiteral("Zoekcode"), Zoekcode);
    table.setValue(QStringLiteral("Landcode"), Landcode);
    return true;
}
