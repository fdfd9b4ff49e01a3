#include "invoicing/UblExport.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "invoicing/InvoiceDocument.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/UblWriter.h"
#include "settings/TDm_System.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace UblExport {

namespace {

const QString ownCountry = QStringLiteral("NL");
const QString kvkScheme = QStringLiteral("0106");
const QString emailScheme = QStringLiteral("EM");

// Thrown inside the reader with the Dutch reason; caught in build().
struct Refusal {
    QString text;
};

[[noreturn]] void refuse(const QString &text) { throw Refusal{text}; }

[[noreturn]] void missing(const QString &what)
{
    refuse(QStringLiteral("De e-factuur kan niet gemaakt worden: %1 ontbreekt.").arg(what));
}

bool differs(double a, double b) { return std::abs(Money::round(a) - Money::round(b)) >= 0.005; }

// The booked invoice as the tables hold it, read into an Ubl::Invoice.
class Reader {
public:
    Reader(TDm_DBFuncties &dbf, TDm_System &system) : m_dbf(dbf), m_system(system) {}

    Ubl::Invoice read(const QString &factNr)
    {
        const QString number = factNr.trimmed();
        if (number.isEmpty())
            refuse(QStringLiteral("Geef het nummer van een geboekte factuur."));
        if (!m_dbf.OpenTable(m_overview, TableId::InvoiceOverview) || !m_dbf.OpenTable(m_lines, TableId::InvoiceLines)
            || !m_dbf.OpenTable(m_customers, TableId::Customers) || !m_system.hasSettingsRecord())
            refuse(QStringLiteral("De bestanden van de facturering kunnen niet geopend worden."));
        m_overview.setRecordFilter(QStringLiteral("FactNr = ?"), {number});
        if (m_overview.recordCount() == 0)
            refuse(QStringLiteral("Factuur %1 staat niet in het factuuroverzicht.").arg(number));
        if (m_overview.recordCount() > 1)
            refuse(QStringLiteral("Het factuurnummer %1 komt %2 keer voor in het factuuroverzicht; de e-factuur kan niet "
                                  "bepaald worden.")
                       .arg(number)
                       .arg(m_overview.recordCount()));
        m_overview.first();

        Ubl::Invoice invoice;
        invoice.number = m_overview.value(QStringLiteral("FactNr")).toString().trimmed();
        invoice.issueDate = m_overview.value(QStringLiteral("FactDatum")).toDate();
        if (!invoice.issueDate.isValid())
            missing(QStringLiteral("de factuurdatum van factuur %1").arg(number));
        const qint64 klantId = m_overview.value(QStringLiteral("KlantId")).toLongLong();
        if (!m_customers.locate(QStringLiteral("AdresId"), {klantId}))
            refuse(QStringLiteral("De klant van factuur %1 bestaat niet meer.").arg(number));

        const QList<InvoiceRules::VatRow> vatRows =
            InvoiceRules::parseBtwSpec(m_overview.value(QStringLiteral("BtwSpec")).toString());
        // Without a VAT breakdown the invoice was printed with "BTW Verlegd" or "Geen BTW".
        m_withoutVat = InvoiceDocument::bookedTreatment(QString(), customer(QStringLiteral("BTWnr"))) == VatTreatment::Shifted
            ? Ubl::VatCategory::ReverseCharge
            : Ubl::VatCategory::NotSubject;
        readLines(invoice, klantId, vatRows);
        if (invoice.lines.isEmpty())
            summaryLines(invoice, vatRows);

        invoice.seller = seller();
        invoice.buyer = buyer(invoice);
        invoice.totals.prepaid = m_overview.value(QStringLiteral("Betaald")).toDouble();
        Ubl::complete(invoice);
        checkAgainstBooking(invoice);
        checkCategories(invoice);
        if (notSubjectToVat(invoice)) {
            invoice.seller.vatId.clear();
            invoice.buyer.vatId.clear();
        } else if (invoice.seller.vatId.isEmpty()) {
            missing(QStringLiteral("het btw-nummer van het bedrijf in de instellingen"));
        }
        payment(invoice);
        invoice.buyerReference = customer(QStringLiteral("Relnr"));
        if (invoice.buyerReference.isEmpty())
            invoice.buyerReference = invoice.number;
        return invoice;
    }

private:
    QString setting(const QString &field) const { return m_system.setting(field).toString().trimmed(); }
    QString customer(const QString &field) const { return m_customers.value(field).toString().trimmed(); }

