#pragma once

#include "documents/layout/Placeholders.h"

#include <QDate>
#include <QString>

class Table;

namespace layout {

struct LayoutSettings;

// What a document knows about its customer, project and itself, for the placeholders of its
// page layout and footer. Empty values leave their placeholders empty.
struct PlaceholderValues {
    // The customer's address record.
    QString name;          // Naam
    QString contact;       // Contactpersoon
    QString address;       // Adres
    QString address2;      // Adres2
    QString postcode;      // Postcode
    QString place;         // Plaats
    QString phone;         // Telnr
    QString fax;           // Faxnr
    QString mobile;        // Mobiel
    QString email;         // eMail
    QString debtorNumber;  // Relnr
    QString vatNumber;     // BTWnr
    QString countryCode;   // Landcode
    // The project.
    QString projectContact; // Contactpersoon, used before the customer's when filled
    QString projectNumber;  // Projectnummer
    QString description;    // Omschrijving
    // The document.
    QString invoiceNumber;
    QString packingSlipNumber;
    QDate date;
    bool isInvoice = false;  // only invoices print a due date
    bool vatShifted = false; // the VAT choice is "BTW Verlegd"

    // Takes the fields of the current record of a customer or project table.
    void setCustomer(const Table &address);
    void setProject(const Table &project);

    QString contactText() const;
    QString countryText() const;
    // "Uw BTW-nr: " and the number when the customer has one and either the VAT is shifted
    // or the settings ask for it.
    QString vatNumberText(const LayoutSettings &settings) const;
    // Invoices: the document date plus the payment term.
    QString dueDateText(const LayoutSettings &settings) const;

    // The placeholders of the page layout that stay the same on every page.
    PlaceholderList layoutPlaceholders(const LayoutSettings &settings) const;
    // Those of the footer layout that stay the same on every page.
    PlaceholderList footerPlaceholders(const LayoutSettings &settings) const;
};

} // namespace layout
