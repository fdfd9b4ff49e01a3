/*
 * Serialises an invoice into a UBL Invoice document with QXmlStreamWriter. toXml makes a Writer on
 * a byte array, and Writer::write emits the header, attachment, both parties, payment, VAT total,
 * monetary total and lines in that fixed order, because the schema fixes the order of elements.
 * Every text passes through xmlText and every amount through money. Nothing here recomputes or
 * checks sums: breakdown and totals are written as complete() or the caller left them.
 */
#include "invoicing/UblWriter.h"

#include "core/Money.h"

#include <QXmlStreamWriter>

namespace UblWriter {

namespace {

const QString invoiceNamespace = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString cac = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString cbc = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");
// ISO dates, as XML Schema writes them.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");

QString money(double amount)
{
    // Rounds first. A result equal to zero, including −0.0, is replaced by plain 0.0, so the sign
    // never reaches the text; Money::decimals sets the places.
    const double rounded = Money::round(amount);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', Money::decimals);
}

// Texts typed by users may hold control characters that XML 1.0 cannot carry at all.
QString xmlText(const QString &text)
{
    // Keeps tab, newline, carriage return and everything from U+0020 up, except lone surrogates
    // and U+FFFE/U+FFFF. Everything else is dropped silently, so "A\x01B" becomes "AB".
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A pair is copied only with both halves present, and i skips the low half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            clean += c;
            clean += text[++i];
        } else if ((c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE) || c == QLatin1Char('\t')
                   || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            clean += c;
        }
    }
    return clean;
}

// Writes into the caller's byte array. open and close must pair, as close ends whatever element is
// innermost.
class Writer {
public:
    // Auto-formatting indents the document.
    explicit Writer(QByteArray *bytes) : m_xml(bytes) { m_xml.setAutoFormatting(true); }

    void write(const Ubl::Invoice &invoice)
    {
        m_xml.writeStartDocument();
        // Declared before the root element starts, so the cac and cbc prefixes and the default
        // namespace sit on the root and serve all elements below.
        m_xml.writeNamespace(cac, QStringLiteral("cac"));
        m_xml.writeNamespace(cbc, QStringLiteral("cbc"));
        m_xml.writeDefaultNamespace(invoiceNamespace);
        m_xml.writeStartElement(invoiceNamespace, QStringLiteral("Invoice"));
        header(invoice);
        attachment(invoice.attachment);
        open(QStringLiteral("AccountingSupplierParty"));
        party(invoice.seller);
        close();
        open(QStringLiteral("AccountingCustomerParty"));
        party(invoice.buyer);
        close();
        payment(invoice);
        taxTotal(invoice);
        monetaryTotal(invoice.totals);
        // Line IDs are numbered from 1 in the order of invoice.lines.
        for (qsizetype i = 0; i < invoice.lines.size(); ++i)
            line(i + 1, invoice.lines[i]);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void open(const QString &name) { m_xml.writeStartElement(cac, name); }
    void close() { m_xml.writeEndElement(); }

    // Always writes the element, even with an empty value. optionalText below skips blank values
    // and trims the rest.
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(cbc, name, xmlText(value)); }
    void optionalText(const QString &name, const QString &value)
    {
        if (!value.trimmed().isEmpty())
            text(name, value.trimmed());
    }
    void text(const QString &name, const QString &value, const QString &attribute, const QString &attributeValue)
    {
        m_xml.writeStartElement(cbc, name);
        m_xml.writeAttribute(attribute, xmlText(attributeValue));
        m_xml.writeCharacters(xmlText(value));
        m_xml.writeEndElement();
    }
    void amount(const QString &name, double value) { text(name, money(value), QStringLiteral("currencyID"), Ubl::currency); }
    void date(const QString &name, const QDate &value) { text(name, value.toString(dateFormat)); }

    void header(const Ubl::Invoice &invoice)
    {
        text(QStringLiteral("CustomizationID"), Ubl::customizationId);
        text(QStringLiteral("ProfileID"), Ubl::profileId);
        text(QStringLiteral("ID"), invoice.number);
        date(QStringLiteral("IssueDate"), invoice.issueDate);
        if (invoice.dueDate.isValid())
            date(QStringLiteral("DueDate"), invoice.dueDate);
        text(QStringLiteral("InvoiceTypeCode"), QStringLiteral("380"));  // commercial invoice
        optionalText(QStringLiteral("Note"), invoice.note);
        text(QStringLiteral("DocumentCurrencyCode"), Ubl::currency);
        // Written even when empty.
        text(QStringLiteral("BuyerReference"), invoice.buyerReference);
    }