    void readLines(Ubl::Invoice &invoice, qint64 klantId, const QList<InvoiceRules::VatRow> &vatRows)
    {
        m_lines.setIndexName(QStringLiteral("Datum"));
        m_lines.setRecordFilter(QStringLiteral("KlantId = ? AND FactuurNr = ? AND Status = 2"), {klantId, invoice.number});
        for (m_lines.first(); !m_lines.eof(); m_lines.next()) {
            const int number = int(invoice.lines.size()) + 1;
            Ubl::Line line;
            setCategory(line, m_lines.value(QStringLiteral("BtwCode")).toString().trimmed(), vatRows, number);
            const double quantity = m_lines.value(QStringLiteral("Aantal")).toDouble();
            const double price = InvoiceRules::PrijsMinKorting(m_lines.value(QStringLiteral("Verkoop")).toDouble(),
                                                               m_lines.value(QStringLiteral("Korting")).toDouble());
            line.amount = Money::round(m_lines.value(QStringLiteral("Totaal")).toDouble());
            if (Ubl::lineAmount(quantity, price) != line.amount)
                refuse(QStringLiteral("Regel %1 van factuur %2: aantal × prijs is niet gelijk aan het regelbedrag %3.")
                           .arg(number)
                           .arg(invoice.number, Money::format(line.amount)));
            // The standard wants a price that is not negative: a credit is a negative quantity.
            line.quantity = price < 0 ? -quantity : quantity;
            line.price = std::abs(price);
            const QVariant unit = m_lines.value(QStringLiteral("Eenheid"));
            line.unitCode = Ubl::unitCode(
                m_system.wwTable_Eh.lookup(QStringLiteral("EenheidId"), {unit}, QStringLiteral("EhAfkorting")).toString(),
                m_system.wwTable_Eh.lookup(QStringLiteral("EenheidId"), {unit}, QStringLiteral("Eenheid")).toString());
            line.sellersItemId = m_lines.value(QStringLiteral("ArtikelNr")).toString().trimmed();
            line.date = m_lines.value(QStringLiteral("Datum")).toDate();
            const QString text = m_lines.value(QStringLiteral("Omschrijving")).toString().trimmed();
            const QStringList textLines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
            line.name = textLines.value(0).trimmed();
            if (textLines.size() > 1)
                line.description = text;
            if (line.name.isEmpty())
                line.name = line.sellersItemId.isEmpty() ? QStringLiteral("Regel %1").arg(number) : line.sellersItemId;
            invoice.lines << line;
        }
    }

    void setCategory(Ubl::Line &line, const QString &code, const QList<InvoiceRules::VatRow> &vatRows, int number) const
    {
        if (vatRows.isEmpty()) {
            line.category = m_withoutVat;
            line.percent = 0;
            return;
        }
        const auto row = std::find_if(vatRows.cbegin(), vatRows.cend(),
                                      [&](const InvoiceRules::VatRow &r) { return r.code.compare(code, Qt::CaseInsensitive) == 0; });
        std::optional<double> percent;
        if (row != vatRows.cend())
            percent = row->percentage;
        else
            percent = m_system.vatPercentage(code);
        if (!percent)
            refuse(QStringLiteral("Regel %1 heeft de onbekende btw-code \"%2\".").arg(number).arg(code));
        categorise(line, code, *percent);
    }

    void categorise(Ubl::Line &line, const QString &code, double percent) const
    {
        line.percent = Money::round(percent);
        line.category = line.percent > 0
            ? Ubl::VatCategory::Standard
            : Ubl::zeroRateCategory(
                  m_system.wwTable_Btw.lookup(QStringLiteral("BtwId"), {code}, QStringLiteral("Btw")).toString());
        if (line.category != Ubl::VatCategory::Standard)
            line.percent = 0;
    }

    // An invoice booked without lines: one line per VAT rate, or one for its net amount.
    void summaryLines(Ubl::Invoice &invoice, const QList<InvoiceRules::VatRow> &vatRows) const
    {
        const auto add = [&](double amount, const QString &name) {
            Ubl::Line line;
            line.amount = Money::round(amount);
            line.quantity = line.amount < 0 ? -1 : 1;
            line.price = std::abs(line.amount);
            line.name = name;
            return line;
        };
        const QString name = QStringLiteral("Factuur %1").arg(invoice.number);
        for (const InvoiceRules::VatRow &row : vatRows) {
            Ubl::Line line = add(row.amount, name);
            categorise(line, row.code, row.percentage);
            if (line.category == Ubl::VatCategory::Standard)
                line.name += QStringLiteral(", %1% btw").arg(Formats::formatGeneral(line.percent));
            invoice.lines << line;
        }
        if (vatRows.isEmpty()) {
            Ubl::Line line = add(m_overview.value(QStringLiteral("BedrExcl")).toDouble(), name);
            line.category = m_withoutVat;
            invoice.lines << line;
        }
    }

