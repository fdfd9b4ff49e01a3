#include "UblCheck.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <optional>

namespace UblCheck {

namespace {

// ---- Schema ------------------------------------------------------------------------

void collectError(void *list, xmlErrorPtr error)
{
    static_cast<QStringList *>(list)->append(
        QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed()));
}

class InvoiceSchema {
public:
    InvoiceSchema()
    {
        const QByteArray path = WENDOLIN_FIXTURES "/ubl-2.1/maindoc/UBL-Invoice-2.1.xsd";
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.constData());
        xmlSchemaSetParserStructuredErrors(parser, collectError, &problems);
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
    }
    ~InvoiceSchema() { xmlSchemaFree(schema); }

    xmlSchemaPtr schema = nullptr;
    QStringList problems;
};

// ---- Exact decimals ----------------------------------------------------------------

// Wide enough for a quantity with ten decimals times a price with four.
__extension__ typedef __int128 Wide;

// A decimal text as an integer and the number of decimals: "52.0125" is 520125 and 4.
struct Decimal {
    Wide value = 0;
    int scale = 0;
};

std::optional<Decimal> parseDecimal(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch())
        return std::nullopt;
    Decimal number;
    bool afterPoint = false;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c.isDigit()) {
            number.value = number.value * 10 + (c.unicode() - '0');
            number.scale += afterPoint ? 1 : 0;
        }
    }
    if (trimmed.startsWith(QLatin1Char('-')))
        number.value = -number.value;
    return number;
}

Wide power10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// value / 10^scale in cents, halves away from zero.
qint64 toCents(Wide value, int scale)
{
    if (scale <= 2)
        return qint64(value * power10(2 - scale));
    const Wide divisor = power10(scale - 2);
    const Wide magnitude = value < 0 ? -value : value;
    const Wide cents = (magnitude + divisor / 2) / divisor;
    return qint64(value < 0 ? -cents : cents);
}

QString cents(qint64 c)
{
    return QStringLiteral("%1%2.%3").arg(c < 0 ? "-" : "").arg(qAbs(c) / 100).arg(qAbs(c) % 100, 2, 10, QLatin1Char('0'));
}

// ---- The document ------------------------------------------------------------------