    void attachment(const Ubl::Attachment &document)
    {
        // Without PDF bytes no AdditionalDocumentReference is written at all.
        if (document.pdf.isEmpty())
            return;
        open(QStringLiteral("AdditionalDocumentReference"));
        text(QStringLiteral("ID"), document.id);
        optionalText(QStringLiteral("DocumentDescription"), document.description);
        open(QStringLiteral("Attachment"));
        m_xml.writeStartElement(cbc, QStringLiteral("EmbeddedDocumentBinaryObject"));
        m_xml.writeAttribute(QStringLiteral("mimeCode"), QStringLiteral("application/pdf"));
        m_xml.writeAttribute(QStringLiteral("filename"), xmlText(document.fileName));
        // Base64 is plain ASCII, so reading it as Latin-1 is exact.
        m_xml.writeCharacters(QString::fromLatin1(document.pdf.toBase64()));
        m_xml.writeEndElement();
        close();
        close();
    }

    void party(const Ubl::Party &party)
    {
        open(QStringLiteral("Party"));
        // EndpointID is always written; the party's scheme goes into its schemeID attribute.
        text(QStringLiteral("EndpointID"), party.endpointId, QStringLiteral("schemeID"), party.endpointScheme);
        open(QStringLiteral("PartyName"));
        text(QStringLiteral("Name"), party.name);
        close();
        open(QStringLiteral("PostalAddress"));
        optionalText(QStringLiteral("StreetName"), party.address.street);
        optionalText(QStringLiteral("AdditionalStreetName"), party.address.additionalStreet);
        optionalText(QStringLiteral("CityName"), party.address.city);
        optionalText(QStringLiteral("PostalZone"), party.address.postalZone);
        open(QStringLiteral("Country"));
        text(QStringLiteral("IdentificationCode"), party.address.country);
        close();
        close();
        // The VAT block is written only with a vatId.
        if (!party.vatId.isEmpty()) {
            open(QStringLiteral("PartyTaxScheme"));
            text(QStringLiteral("CompanyID"), party.vatId);
            vatScheme();
            close();
        }
        open(QStringLiteral("PartyLegalEntity"));
        // The legal name repeats the party name.
        text(QStringLiteral("RegistrationName"), party.name);
        if (!party.legalId.isEmpty())
            text(QStringLiteral("CompanyID"), party.legalId, QStringLiteral("schemeID"), party.legalIdScheme);
        close();
        // Contact appears only when at least one of the three is not blank.
        if (!party.contactName.trimmed().isEmpty() || !party.telephone.trimmed().isEmpty() || !party.email.trimmed().isEmpty()) {
            open(QStringLiteral("Contact"));
            optionalText(QStringLiteral("Name"), party.contactName);
            optionalText(QStringLiteral("Telephone"), party.telephone);
            optionalText(QStringLiteral("ElectronicMail"), party.email);
            close();
        }
        close();
    }

    void payment(const Ubl::Invoice &invoice)
    {
        open(QStringLiteral("PaymentMeans"));
        // The payment means code always carries the SEPA credit transfer name.
        text(QStringLiteral("PaymentMeansCode"), QStringLiteral("58"), QStringLiteral("name"), QStringLiteral("SEPA credit transfer"));
        optionalText(QStringLiteral("PaymentID"), invoice.paymentId);
        open(QStringLiteral("PayeeFinancialAccount"));
        text(QStringLiteral("ID"), invoice.iban);
        optionalText(QStringLiteral("Name"), invoice.accountName);
        close();
        close();
        // Tested with isEmpty, not trimmed, so blank terms still produce a PaymentTerms element.
        if (!invoice.paymentTerms.isEmpty()) {
            open(QStringLiteral("PaymentTerms"));
            text(QStringLiteral("Note"), invoice.paymentTerms);
            close();
        }
    }

    void vatScheme()
    {
        open(QStringLiteral("TaxScheme"));
        text(QStringLiteral("ID"), QStringLiteral("VAT"));
        close();
    }

    // A category with its rate (not for "not subject to VAT") and, in the breakdown, its
    // exemption reason.
    void category(const QString &element, Ubl::VatCategory category, double percent, bool withReason)
    {
        // Percent is left out only for O. Z, E and AE write "0", since decimal(0, 0, 2) trims
        // "0.00" to "0".
        open(element);
        text(QStringLiteral("ID"), Ubl::categoryCode(category));
        if (category != Ubl::VatCategory::NotSubject)
            text(QStringLiteral("Percent"), decimal(percent, 0, 2));
        // Exemption reasons go only into the breakdown. The line categories pass false and carry
        // none.
        if (withReason) {
            optionalText(QStringLiteral("TaxExemptionReasonCode"), Ubl::exemptionReasonCode(category));
            optionalText(QStringLiteral("TaxExemptionReason"), Ubl::exemptionReason(category));
        }
        vatScheme();
        close();
    }

