#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// An electronic invoice in the form the European standard EN 16931 gives it for UBL 2.1, as the
// Peppol network exchanges it (BIS Billing 3.0): the parties, one line per printed invoice line,
// the VAT breakdown per category and rate, the totals and the payment instruction.
//
// complete() derives the breakdown and the totals from the lines, so the standard's sums hold to
// the cent by construction:
//
//     line amount      = round(quantity × net price)
//     taxable amount   = sum of the line amounts of one category and rate
//     VAT amount       = round(taxable amount × rate / 100)
//     total excl. VAT  = sum of all line amounts
//     total incl. VAT  = total excl. VAT + sum of the VAT amounts
//     amount due       = total incl. VAT − prepaid amount
//
// UblWriter turns the invoice into XML; UblExport reads it from a booked invoice.
namespace Ubl {

inline const QString customizationId =
    QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0");
inline const QString profileId = QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");
inline const QString currency = QStringLiteral("EUR");
inline const QString unknownUnit = QStringLiteral("C62");  // "one": a count without a unit

// The VAT categories of the standard (UNCL 5305) that an invoice of ours can carry.
enum class VatCategory { Standard, ZeroRated, Exempt, ReverseCharge, NotSubject };
QString categoryCode(VatCategory category);  // "S", "Z", "E", "AE", "O"
// The exemption reason the standard requires for the categories without VAT that are not zero
// rated; empty for S and Z, which must not carry one.
QString exemptionReasonCode(VatCategory category);
QString exemptionReason(VatCategory category);

// A VAT code at 0 % has no category of its own in our settings; its description tells:
// "verlegd" is reverse charge, "vrijgesteld" exempt, "geen" or "buiten" not subject to VAT,
// anything else (e.g. "Nul") zero rated.
VatCategory zeroRateCategory(const QString &description);

// The UN/ECE Recommendation 20 code of one of our units, found by its abbreviation or its
// description ("m2" or "vierkante meter" is MTK); C62 when neither is known.
QString unitCode(const QString &abbreviation, const QString &description = {});

// ISO 3166-1 alpha-2 code of a customer's Landcode, read as the printed invoice reads it for the
// country line (one letter: "B" Belgium, "D" Germany; two letters as listed there, other two
// letters as an ISO code); an empty code is the firm's own country, NL. Empty when unknown.
QString countryCode(const QString &landcode);

// A VAT number as the standard wants it: without blanks and dots, in capitals, prefixed by the
// country's code when it has no prefix of letters (Greece uses EL). Empty stays empty.
QString vatIdentifier(const QString &number, const QString &country);
// The electronic address scheme (EAS) of a VAT number of that country; empty when the list has
// none for it.
QString vatAddressScheme(const QString &country);

// An IBAN without blanks, in capitals; validIban checks its form and its check digits (ISO 13616).
QString normalisedIban(const QString &iban);
bool validIban(const QString &iban);

struct Address {
    QString street;
    QString additionalStreet;
    QString city;
    QString postalZone;
    QString country;  // ISO 3166-1 alpha-2
};

struct Party {
    QString name;
    Address address;
    QString vatId;           // with its country prefix; left out of invoices not subject to VAT
    QString legalId;         // registration number (KvK), with its scheme
    QString legalIdScheme;
    QString endpointId;      // the electronic address, with its scheme (EAS)
    QString endpointScheme;
    QString contactName;
    QString telephone;
    QString email;
};

struct Line {
    QString name;            // first line of the text
    QString description;     // the whole text when it has more than one line
    QString sellersItemId;   // article number
    double quantity = 0;
    QString unitCode = unknownUnit;
    double price = 0;        // net price per unit, never negative
    double amount = 0;       // quantity × price in cents
    VatCategory category = VatCategory::Standard;
    double percent = 0;
    QDate date;              // day of the delivery or work
};

struct VatSubtotal {
    VatCategory category = VatCategory::Standard;
    double percent = 0;
    double taxable = 0;
    double tax = 0;
};

struct Totals {
    double lineExtension = 0;
    double taxExclusive = 0;
    double tax = 0;
    double taxInclusive = 0;
    double prepaid = 0;
    double payable = 0;
};

// The invoice itself as a document for people, sent along.
struct Attachment {
    QString id;
    QString description;
    QString fileName;
    QByteArray pdf;  // empty: nothing is attached
};

struct Invoice {
    QString number;
    QDate issueDate;
    QDate dueDate;
    QString buyerReference;
    QString note;
    Party seller;
    Party buyer;
    QString iban;
    QString accountName;
    QString paymentId;   // the reference the customer quotes with the payment
    QString paymentTerms;
    QList<Line> lines;
    Attachment attachment;
    // complete() fills these from the lines; prepaid is kept.
    QList<VatSubtotal> breakdown;
    Totals totals;
};

// The line amount of a quantity at a net price: round(quantity × price) in cents.
double lineAmount(double quantity, double price);

// Fills the VAT breakdown (one row per category and rate, in the order they first occur on the
// lines) and the totals from the lines and totals.prepaid.
void complete(Invoice &invoice);

} // namespace Ubl