    void checkAgainstBooking(const Ubl::Invoice &invoice) const
    {
        const Ubl::Totals &totals = invoice.totals;
        const double bedrExcl = m_overview.value(QStringLiteral("BedrExcl")).toDouble();
        const double btwBedrag = m_overview.value(QStringLiteral("BtwBedrag")).toDouble();
        const double totaal = m_overview.value(QStringLiteral("Totaal")).toDouble();
        if (differs(totals.taxExclusive, bedrExcl) || differs(totals.tax, btwBedrag) || differs(totals.taxInclusive, totaal))
            refuse(QStringLiteral("De regels van factuur %1 komen niet overeen met de geboekte bedragen: %2 + %3 btw = %4 "
                                  "tegenover geboekt %5 + %6 btw = %7. Er is geen e-factuur gemaakt.")
                       .arg(invoice.number, Money::format(totals.taxExclusive), Money::format(totals.tax),
                            Money::format(totals.taxInclusive), Money::format(bedrExcl), Money::format(btwBedrag),
                            Money::format(totaal)));
    }

    static bool notSubjectToVat(const Ubl::Invoice &invoice)
    {
        return std::all_of(invoice.lines.cbegin(), invoice.lines.cend(),
                           [](const Ubl::Line &line) { return line.category == Ubl::VatCategory::NotSubject; });
    }

    static void checkCategories(const Ubl::Invoice &invoice)
    {
        const bool anyNotSubject = std::any_of(invoice.lines.cbegin(), invoice.lines.cend(), [](const Ubl::Line &line) {
            return line.category == Ubl::VatCategory::NotSubject;
        });
        if (anyNotSubject && !notSubjectToVat(invoice))
            refuse(QStringLiteral("Factuur %1 heeft regels zonder btw naast regels met btw; een e-factuur kan die niet "
                                  "samen bevatten.")
                       .arg(invoice.number));
    }

    Ubl::Party seller() const
    {
        const QString where = QStringLiteral(" van het bedrijf in de instellingen");
        Ubl::Party party;
        party.name = setting(QStringLiteral("Bedrijf"));
        if (party.name.isEmpty())
            missing(QStringLiteral("de naam") + where);
        party.address = {setting(QStringLiteral("Adres")), {}, setting(QStringLiteral("Plaats")),
                         setting(QStringLiteral("Postcode")), ownCountry};
        if (party.address.street.isEmpty())
            missing(QStringLiteral("het adres") + where);
        if (party.address.postalZone.isEmpty())
            missing(QStringLiteral("de postcode") + where);
        if (party.address.city.isEmpty())
            missing(QStringLiteral("de plaats") + where);
        party.legalId = setting(QStringLiteral("KvKNummer")).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
        if (party.legalId.isEmpty())
            missing(QStringLiteral("het KvK-nummer") + where);
        party.legalIdScheme = kvkScheme;
        party.endpointId = party.legalId;
        party.endpointScheme = kvkScheme;
        party.vatId = Ubl::vatIdentifier(setting(QStringLiteral("BTWNummer")), ownCountry);
        party.telephone = setting(QStringLiteral("Telefoon"));
        return party;
    }