    void taxTotal(const Ubl::Invoice &invoice)
    {
        open(QStringLiteral("TaxTotal"));
        // The invoice's VAT total, then one subtotal per breakdown row; an empty breakdown leaves
        // only the total.
        amount(QStringLiteral("TaxAmount"), invoice.totals.tax);
        for (const Ubl::VatSubtotal &row : invoice.breakdown) {
            open(QStringLiteral("TaxSubtotal"));
            amount(QStringLiteral("TaxableAmount"), row.taxable);
            amount(QStringLiteral("TaxAmount"), row.tax);
            category(QStringLiteral("TaxCategory"), row.category, row.percent, true);
            close();
        }
        close();
    }

    void monetaryTotal(const Ubl::Totals &totals)
    {
        open(QStringLiteral("LegalMonetaryTotal"));
        amount(QStringLiteral("LineExtensionAmount"), totals.lineExtension);
        amount(QStringLiteral("TaxExclusiveAmount"), totals.taxExclusive);
        amount(QStringLiteral("TaxInclusiveAmount"), totals.taxInclusive);
        // PrepaidAmount appears only when something was prepaid.
        if (totals.prepaid != 0)
            amount(QStringLiteral("PrepaidAmount"), totals.prepaid);
        amount(QStringLiteral("PayableAmount"), totals.payable);
        close();
    }

    void line(qsizetype number, const Ubl::Line &line)
    {
        open(QStringLiteral("InvoiceLine"));
        text(QStringLiteral("ID"), QString::number(number));
        // Quantity with up to 10 decimals and no trailing zeros: 2.5 becomes "2.5", 3.0 becomes
        // "3".
        text(QStringLiteral("InvoicedQuantity"), decimal(line.quantity, 0, 10), QStringLiteral("unitCode"), line.unitCode);
        amount(QStringLiteral("LineExtensionAmount"), line.amount);
        // A line date becomes a one-day period with the same start and end date.
        if (line.date.isValid()) {
            open(QStringLiteral("InvoicePeriod"));
            date(QStringLiteral("StartDate"), line.date);
            date(QStringLiteral("EndDate"), line.date);
            close();
        }
        open(QStringLiteral("Item"));
        // Description comes before Name because the schema orders the Item's children that way.
        optionalText(QStringLiteral("Description"), line.description);
        text(QStringLiteral("Name"), line.name);
        if (!line.sellersItemId.trimmed().isEmpty()) {
            open(QStringLiteral("SellersItemIdentification"));
            text(QStringLiteral("ID"), line.sellersItemId.trimmed());
            close();
        }
        category(QStringLiteral("ClassifiedTaxCategory"), line.category, line.percent, false);
        close();
        open(QStringLiteral("Price"));
        // The price has at least 2 and at most 4 decimals: 12.5 becomes "12.50", 3.14159 becomes
        // "3.1416".
        text(QStringLiteral("PriceAmount"), decimal(line.price, 2, 4), QStringLiteral("currencyID"), Ubl::currency);
        close();
        close();
    }

    QXmlStreamWriter m_xml;
};

} // namespace

QString decimal(double value, int minDecimals, int maxDecimals)
{
    // Trace: 2.0 with the defaults gives "2.000000", the zeros go until "2.", the bare point goes
    // and "2" is left. With minDecimals 2, "12.5000" stops at "12.50".
    QString text = QString::number(value, 'f', maxDecimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        qsizetype end = text.size();
        while (end > point + 1 + minDecimals && text[end - 1] == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            --end;
        text.truncate(end);
    }
    // After trimming, a text of only a minus sign, zeros and a point is negative zero, and its
    // sign is dropped. For example -0.0000001 with 6 decimals gives "-0.000000", then "-0", then
    // "0"; "-10" keeps its sign because the 1 is not a zero.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).count(QLatin1Char('0')) + text.count(QLatin1Char('.')) == text.size() - 1)
        text.remove(0, 1);  // -0 and -0.00
    return text;
}

QByteArray toXml(const Ubl::Invoice &invoice)
{
    QByteArray bytes;
    // The temporary Writer finishes the document before bytes is returned.
    Writer(&bytes).write(invoice);
    return bytes;
}

} // namespace UblWriter
