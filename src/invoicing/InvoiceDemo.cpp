/*
 * Fills the invoicing tables with a fixed demo set, using the same module calls the invoicing
 * window uses. fill first books every entry of invoices() in one transaction over the history
 * lines, overview and customers; each invoice writes its lines with status 2 and one overview row.
 * It then goes through openWork() one customer at a time: work times and typed lines go in a
 * transaction per customer, picked articles go through the module's own append, and the customer's
 * lines may move onto a packing slip. DemoWriter relies on the customer record last located in
 * wwTable_Klanten, whose AdresId every written line and overview row takes, so showCustomer must
 * run before any writing for that customer. Last, the settings' invoice and packing slip counters
 * are set and the customers are refreshed.
 */
#include "invoicing/InvoiceDemo.h"

#include "core/Money.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/TDm_Factuur.h"
#include "settings/TDm_System.h"

#include <QDate>
#include <QTime>

#include <vector>

namespace {

// One article to pick, found by the start of its long description; the quantity goes into the
// buffer's Tydelyk field.
struct Picked {
    const char *description;  // start of the article's long description
    double quantity;
};

// A worked period on one day: van and tot go to the module's applyWorkTime, and rate is written as
// Verkoop.
struct WorkTime {
    QDate date;
    QTime van, tot;
    double rate;
};

// A line entered by hand: unit is an EhAfkorting resolved to its EenheidId, vat is stored as the
// BtwCode text, and a korting of 0 is stored as null.
struct Typed {
    QDate date;
    const char *text;
    double aantal;
    const char *unit;
    double verkoop;
    double korting;
    const char *vat;
};

struct OpenWork {
    const char *customer;  // search code of the demo customer
    std::vector<Picked> articles;
    std::vector<WorkTime> hours;
    std::vector<Typed> typed;
    int packingSlip = 0;  // the lines are on this packing slip (status 1) when not 0
};

// An invoice that is already booked: its lines are written with status 2, its number and its date,
// and it gets one overview row.
struct Invoice {
    const char *customer;
    const char *number;
    QDate date;
    std::vector<Typed> lines;
    double paid;       // a share of the total: 0, 0.5 or 1
    QDate paidOn;
    // Written as DagBoek, together with Betaald and Datum, only when paid is above 0.
    int journal;
    bool withoutVat = false;         // printed with "BTW Verlegd" or "Geen BTW": no VAT breakdown
    const char *customerVat = "";    // the customer's VAT number, entered with the invoice
};

// The FactDatum every line on a demo packing slip receives.
const QDate packingSlipDate(2026, 11, 27);

// The list is built on the first call and kept, so the returned reference stays valid for the
// whole run.
const std::vector<OpenWork> &openWork()
{
    static const std::vector<OpenWork> list = {
        {"BAKKER",
         {{"Hydrangea macrophylla", 6}, {"Lavandula angustifolia", 27}, {"Acer campestre", 1}},
         {{QDate(2026, 12, 7), QTime(7, 30), QTime(16, 15), 48.50}, {QDate(2026, 12, 8), QTime(8, 0), QTime(12, 30), 48.50}},
         {{QDate(2026, 12, 8), "Afvoer groenafval", 1, "pst", 85.00, 0, "H"}}},
        {"JANSEN",
         {},
         {{QDate(2026, 12, 3), QTime(7, 45), QTime(15, 0), 48.50}},
         {{QDate(2026, 12, 3), "Snoeien en afvoeren haag", 1, "pst", 240.00, 10, "H"},
          {QDate(2026, 12, 3), "Tuinaarde gezeefd", 3, "m3", 42.50, 0, "H"}}},
        {"VDBERG",
         {{"Carpinus betulus", 4}},
         {},
         {{QDate(2026, 11, 26), "Bezorgen plantgoed", 1, "pst", 35.00, 0, "H"}},
         1},
    };
    return list;
}

// Booked in this order inside one transaction; a missing customer makes showCustomer throw before
// the commit.
const std::vector<Invoice> &invoices()
{
    static const std::vector<Invoice> list = {
        {"DEVRIES", "2026001", QDate(2026, 6, 15),
         {{QDate(2026, 6, 8), "Aanleg beukenhaag 24 m1", 24, "m1", 38.50, 0, "H"},
          {QDate(2026, 6, 9), "Arbeid hovenier", 16, "uur", 48.50, 0, "H"}},
         1, QDate(2026, 7, 2), 2},
        {"VISSER", "2026002", QDate(2026, 8, 10),
         {{QDate(2026, 8, 3), "Bestraten oprit", 42, "m2", 54.75, 5, "H"},
          {QDate(2026, 8, 4), "Plantgoed border", 1, "pst", 312.40, 0, "L"}},
         0.5, QDate(2026, 9, 14), 2},
        {"MULDER", "2026003", QDate(2026, 9, 1),
         {{QDate(2026, 8, 25), "Onderhoud tuin augustus", 12, "uur", 48.50, 0, "H"}},
         0, {}, 0},
        {"BAKKER", "2026004", QDate(2026, 10, 5),
         {{QDate(2026, 9, 29), "Grondwerk achtertuin", 18, "m3", 27.80, 0, "H"},
          {QDate(2026, 9, 30), "Graszoden leveren en leggen", 85, "m2", 8.95, 0, "H"}},
         1, QDate(2026, 10, 5), 1},
        {"LINDENHO", "2026005", QDate(2026, 11, 20),
         {{QDate(2026, 11, 16), "Snoeiwerk binnentuin", 22, "uur", 48.50, 0, "H"},
          {QDate(2026, 11, 17), "Vaste planten", 140, "st", 2.10, 0, "L"}},
         0, {}, 0},
        // Last year's series: work as a subcontractor with the VAT reverse charged, and costs
        // passed on without VAT; both paid and exported.
        {"LINDEBOO", "2025087", QDate(2025, 12, 8),
         {{QDate(2025, 12, 1), "Grondwerk en drainage tuin Emmalaan (onderaanneming)", 1, "pst", 2450.00, 0, "V"},
          {QDate(2025, 12, 2), "Arbeid hovenier", 32, "uur", 48.50, 0, "V"}},
         1, QDate(2025, 12, 22), 2, true, "NL857362190B01"},
        {"HETNEST", "2025088", QDate(2025, 12, 15),
         {{QDate(2025, 12, 10), "Leges omgevingsvergunning speeltuin, doorberekend", 1, "pst", 312.00, 0, "N"}},
         1, QDate(2025, 12, 29), 2, true},
    };
    return list;
}

// The demo literals are UTF-8, so every text value goes through this conversion.
QString text(const char *value) { return QString::fromUtf8(value); }

// Writes through the module's open tables, always for the customer record currently located in
// wwTable_Klanten.
class DemoWriter {
public:
    explicit DemoWriter(TDm_Factuur &module) : m_module(module), m_system(module.system()) {}