class Document {
public:
    explicit Document(const QByteArray &xml)
    {
        m_doc = xmlReadMemory(xml.constData(), int(xml.size()), "invoice.xml", nullptr, XML_PARSE_NONET);
        if (!m_doc)
            return;
        m_context = xmlXPathNewContext(m_doc);
        xmlXPathRegisterNs(m_context, BAD_CAST "inv", BAD_CAST "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
        xmlXPathRegisterNs(m_context, BAD_CAST "cac",
                           BAD_CAST "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
        xmlXPathRegisterNs(m_context, BAD_CAST "cbc",
                           BAD_CAST "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");
    }
    ~Document()
    {
        if (m_context)
            xmlXPathFreeContext(m_context);
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    bool isValid() const { return m_doc != nullptr; }
    xmlDocPtr doc() const { return m_doc; }

    QList<xmlNodePtr> nodes(const QString &path, xmlNodePtr context = nullptr) const
    {
        QList<xmlNodePtr> result;
        const QByteArray expression = path.toUtf8();
        xmlXPathObjectPtr object = context ? xmlXPathNodeEval(context, BAD_CAST expression.constData(), m_context)
                                           : xmlXPathEvalExpression(BAD_CAST expression.constData(), m_context);
        if (object && object->nodesetval)
            for (int i = 0; i < object->nodesetval->nodeNr; ++i)
                result << object->nodesetval->nodeTab[i];
        xmlXPathFreeObject(object);
        return result;
    }

    // The text of the first node found; empty when there is none.
    QString text(const QString &path, xmlNodePtr context = nullptr) const
    {
        const QList<xmlNodePtr> found = nodes(path, context);
        if (found.isEmpty())
            return {};
        xmlChar *content = xmlNodeGetContent(found.first());
        const QString value = QString::fromUtf8(reinterpret_cast<const char *>(content)).trimmed();
        xmlFree(content);
        return value;
    }

    bool has(const QString &path, xmlNodePtr context = nullptr) const { return !text(path, context).isEmpty(); }

private:
    xmlDocPtr m_doc = nullptr;
    xmlXPathContextPtr m_context = nullptr;
};

class Rules {
public:
    explicit Rules(const Document &doc) : d(doc) {}

    QStringList check()
    {
        header();
        parties();
        payment();
        const QList<xmlNodePtr> lines = d.nodes(QStringLiteral("/inv:Invoice/cac:InvoiceLine"));
        expect(!lines.isEmpty(), "BR-16", "an invoice has at least one line");
        qint64 lineSum = 0;
        for (xmlNodePtr line : lines)
            lineSum += this->line(line);
        breakdown(lines);
        totals(lineSum);
        amountsHaveCents();
        attachment();
        return m_errors;
    }

private:
    void expect(bool condition, const char *rule, const QString &what)
    {
        if (!condition)
            m_errors << QLatin1String(rule) + QStringLiteral(": ") + what;
    }

    qint64 amount(const QString &path, xmlNodePtr context = nullptr, bool required = true)
    {
        const QString text = d.text(path, context);
        if (text.isEmpty()) {
            if (required)
                m_errors << QStringLiteral("missing amount ") + path;
            return 0;
        }
        const std::optional<Decimal> value = parseDecimal(text);
        if (!value) {
            m_errors << QStringLiteral("not a decimal: ") + path + QStringLiteral(" = ") + text;
            return 0;
        }
        return toCents(value->value, value->scale);
    }

    void header()
    {
        expect(d.text(QStringLiteral("/inv:Invoice/cbc:CustomizationID"))
                   == QLatin1String("urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0"),
               "PEPPOL-EN16931-R004", "the Peppol BIS Billing 3.0 customization");
        expect(d.text(QStringLiteral("/inv:Invoice/cbc:ProfileID")) == QLatin1String("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"),
               "PEPPOL-EN16931-R001", "the billing profile");
        expect(d.has(QStringLiteral("/inv:Invoice/cbc:ID")), "BR-02", "invoice number");
        expect(d.has(QStringLiteral("/inv:Invoice/cbc:IssueDate")), "BR-03", "issue date");
        expect(d.text(QStringLiteral("/inv:Invoice/cbc:InvoiceTypeCode")) == QLatin1String("380"), "BR-04", "type code 380");
        expect(d.text(QStringLiteral("/inv:Invoice/cbc:DocumentCurrencyCode")) == QLatin1String("EUR"), "BR-05", "currency");
        expect(d.has(QStringLiteral("/inv:Invoice/cbc:BuyerReference")) || d.has(QStringLiteral("/inv:Invoice/cac:OrderReference/cbc:ID")),
               "PEPPOL-EN16931-R003", "buyer reference or order reference");
        for (xmlNodePtr amount : d.nodes(QStringLiteral("//*[@currencyID]")))
            expect(d.text(QStringLiteral("@currencyID"), amount) == QLatin1String("EUR"),
                   "BR-CL-05", "amounts in the document currency");
    }

    void address(const QString &party, const char *rule, bool dutchRule)
    {
        const QString address = party + QStringLiteral("/cac:PostalAddress");
        expect(d.has(address + QStringLiteral("/cac:Country/cbc:IdentificationCode")), rule, party + " country code");
        if (dutchRule)
            for (const char *part : {"cbc:StreetName", "cbc:CityName", "cbc:PostalZone"})
                expect(d.has(address + QLatin1Char('/') + QLatin1String(part)),
                       party.contains(QLatin1String("Supplier")) ? "NL-R-002" : "NL-R-004",
                       party + QStringLiteral(" address: ") + QLatin1String(part));
    }

    void parties()
    {
        const QString seller = QStringLiteral("/inv:Invoice/cac:AccountingSupplierParty/cac:Party");
        const QString buyer = QStringLiteral("/inv:Invoice/cac:AccountingCustomerParty/cac:Party");
        expect(d.has(seller + QStringLiteral("/cac:PartyLegalEntity/cbc:RegistrationName")), "BR-06", "seller name");
        expect(d.has(buyer + QStringLiteral("/cac:PartyLegalEntity/cbc:RegistrationName")), "BR-07", "buyer name");
        const bool dutchSeller = d.text(seller + QStringLiteral("/cac:PostalAddress/cac:Country/cbc:IdentificationCode")) == QLatin1String("NL");
        const bool dutchBuyer = d.text(buyer + QStringLiteral("/cac:PostalAddress/cac:Country/cbc:IdentificationCode")) == QLatin1String("NL");
        address(seller, "BR-09", dutchSeller);
        address(buyer, "BR-11", dutchSeller && dutchBuyer);
        for (const QString &party : {seller, buyer}) {
            expect(d.has(party + QStringLiteral("/cbc:EndpointID")) && d.has(party + QStringLiteral("/cbc:EndpointID/@schemeID")),
                   party == seller ? "PEPPOL-EN16931-R020" : "PEPPOL-EN16931-R010", party + " electronic address with scheme");
            const QString vat = d.text(party + QStringLiteral("/cac:PartyTaxScheme[cac:TaxScheme/cbc:ID='VAT']/cbc:CompanyID"));
            static const QRegularExpression prefixed(QStringLiteral("^[A-Z]{2}[A-Z0-9]+$"));
            expect(vat.isEmpty() || prefixed.match(vat).hasMatch(), "BR-CO-09", party + " VAT identifier with country prefix: " + vat);
        }
        if (dutchSeller) {
            const QString scheme = d.text(seller + QStringLiteral("/cac:PartyLegalEntity/cbc:CompanyID/@schemeID"));
            expect(scheme == QLatin1String("0106") || scheme == QLatin1String("0190"), "NL-R-003",
                   "seller registration with KvK or OIN scheme");
        }
        expect(d.has(seller + QStringLiteral("/cac:PartyTaxScheme/cbc:CompanyID"))
                   || d.has(seller + QStringLiteral("/cac:PartyLegalEntity/cbc:CompanyID")),
               "BR-CO-26", "seller VAT identifier or registration");
    }

    void payment()
    {
        const QList<xmlNodePtr> means = d.nodes(QStringLiteral("/inv:Invoice/cac:PaymentMeans"));
        expect(!means.isEmpty(), "NL-R-007", "payment means");
        static const QSet<QString> allowed = {"30", "48", "49", "57", "58", "59"};
        for (xmlNodePtr m : means) {
            const QString code = d.text(QStringLiteral("cbc:PaymentMeansCode"), m);
            expect(allowed.contains(code), "NL-R-008", "payment means code " + code);
            if (code == QLatin1String("58") || code == QLatin1String("30"))
                expect(d.has(QStringLiteral("cac:PayeeFinancialAccount/cbc:ID"), m), "BR-61", "account for a credit transfer");
        }
    }

    qint64 line(xmlNodePtr line)
    {
        const QString id = d.text(QStringLiteral("cbc:ID"), line);
        expect(!id.isEmpty(), "BR-21", "line id");
        expect(d.has(QStringLiteral("cbc:InvoicedQuantity"), line), "BR-22", "line " + id + " quantity");
        expect(d.has(QStringLiteral("cbc:InvoicedQuantity/@unitCode"), line), "BR-23", "line " + id + " unit");
        expect(d.has(QStringLiteral("cac:Item/cbc:Name"), line), "BR-25", "line " + id + " item name");
        const qint64 lineAmount = amount(QStringLiteral("cbc:LineExtensionAmount"), line);
        const std::optional<Decimal> quantity = parseDecimal(d.text(QStringLiteral("cbc:InvoicedQuantity"), line));
        const std::optional<Decimal> price = parseDecimal(d.text(QStringLiteral("cac:Price/cbc:PriceAmount"), line));
        expect(price.has_value(), "BR-26", "line " + id + " net price");
        if (price)
            expect(price->value >= 0, "BR-27", "line " + id + " price not negative");
        if (quantity && price) {
            const qint64 product = toCents(quantity->value * price->value, quantity->scale + price->scale);
            expect(product == lineAmount, "PEPPOL-EN16931-R120",
                   QStringLiteral("line %1: round(quantity × price) %2 = line amount %3").arg(id, cents(product), cents(lineAmount)));
        }
        const QString category = d.text(QStringLiteral("cac:Item/cac:ClassifiedTaxCategory/cbc:ID"), line);
        const QString percent = d.text(QStringLiteral("cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"), line);
        categoryRate(category, percent, "line " + id);
        return lineAmount;
    }

    void categoryRate(const QString &category, const QString &percent, const QString &where)
    {
        const std::optional<Decimal> rate = parseDecimal(percent);
        if (category == QLatin1String("S"))
            expect(rate && rate->value > 0, "BR-S-05", where + " standard rate above zero");
        else if (category == QLatin1String("Z") || category == QLatin1String("E") || category == QLatin1String("AE"))
            expect(rate && rate->value == 0, "BR-Z/E/AE-05", where + " rate zero for " + category);
        else if (category == QLatin1String("O"))
            expect(percent.isEmpty(), "BR-O-05", where + " no rate when not subject to VAT");
        else
            m_errors << QStringLiteral("BR-CL-17: ") + where + QStringLiteral(" category ") + category;
    }

    void breakdown(const QList<xmlNodePtr> &lines)
    {
        const QString subtotalPath = QStringLiteral("/inv:Invoice/cac:TaxTotal/cac:TaxSubtotal");
        const QList<xmlNodePtr> subtotals = d.nodes(subtotalPath);
        expect(d.nodes(QStringLiteral("/inv:Invoice/cac:TaxTotal")).size() == 1, "PEPPOL-EN16931-R053", "one tax total");
        expect(!subtotals.isEmpty(), "BR-CO-18", "at least one VAT breakdown");
        QSet<QString> categories;
        qint64 taxSum = 0;
        for (xmlNodePtr subtotal : subtotals) {
            const QString category = d.text(QStringLiteral("cac:TaxCategory/cbc:ID"), subtotal);
            const QString percent = d.text(QStringLiteral("cac:TaxCategory/cbc:Percent"), subtotal);
            categories << category;
            categoryRate(category, percent, "breakdown " + category);
            const qint64 taxable = amount(QStringLiteral("cbc:TaxableAmount"), subtotal);
            const qint64 tax = amount(QStringLiteral("cbc:TaxAmount"), subtotal);
            taxSum += tax;
            qint64 linesOfRate = 0;
            for (xmlNodePtr line : lines) {
                if (d.text(QStringLiteral("cac:Item/cac:ClassifiedTaxCategory/cbc:ID"), line) != category)
                    continue;
                const std::optional<Decimal> a = parseDecimal(percent);
                const std::optional<Decimal> b = parseDecimal(d.text(QStringLiteral("cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"), line));
                if (a.has_value() != b.has_value()
                    || (a && a->value * power10(b->scale) != b->value * power10(a->scale)))
                    continue;
                linesOfRate += amount(QStringLiteral("cbc:LineExtensionAmount"), line);
            }
            expect(taxable == linesOfRate, "BR-S/Z/E/AE/O-08",
                   QStringLiteral("%1 %2: taxable %3 = sum of its lines %4").arg(category, percent, cents(taxable), cents(linesOfRate)));
            qint64 expected = 0;
            if (const std::optional<Decimal> rate = parseDecimal(percent))
                expected = toCents(Wide(taxable) * rate->value, rate->scale + 2 + 2);
            expect(tax == expected, "BR-CO-17",
                   QStringLiteral("%1 %2: VAT %3 = round(%4 × rate / 100) %5").arg(category, percent, cents(tax), cents(taxable), cents(expected)));
            const bool hasReason = d.has(QStringLiteral("cac:TaxCategory/cbc:TaxExemptionReasonCode"), subtotal)
                                   || d.has(QStringLiteral("cac:TaxCategory/cbc:TaxExemptionReason"), subtotal);
            if (category == QLatin1String("S") || category == QLatin1String("Z"))
                expect(!hasReason, "BR-S/Z-10", category + " without exemption reason");
            else
                expect(hasReason, "BR-E/AE/O-10", category + " with exemption reason");
        }
        for (xmlNodePtr line : lines)
            expect(categories.contains(d.text(QStringLiteral("cac:Item/cac:ClassifiedTaxCategory/cbc:ID"), line)),
                   "BR-S/Z/E/AE/O-01", "every line's category in the breakdown");
        expect(amount(QStringLiteral("/inv:Invoice/cac:TaxTotal/cbc:TaxAmount")) == taxSum, "BR-CO-14",
               "VAT total = sum of the breakdown");

        const QString sellerVat = QStringLiteral(
            "/inv:Invoice/cac:AccountingSupplierParty/cac:Party/cac:PartyTaxScheme[cac:TaxScheme/cbc:ID='VAT']/cbc:CompanyID");
        const QString buyerVat = QStringLiteral(
            "/inv:Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyTaxScheme[cac:TaxScheme/cbc:ID='VAT']/cbc:CompanyID");
        for (const char *category : {"S", "Z", "E", "AE"})
            if (categories.contains(QLatin1String(category)))
                expect(d.has(sellerVat), "BR-S/Z/E/AE-02", QStringLiteral("seller VAT identifier with category ") + category);
        if (categories.contains(QStringLiteral("AE")))
            expect(d.has(buyerVat) || d.has(QStringLiteral("/inv:Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyID")),
                   "BR-AE-02", "buyer VAT identifier with reverse charge");
        if (categories.contains(QStringLiteral("O"))) {
            expect(!d.has(sellerVat) && !d.has(buyerVat), "BR-O-02", "no VAT identifiers when not subject to VAT");
            expect(categories.size() == 1, "BR-O-11", "no other categories beside O");
        }
    }

    void totals(qint64 lineSum)
    {
        const QString total = QStringLiteral("/inv:Invoice/cac:LegalMonetaryTotal/cbc:");
        const qint64 lineExtension = amount(total + QStringLiteral("LineExtensionAmount"));
        const qint64 taxExclusive = amount(total + QStringLiteral("TaxExclusiveAmount"));
        const qint64 taxInclusive = amount(total + QStringLiteral("TaxInclusiveAmount"));
        const qint64 allowances = amount(total + QStringLiteral("AllowanceTotalAmount"), nullptr, false);
        const qint64 charges = amount(total + QStringLiteral("ChargeTotalAmount"), nullptr, false);
        const qint64 prepaid = amount(total + QStringLiteral("PrepaidAmount"), nullptr, false);
        const qint64 rounding = amount(total + QStringLiteral("PayableRoundingAmount"), nullptr, false);
        const qint64 payable = amount(total + QStringLiteral("PayableAmount"));
        const qint64 tax = amount(QStringLiteral("/inv:Invoice/cac:TaxTotal/cbc:TaxAmount"));
        expect(lineExtension == lineSum, "BR-CO-10",
               QStringLiteral("sum of lines %1 = total net %2").arg(cents(lineSum), cents(lineExtension)));
        expect(taxExclusive == lineExtension - allowances + charges, "BR-CO-13", "total without VAT");
        expect(taxInclusive == taxExclusive + tax, "BR-CO-15",
               QStringLiteral("total with VAT %1 = %2 + %3").arg(cents(taxInclusive), cents(taxExclusive), cents(tax)));
        expect(payable == taxInclusive - prepaid + rounding, "BR-CO-16",
               QStringLiteral("amount due %1 = %2 - %3").arg(cents(payable), cents(taxInclusive), cents(prepaid)));
        if (payable > 0)
            expect(d.has(QStringLiteral("/inv:Invoice/cbc:DueDate")) || d.has(QStringLiteral("/inv:Invoice/cac:PaymentTerms/cbc:Note")),
                   "BR-CO-25", "due date or payment terms when an amount is due");
    }

    void amountsHaveCents()
    {
        static const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+(\\.[0-9]{1,2})?$"));
        for (xmlNodePtr node : d.nodes(QStringLiteral("//*[@currencyID][local-name() != 'PriceAmount']"))) {
            xmlChar *content = xmlNodeGetContent(node);
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
            xmlFree(content);
            expect(twoDecimals.match(text).hasMatch(), "BR-DEC", QStringLiteral("at most two decimals: ") + text);
        }
    }

    void attachment()
    {
        for (xmlNodePtr object : d.nodes(QStringLiteral("/inv:Invoice/cac:AdditionalDocumentReference/cac:Attachment/cbc:EmbeddedDocumentBinaryObject"))) {
            expect(d.text(QStringLiteral("@mimeCode"), object) == QLatin1String("application/pdf"), "BR-CL-24", "PDF mime code");
            expect(d.has(QStringLiteral("@filename"), object), "PEPPOL-EN16931-R008", "attachment file name");
        }
    }

    const Document &d;
    QStringList m_errors;
};

} // namespace

QStringList schemaErrors(const QByteArray &xml)
{
    static InvoiceSchema schema;
    if (!schema.schema)
        return QStringList{QStringLiteral("schema not loaded")} + schema.problems;
    const Document document(xml);
    if (!document.isValid())
        return {QStringLiteral("not well-formed XML")};
    QStringList problems;
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema.schema);
    xmlSchemaSetValidStructuredErrors(validation, collectError, &problems);
    const int result = xmlSchemaValidateDoc(validation, document.doc());
    xmlSchemaFreeValidCtxt(validation);
    if (result != 0 && problems.isEmpty())
        problems << QStringLiteral("invalid (code %1)").arg(result);
    return problems;
}

QStringList ruleErrors(const QByteArray &xml)
{
    const Document document(xml);
    if (!document.isValid())
        return {QStringLiteral("not well-formed XML")};
    return Rules(document).check();
}

} // namespace UblCheck
