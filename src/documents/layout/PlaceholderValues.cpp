/*
 * Collects the customer, project and document values and turns them into the placeholder lists
 * that Placeholders::fill applies to a page layout and a footer. setCustomer and setProject copy
 * trimmed fields from a table's current record and leave an empty string for each field the table
 * lacks. The text helpers derive the contact, country, VAT number and due date from those values
 * and the layout settings. Both list builders share the VAT and due-date helpers, so a change
 * there affects the layout and the footer alike.
 */
#include "documents/layout/PlaceholderValues.h"

#include "core/Formats.h"
#include "database/Table.h"
#include "documents/layout/CountryNames.h"
#include "documents/layout/LayoutSettings.h"

namespace layout {

namespace {

// A field the table lacks gives an empty string and is not read.
QString fieldText(const Table &table, const char *field)
{
    const QString name = QLatin1String(field);
    return table.hasField(name) ? table.value(name).toString().trimmed() : QString();
}

} // namespace

void PlaceholderValues::setCustomer(const Table &table)
{
    name = fieldText(table, "Naam");
    contact = fieldText(table, "Contactpersoon");
    address = fieldText(table, "Adres");
    address2 = fieldText(table, "Adres2");
    postcode = fieldText(table, "Postcode");
    place = fieldText(table, "Plaats");
    phone = fieldText(table, "Telnr");
    fax = fieldText(table, "Faxnr");
    mobile = fieldText(table, "Mobiel");
    email = fieldText(table, "eMail");
    debtorNumber = fieldText(table, "Relnr");
    vatNumber = fieldText(table, "BTWnr");
    countryCode = fieldText(table, "Landcode");
}

void PlaceholderValues::setProject(const Table &table)
{
    projectContact = fieldText(table, "Contactpersoon");
    projectNumber = fieldText(table, "Projectnummer");
    description = fieldText(table, "Omschrijving");
}

QString PlaceholderValues::contactText() const
{
    // The project contact is used only when it holds more than blanks; otherwise the customer's
    // contact is used, even when that one is empty.
    return projectContact.trimmed().isEmpty() ? contact : projectContact;
}

QString PlaceholderValues::countryText() const
{
    return CountryNames::name(countryCode);
}

QString PlaceholderValues::vatNumberText(const LayoutSettings &settings) const
{
    // A customer with a VAT number prints nothing unless the VAT is shifted or the print setting
    // is on; blanks around the number are dropped.
    if (vatNumber.trimmed().isEmpty() || !(vatShifted || settings.printCustomerVatNumber))
        return {};
    return QStringLiteral("Uw BTW-nr: ") + vatNumber.trimmed();
}

QString PlaceholderValues::dueDateText(const LayoutSettings &settings) const
{
    if (!isInvoice || !date.isValid())
        return {};
    // Example: a date of 1 March with a payment term of 30 days gives 31 March.
    return Formats::formatLongDate(date.addDays(settings.paymentTermDays));
}

PlaceholderList PlaceholderValues::layoutPlaceholders(const LayoutSettings &settings) const
{
    return {
        {QStringLiteral("[NAAM]"), name},
        {QStringLiteral("[CONTACT]"), contactText()},
        {QStringLiteral("[ADRES]"), address},
        {QStringLiteral("[ADRES2]"), address2},
        {QStringLiteral("[POSTCODE]"), postcode},
        {QStringLiteral("[PLAATS]"), place},
        {QStringLiteral("[TELEFOON]"), phone},
        {QStringLiteral("[FAX]"), fax},
        {QStringLiteral("[MOBIEL]"), mobile},
        {QStringLiteral("[EMAIL]"), email},
        {QStringLiteral("[DEBITEURNR]"), debtorNumber},
        {QStringLiteral("[OFFERTENR]"), projectNumber},
        {QStringLiteral("[OMSCHRIJVING]"), description},
        {QStringLiteral("[FACTUURNR]"), invoiceNumber},
        {QStringLiteral("[PAKBONNR]"), packingSlipNumber},
        {QStringLiteral("[DATUM]"), Formats::formatLongDate(date)},
        {QStringLiteral("[CONDITIE]"), dueDateText(settings)},
        {QStringLiteral("[BPLAATS]"), settings.firmPlace},
        {QStringLiteral("[BTWNR]"), vatNumberText(settings)},
        {QStringLiteral("[LAND]"), countryText()},
    };
}

PlaceholderList PlaceholderValues::footerPlaceholders(const LayoutSettings &settings) const
{
    return {
        {QStringLiteral("[BTWNR]"), vatNumberText(settings)},
        {QStringLiteral("[CONDITIE]"), dueDateText(settings)},
    };
}

} // namespace layout