    Ubl::Party buyer(const Ubl::Invoice &invoice) const
    {
        Ubl::Party party;
        party.name = customer(QStringLiteral("Naam"));
        if (party.name.isEmpty())
            missing(QStringLiteral("de naam van klant %1").arg(customer(QStringLiteral("Relnr"))));
        const QString of = QStringLiteral(" van klant ") + party.name;
        const QString landcode = customer(QStringLiteral("Landcode"));
        party.address = {customer(QStringLiteral("Adres")), customer(QStringLiteral("Adres2")),
                         customer(QStringLiteral("Plaats")), customer(QStringLiteral("Postcode")), Ubl::countryCode(landcode)};
        if (party.address.street.isEmpty())
            missing(QStringLiteral("het adres") + of);
        if (party.address.postalZone.isEmpty() && party.address.country == ownCountry)
            missing(QStringLiteral("de postcode") + of);
        if (party.address.city.isEmpty())
            missing(QStringLiteral("de plaats") + of);
        if (party.address.country.isEmpty())
            refuse(QStringLiteral("De e-factuur kan niet gemaakt worden: de landcode \"%1\"%2 is onbekend.").arg(landcode, of));
        party.vatId = Ubl::vatIdentifier(customer(QStringLiteral("BTWnr")), party.address.country);
        const bool reverseCharge = std::any_of(invoice.lines.cbegin(), invoice.lines.cend(), [](const Ubl::Line &line) {
            return line.category == Ubl::VatCategory::ReverseCharge;
        });
        if (reverseCharge && party.vatId.isEmpty())
            missing(QStringLiteral("het btw-nummer") + of + QStringLiteral(" (verplicht bij verlegde btw)"));
        party.contactName = customer(QStringLiteral("Contactpersoon"));
        party.telephone = customer(QStringLiteral("Telnr"));
        party.email = customer(QStringLiteral("eMail"));
        if (const QString scheme = Ubl::vatAddressScheme(party.address.country); !party.vatId.isEmpty() && !scheme.isEmpty()) {
            party.endpointId = party.vatId;
            party.endpointScheme = scheme;
        } else if (!party.email.isEmpty()) {
            party.endpointId = party.email;
            party.endpointScheme = emailScheme;
        } else {
            missing(QStringLiteral("het btw-nummer of e-mailadres") + of + QStringLiteral(" (het elektronisch adres van de koper)"));
        }
        return party;
    }

    void payment(Ubl::Invoice &invoice) const
    {
        const QString bankRek = setting(QStringLiteral("BankRek"));
        if (bankRek.isEmpty())
            missing(QStringLiteral("het IBAN-nummer (bankrekening) van het bedrijf in de instellingen"));
        if (!Ubl::validIban(bankRek))
            refuse(QStringLiteral("De e-factuur kan niet gemaakt worden: het IBAN-nummer %1 in de instellingen klopt niet.")
                       .arg(bankRek));
        invoice.iban = Ubl::normalisedIban(bankRek);
        invoice.accountName = invoice.seller.name;
        invoice.paymentId = invoice.number;
        const int days = m_system.setting(QStringLiteral("Conditie")).toInt();
        invoice.dueDate = invoice.issueDate.addDays(std::max(days, 0));
        if (days > 0)
            invoice.paymentTerms = QStringLiteral("Betaling binnen %1 dagen na factuurdatum onder vermelding van het "
                                                  "factuurnummer.")
                                       .arg(days);
    }

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    Table m_overview;
    Table m_lines;
    Table m_customers;
    Ubl::VatCategory m_withoutVat = Ubl::VatCategory::NotSubject;
};

} // namespace

Result build(TDm_DBFuncties &dbf, TDm_System &system, const QString &factNr, const PdfRenderer &renderPdf)
{
    Result result;
    try {
        result.invoice = Reader(dbf, system).read(factNr);
    } catch (const Refusal &refusal) {
        result.error = refusal.text;
        return result;
    } catch (const EngineError &error) {
        result.error = error.message();
        return result;
    }
    if (renderPdf) {
        QString problem;
        const std::optional<QByteArray> pdf = renderPdf(result.invoice.number, &problem);
        if (!pdf) {
            result.error = QStringLiteral("De pdf van factuur %1 kan niet gemaakt worden: %2").arg(result.invoice.number, problem);
            return result;
        }
        Ubl::Attachment &attachment = result.invoice.attachment;
        attachment.id = result.invoice.number;
        attachment.description = QStringLiteral("Factuur %1").arg(result.invoice.number);
        attachment.fileName = suggestedFileName(result.invoice.number).replace(QLatin1String(".xml"), QLatin1String(".pdf"));
        attachment.pdf = *pdf;
    }
    result.ok = true;
    return result;
}

Result write(TDm_DBFuncties &dbf, TDm_System &system, const QString &factNr, const QString &path,
             const PdfRenderer &renderPdf)
{
    Result result = build(dbf, system, factNr, renderPdf);
    if (!result.ok)
        return result;
    QString problem;
    if (!OutputFile::writeFile(path, UblWriter::toXml(result.invoice), &problem)) {
        result.ok = false;
        result.error = problem;
    }
    return result;
}

PdfRenderer printedPdf(TDm_DBFuncties &dbf, TDm_System &system)
{
    return [&dbf, &system](const QString &factNr, QString *problem) {
        return renderBookedInvoicePdf(dbf, system, factNr, problem);
    };
}

QString suggestedFileName(const QString &factNr)
{
    QString name = factNr.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    name.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("Factuur_%1.xml").arg(name);
}

} // namespace UblExport