    // Locating the customer makes it the current record whose AdresId the later writes use; a
    // missing search code throws EngineError naming it.
    void showCustomer(const char *searchCode)
    {
        if (!m_module.wwTable_Klanten.locate(QStringLiteral("Zoekcode"), {text(searchCode)}))
            throw EngineError(EngineError::General, QStringLiteral("De demoklant %1 ontbreekt.").arg(text(searchCode)));
    }

    // Looks up the unit's EenheidId in wwTable_Eh; when the lookup gives no valid value, the line
    // gets unit 0.
    qint64 unit(const char *abbreviation) const
    {
        const QVariant id = m_system.wwTable_Eh.lookup(QStringLiteral("EhAfkorting"), {text(abbreviation)},
                                                       QStringLiteral("EenheidId"));
        return id.isValid() ? id.toLongLong() : 0;
    }

    // Picks articles as the article register's copy mode hands them over.
    int pick(const std::vector<Picked> &picked)
    {
        // With nothing to pick, no buffer is built and 0 lines are counted.
        if (picked.empty())
            return 0;
        Table articles;
        m_module.databaseFunctions().OpenTable(articles, TableId::Articles);
        FieldDefs fields;
        // AutoInc fields become Integer in the buffer, so each buffered record holds the article's
        // own id value.
        for (FieldDef field : articles.fieldDefs()) {
            if (field.type == FieldType::AutoInc)
                field.type = FieldType::Integer;
            fields.push_back(field);
        }
        Table buffer;
        buffer.createInMemory(fields);
        for (const Picked &p : picked) {
            // A missing article throws EngineError naming the description.
            if (!articles.locate(QStringLiteral("OmschrijvingLang"), {text(p.description)}, LocateOptions{true, true}))
                throw EngineError(EngineError::General, QStringLiteral("Het demoartikel %1 ontbreekt.").arg(text(p.description)));
            QVariantList values;
            // Values are read in the buffer's field order, which matches because fields was built
            // from the article table.
            for (const FieldDef &field : fields)
                values << articles.value(field.name);
            // The picked quantity replaces the article's own Tydelyk value in the copied record.
            values[buffer.fieldIndex(QStringLiteral("Tydelyk"))] = p.quantity;
            buffer.appendRecord(values);
        }
        // fill adds the count returned here to openLines.
        return m_module.appendArticleLines(buffer);
    }

    // Appends a wage line (GLoon true) for the current customer; applyWorkTime runs while the
    // record is still being appended, before post.
    void workTime(const WorkTime &work)
    {
        Table &lines = m_module.wwTable_Historie;
        lines.append();
        lines.setValue(QStringLiteral("KlantId"), m_module.wwTable_Klanten.value(QStringLiteral("AdresId")));
        lines.setValue(QStringLiteral("Datum"), work.date);
        lines.setValue(QStringLiteral("Verkoop"), work.rate);
        lines.setValue(QStringLiteral("GLoon"), true);
        m_module.applyWorkTime(work.van, work.tot);
        lines.post();
    }

    // status defaults to 0 (open); book passes 2 with the number and date. FactuurNr, PakBonNr and
    // FactDatum are written only when given: non-empty, non-zero and valid.
    void typed(const Typed &line, int status = 0, const QString &factuurNr = {}, const QDate &factDatum = {},
               int pakbonNr = 0)
    {
        Table &lines = m_module.wwTable_Historie;
        lines.append();
        lines.setValue(QStringLiteral("KlantId"), m_module.wwTable_Klanten.value(QStringLiteral("AdresId")));
        lines.setValue(QStringLiteral("Datum"), line.date);
        lines.setValue(QStringLiteral("Omschrijving"), text(line.text));
        lines.setValue(QStringLiteral("Aantal"), line.aantal);
        lines.setValue(QStringLiteral("Eenheid"), unit(line.unit));
        lines.setValue(QStringLiteral("Verkoop"), line.verkoop);
        lines.setValue(QStringLiteral("Korting"), line.korting == 0 ? QVariant() : QVariant(line.korting));
        lines.setValue(QStringLiteral("BtwCode"), text(line.vat));
        lines.setValue(QStringLiteral("Status"), status);
        if (!factuurNr.isEmpty())
            lines.setValue(QStringLiteral("FactuurNr"), factuurNr);
        if (pakbonNr)
            lines.setValue(QStringLiteral("PakBonNr"), pakbonNr);
        if (factDatum.isValid())
            lines.setValue(QStringLiteral("FactDatum"), factDatum);
        lines.post();
    }

    // Marks the customer's open lines as delivered on a packing slip.
    void deliver(int pakbonNr, const QDate &date)
    {
        Table &lines = m_module.wwTable_Historie;
        // Walks every record wwTable_Historie presents from first to eof, setting status 1, the
        // slip number and the date on each.
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            lines.setValue(QStringLiteral("Status"), 1);
            lines.setValue(QStringLiteral("PakBonNr"), pakbonNr);
            lines.setValue(QStringLiteral("FactDatum"), date);
            lines.post();
        }
    }

    void book(const Invoice &invoice)
    {
        showCustomer(invoice.customer);
        // An empty customerVat leaves the customer record untouched.
        if (*invoice.customerVat) {
            Table &customers = m_module.wwTable_Klanten;
            customers.edit();
            customers.setValue(QStringLiteral("BTWnr"), text(invoice.customerVat));
            customers.post();
        }
        // Clearing first keeps the previous invoice's amounts out of this breakdown.
        m_module.clearVatBreakdown();
        for (const Typed &line : invoice.lines) {
            typed(line, 2, text(invoice.number), invoice.date);
            m_module.addToVatBreakdown(text(line.vat), InvoiceRules::lineTotal(line.aantal, line.verkoop, line.korting));
        }
        // Net and VAT are summed unrounded over the breakdown rows and rounded once when written.
        double excl = 0;
        double vat = 0;
        QList<InvoiceRules::VatRow> rows = m_module.vatBreakdown();
        for (const InvoiceRules::VatRow &row : rows) {
            excl += row.amount;
            vat += row.vat;
        }
        // Without VAT the rows are dropped, so BtwSpec is built from no rows, VAT is 0 and the
        // total equals the rounded net.
        if (invoice.withoutVat) {
            rows.clear();
            vat = 0;
        }
        const double total = Money::round(excl) + Money::round(vat);
        Table &overview = m_module.wwTable_OverzchtHulp;
        overview.append();
        overview.setValue(QStringLiteral("KlantId"), m_module.wwTable_Klanten.value(QStringLiteral("AdresId")));
        overview.setValue(QStringLiteral("FactNr"), text(invoice.number));
        overview.setValue(QStringLiteral("FactDatum"), invoice.date);
        overview.setValue(QStringLiteral("BedrExcl"), Money::round(excl));
        overview.setValue(QStringLiteral("BtwBedrag"), Money::round(vat));
        overview.setValue(QStringLiteral("Totaal"), total);
        overview.setValue(QStringLiteral("BtwSpec"), InvoiceRules::btwSpecText(rows));
        overview.setValue(QStringLiteral("Export"), true);
        // Export is always set; Exported is true only when paid is exactly 1.
        overview.setValue(QStringLiteral("Exported"), invoice.paid == 1.0);
        // Only paid invoices get a payment: for example a total of 2000.00 with paid 0.5 stores
        // Betaald 1000.00.
        if (invoice.paid > 0) {
            overview.setValue(QStringLiteral("Betaald"), Money::round(total * invoice.paid));
            overview.setValue(QStringLiteral("Datum"), invoice.paidOn);
            overview.setValue(QStringLiteral("DagBoek"), invoice.journal);
        }
        overview.post();
    }

private:
    TDm_Factuur &m_module;
    TDm_System &m_system;
};

} // namespace

InvoiceDemo::Summary InvoiceDemo::fill(TDm_Factuur &module)
{
    // The module's files must be open; otherwise this throws before anything is written.
    if (!module.isReady())
        throw EngineError(EngineError::General, QStringLiteral("De factuurbestanden zijn niet geopend."));
    Summary summary;
    DemoWriter demo(module);
    {
        // The customers table is in this transaction because book may store a customer's VAT
        // number.
        TableTransaction transaction({&module.wwTable_Historie, &module.wwTable_OverzchtHulp, &module.wwTable_Klanten});
        for (const Invoice &invoice : invoices()) {
            demo.book(invoice);
            // historyLines counts the lines of booked invoices only; open lines are counted
            // separately below.
            summary.historyLines += int(invoice.lines.size());
            ++summary.invoices;
        }
        transaction.commit();
    }
    // Picked articles take the date of the line entered last, as in the window; picking runs a
    // transaction of its own.
    for (const OpenWork &work : openWork()) {
        // The customer must be located before its lines are written, since they take its AdresId.
        demo.showCustomer(work.customer);
        {
            // Hours and typed lines are committed before picking, because picking runs its own
            // transaction.
            TableTransaction transaction({&module.wwTable_Historie});
            for (const WorkTime &hours : work.hours)
                demo.workTime(hours);
            for (const Typed &line : work.typed)
                demo.typed(line);
            transaction.commit();
        }
        // For example, BAKKER adds 2 work times plus 1 typed line plus whatever pick returns for
        // its three articles.
        summary.openLines += int(work.hours.size() + work.typed.size()) + demo.pick(work.articles);
        // Delivery runs after picking, so picked lines are also put on the slip.
        if (work.packingSlip) {
            TableTransaction transaction({&module.wwTable_Historie});
            demo.deliver(work.packingSlip, packingSlipDate);
            transaction.commit();
        }
    }

    Table &settings = module.system().wwTable_System;
    settings.edit();
    // 2026005 is the last demo invoice number, so the next proposed number becomes 2026006, and
    // the next packing slip number becomes 2.
    settings.setValue(QStringLiteral("FactuurNr"), 2026005);
    settings.setValue(QStringLiteral("PakbonNr"), 1);
    settings.post();
    // Refreshes the customers after the edits made while booking.
    module.refreshCustomers();
    return summary;
}
