/*
 * Prints the reports built on the invoice overview table: a reminder letter listing one customer's
 * open invoices, the list of all open items, and a VAT overview for a date range. Each report
 * reads its rows through readInvoices, fills a ReportEngine body and sums its figures into m_open
 * or m_vat, which are reset when a report starts and again inside the body. A reminder puts the
 * ids it printed into m_open.invoices, the kind of id list bookReminder takes; bookReminder then
 * raises those invoices' Aanmaning, which customersToRemind and the onlyLevel filter read back.
 * m_now, m_unprintable, m_copies and m_reader are shared by every report.
 */
#include "invoicing/InvoiceReports.h"

#include "core/Dlg.h"
#include "core/FloatToStrSAA.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "documents/layout/DocumentLayout.h"
#include "documents/layout/DocumentMargins.h"
#include "documents/layout/LayoutFileName.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "settings/TDm_System.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

using report::TextAlign;

// One row of the invoice overview table; open() gives what is still owed through
// InvoiceRules::openAmount.
struct InvoiceReports::Invoice {
    qint64 id = 0;
    qint64 klantId = 0;
    QString factNr;
    QDate factDatum;
    double bedrExcl = 0;
    double btwBedrag = 0;
    double totaal = 0;
    double betaald = 0;
    QString btwSpec;
    int aanmaning = -1;  // -1: never reminded
    double open() const { return InvoiceRules::openAmount(totaal, betaald); }
};

namespace {

// An invoice is open when total and paid differ by at least the bound parameter in either
// direction, so an overpaid invoice counts as open too; a NULL amount counts as zero.
const QString openCondition = QStringLiteral("ABS(COALESCE(Totaal, 0) - COALESCE(Betaald, 0)) >= ?");
constexpr double footerHeight = 6;
constexpr double nameShare = 0.27;  // of the open-items list's width

QString amountText(double amount)
{
    return CurrToStrSAA(FloatFormat::Number, 15, 2, amount);
}

// Returns an empty list when the overview table cannot be opened. Rows come in the order of the
// given index. Field positions are looked up once, before the loop, and reused for every row.
template <typename InvoiceT>
QList<InvoiceT> readInvoices(TDm_DBFuncties &dbf, const QString &index, const QString &condition, const QVariantList &params)
{
    QList<InvoiceT> result;
    Table overview;
    if (!dbf.OpenTable(overview, TableId::InvoiceOverview))
        return result;
    overview.setIndexName(index);
    overview.setRecordFilter(condition, params);
    const auto field = [&](const char *name) { return overview.fieldIndex(QLatin1String(name)); };
    const int id = field("OverzichtId"), klant = field("KlantId"), nr = field("FactNr"), datum = field("FactDatum"),
              excl = field("BedrExcl"), btw = field("BtwBedrag"), totaal = field("Totaal"), betaald = field("Betaald"),
              btwSpecField = field("BtwSpec"), aanmaning = field("Aanmaning");
    for (int row = 0; row < overview.recordCount(); ++row) {
        InvoiceT invoice;
        invoice.id = overview.valueAt(row, id).toLongLong();
        invoice.klantId = overview.valueAt(row, klant).toLongLong();
        invoice.factNr = overview.valueAt(row, nr).toString();
        invoice.factDatum = overview.valueAt(row, datum).toDate();
        invoice.bedrExcl = overview.valueAt(row, excl).toDouble();
        invoice.btwBedrag = overview.valueAt(row, btw).toDouble();
        invoice.totaal = overview.valueAt(row, totaal).toDouble();
        invoice.betaald = overview.valueAt(row, betaald).toDouble();
        invoice.btwSpec = overview.valueAt(row, btwSpecField).toString();
        const QVariant level = overview.valueAt(row, aanmaning);
        // A NULL reminder level becomes -1, so an invoice that was never reminded matches level 1
        // in customersToRemind (1 - 2 = -1).
        invoice.aanmaning = level.isNull() ? -1 : level.toInt();
        result << invoice;
    }
    return result;
}

// The closing line of a reminder or list in the current font: the open total under a rule and
// the average day count. widths: the five columns as shares of the printable width.
void printOpenTotal(report::ReportEngine &r, const InvoiceReports::OpenFigures &figures, const std::array<double, 5> &widths)
{
    const double w = r.printableWidth();
    r.clearTabs();
    // Only the second column is left-aligned, for the label; the others hold right-aligned
    // figures.
    for (std::size_t i = 0; i < widths.size(); ++i)
        r.addTab(widths[i] * w, i == 1 ? TextAlign::Left : TextAlign::Right);
    r.newLine();
    layout::PrintOperations::OnderStreep(r, QStringLiteral("\t\t\t"));
    r.setBold(true);
    r.println(QStringLiteral("\t\tTotaal openstaand bedrag\t\t") + amountText(figures.openTotal) + QLatin1Char('\t')
              + QString::number(figures.averageDays));
    r.setBold(false);
    layout::PrintOperations::DubbelStreep(r, QStringLiteral("\t\t\t"));
}

// Arial sized from the printable width, as the lists print their rows.
void listFont(report::ReportEngine &r)
{
    report::ReportFont font;
    font.name = QStringLiteral("Arial");
    // The size follows the page: a printable width of 190 gives trunc(10.07) = 10.
    font.setSize(std::trunc(r.printableWidth() * 0.053));
    r.setFont(font);
}

} // namespace

InvoiceReports::InvoiceReports(TDm_DBFuncties &dbf, TDm_System &system) : m_dbf(dbf), m_system(system) {}

// The day before the first of this month is the last day of the previous month; from it the first
// of that month follows. Any day in January gives the previous December, crossing the year.
std::pair<QDate, QDate> InvoiceReports::previousMonth(const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addDays(-1);
    return {QDate(last.year(), last.month(), 1), last};
}

QList<InvoiceReports::Invoice> InvoiceReports::openInvoices(qint64 klantId) const
{
    // klantId 0 reads the open invoices of every customer.
    if (klantId == 0)
        return readInvoices<Invoice>(m_dbf, QStringLiteral("FactNr"), openCondition, {InvoiceRules::paidTolerance});
    return readInvoices<Invoice>(m_dbf, QStringLiteral("FactNr"), QStringLiteral("KlantId = ? AND ") + openCondition,
                                 {klantId, InvoiceRules::paidTolerance});
}

report::PageSetup InvoiceReports::listSetup() const
{
    report::PageSetup setup;
    setup.unprintable = m_unprintable;
    // A copy count of zero or less still prints once.
    setup.copies = std::max(m_copies, 1);
    setup.margins = layout::DocumentMargins::compute(QMarginsF(10, 10, 10, 10), m_unprintable);
    // Five more units of bottom margin than the computed margins.
    setup.margins.setBottom(setup.margins.bottom() + 5);
    return setup;
}

// Picks customers with an overdue invoice whose last booked reminder is one below level.
// bookReminder stores model - 1, so level 1 matches never-reminded invoices (-1) and level 2
// matches invoices reminded with model 1 (0).
QList<qint64> InvoiceReports::customersToRemind(int level)
{
    const int conditie = m_system.setting(QStringLiteral("Conditie")).toInt();
    QList<qint64> customers;
    for (const Invoice &invoice : openInvoices(0)) {
        // Overdue means the invoice date plus the Conditie days lies strictly before today: with
        // Conditie 30, an invoice dated day D qualifies from D + 31 on. An invoice without a valid
        // date is never picked, and each customer is listed once.
        if (invoice.aanmaning == level - 2 && invoice.factDatum.isValid()
            && invoice.factDatum.addDays(conditie) < m_now.date() && !customers.contains(invoice.klantId))
            customers << invoice.klantId;
    }
    Table addresses;
    if (m_dbf.OpenTable(addresses, TableId::Customers)) {
        // Sorted by customer name, looked up anew in every comparison; the stable sort keeps the
        // invoice-number order among equal names. When the customer table cannot be opened, that
        // unsorted order is returned.
        std::stable_sort(customers.begin(), customers.end(), [&](qint64 a, qint64 b) {
            return addresses.lookup(QStringLiteral("AdresId"), {a}, QStringLiteral("Naam")).toString()
                   < addresses.lookup(QStringLiteral("AdresId"), {b}, QStringLiteral("Naam")).toString();
        });
    }
    return customers;
}

std::optional<report::PageModel> InvoiceReports::reminder(qint64 klantId, int model, std::optional<int> onlyLevel)
{
    // Cleared first so an early return leaves no figures from an earlier report.
    m_open = OpenFigures();
    // Out-of-range models are clamped: 0 becomes model 1 and 7 becomes model 4.
    model = std::clamp(model, 1, 4);
    layout::LayoutSettings settings = layout::LayoutSettings::read(m_system, layout::DocumentKind::Invoice);
    if (settings.layoutFile.isEmpty() || !QFileInfo(settings.layoutFile).isFile()) {
        Dlg::warning(QStringLiteral("Lay-outbestand niet aanwezig!"));
        return std::nullopt;
    }
    Table customers;
    if (!m_dbf.OpenTable(customers, TableId::Customers) || !customers.locate(QStringLiteral("AdresId"), {klantId})) {
        Dlg::warning(QStringLiteral("De klant van deze herinnering bestaat niet meer."));
        return std::nullopt;
    }
    const QString modelFile =
        layout::LayoutFileName::variant(settings.layoutFile, QStringLiteral("model%1.rtf").arg(model));
    // The letter is printed even without its model file, only without the letterhead; the invoice
    // layout file itself must exist.
    const bool letterhead = QFileInfo(modelFile).isFile();
    settings.layoutFile = modelFile;
    settings.logoOnFollowingPages = true;
    layout::PlaceholderValues values;
    values.setCustomer(customers);
    values.date = m_now.date();
    layout::DocumentLayout document(settings, values);
    document.setReader(m_reader);
    document.transport().setPrintsLineTotals(false);
    // Without its model file a reminder has no letterhead.
    if (letterhead && !document.prepare())
        return std::nullopt;

    QList<Invoice> invoices = openInvoices(klantId);
    if (onlyLevel) {
        const int conditie = m_system.setting(QStringLiteral("Conditie")).toInt();
        // With onlyLevel, only overdue invoices whose stored Aanmaning equals it exactly remain.
        // Unlike customersToRemind, no offset of two is applied here.
        invoices.removeIf([&](const Invoice &invoice) {
            return invoice.aanmaning != *onlyLevel || !invoice.factDatum.isValid()
                   || invoice.factDatum.addDays(conditie) >= m_now.date();
        });
    }

    report::PageSetup setup;
    setup.unprintable = m_unprintable;
    setup.copies = std::max(m_copies, 1);
    // The page setup is taken from the model layout, then given the same five extra units of
    // bottom margin as the lists.
    setup = document.pageSetup(setup);
    setup.margins.setBottom(setup.margins.bottom() + 5);
    setup.jobTitle = QStringLiteral("Herinnering ") + customers.value(QStringLiteral("Naam")).toString().trimmed();
    report::ReportEngine engine(setup);
    if (letterhead)
        document.install(engine);

    const QDate today = m_now.date();
    report::PageModel result = engine.run([&](report::ReportEngine &r) {
        // Reset again inside the body, so the figures never carry over from an earlier pass of it.
        m_open = OpenFigures();
        const double w = r.printableWidth();
        int days = 0;
        int headedPage = 0;
        // Six columns whose shares add up to the full width (0.14 + 0.22 + 3 × 0.18 + 0.1). The
        // body font and black colour are set again before the columns, after the letterhead setup.
        const auto rowColumns = [&] {
            document.applyBodyFont(r);
            r.setFontColour(Qt::black);
            r.clearTabs();
            r.addTab(0.14 * w, TextAlign::Left);
            r.addTab(0.22 * w, TextAlign::Left, 4);
            for (int i = 0; i < 3; ++i)
                r.addTab(0.18 * w, TextAlign::Right);
            r.addTab(0.1 * w, TextAlign::Right);
        };
        rowColumns();
        // Starts a new page when fewer than two lines remain, so a heading is never printed
        // without a row under it. headedPage ensures at most one heading per page, placed before
        // the first row on that page.
        const auto heading = [&] {
            if (r.linesLeft() < 2)
                r.newPage();
            if (headedPage == r.pageNumber())
                return;
            headedPage = r.pageNumber();
            r.setUnderline(true);
            r.println(QStringLiteral("\tFactuurnr\tDatum\tTotaal\tBetaald\tOpenstaand\tDagen"));
            r.setUnderline(false);
        };
        for (const Invoice &invoice : invoices) {
            heading();
            // Age in days since the invoice date; an invoice without a valid date counts as 0 days
            // but is still included in the average.
            const int age = invoice.factDatum.isValid() ? int(invoice.factDatum.daysTo(today)) : 0;
            r.println(QLatin1Char('\t') + invoice.factNr + QLatin1Char('\t') + Formats::formatShortDate(invoice.factDatum)
                      + QLatin1Char('\t') + amountText(invoice.totaal) + QLatin1Char('\t') + amountText(invoice.betaald)
                      + QLatin1Char('\t') + amountText(invoice.open()) + QLatin1Char('\t') + QString::number(age));
            m_open.invoices << invoice.id;
            // Rounded to cents after every addition, so the total equals the sum of the printed
            // open amounts.
            m_open.openTotal = Money::round(m_open.openTotal + invoice.open());
            days += age;
        }
        // With no open invoices the heading is still printed, followed by a total of zero.
        if (invoices.isEmpty())
            heading();
        // Integer division truncates: ages 10 and 11 give 21 / 2 = 10.
        m_open.averageDays = m_open.invoices.isEmpty() ? 0 : days / int(m_open.invoices.size());
        document.applyBodyFont(r);
        r.setFontColour(Qt::black);
        // Shares add up to 1.0; the figures land in the fourth and fifth columns.
        printOpenTotal(r, m_open, {0.38, 0.32, 0.08, 0.12, 0.1});
    });
    return result;
}

// Books the reminder for every id, or for none. A missing invoice throws before the commit, so the
// commit is reached only after every id was found and posted. Aanmaning gets the clamped model
// minus one (model 1 stores 0), and Aanm_Datum gets today.
void InvoiceReports::bookReminder(const QList<qint64> &invoices, int model)
{
    Table overview;
    if (!m_dbf.OpenTable(overview, TableId::InvoiceOverview))
        throw EngineError(EngineError::General, QStringLiteral("Het factuuroverzicht kan niet geopend worden."));
    try {
        TableTransaction transaction({&overview});
        for (const qint64 id : invoices) {
            if (!overview.locate(QStringLiteral("OverzichtId"), {id}))
                throw EngineError(EngineError::General,
                                  QStringLiteral("Een factuur van de herinnering bestaat niet meer; er is niets geboekt."));
            overview.edit();
            overview.setValue(QStringLiteral("Aanmaning"), std::clamp(model, 1, 4) - 1);
            overview.setValue(QStringLiteral("Aanm_Datum"), m_now.date());
            overview.post();
        }
        transaction.commit();
    } catch (...) {
        // An edit left open by a failing setValue or post is cancelled before the exception is
        // passed on.
        if (overview.isEditing())
            overview.cancel();
        throw;
    }
}

// Lists every customer's open invoices. When addresses is set, a second line under each one gives
// the customer's address. Customers are looked up per invoice; an unknown customer, or an unopened
// table, leaves the name and address empty.
report::PageModel InvoiceReports::openItems(bool addresses)
{
    m_open = OpenFigures();
    const QList<Invoice> invoices = openInvoices(0);
    Table customers;
    const bool haveCustomers = m_dbf.OpenTable(customers, TableId::Customers);
    const layout::PrintOperations operations(m_system.setting(QStringLiteral("Bedrijf")).toString().trimmed(), m_now);
    const layout::LayoutSettings settings = layout::LayoutSettings::read(m_system, layout::DocumentKind::Invoice);
    const layout::DocumentLayout invoiceFont(settings);

    report::PageSetup setup = listSetup();
    setup.jobTitle = QStringLiteral("Overzicht openstaande facturen");
    report::ReportEngine engine(setup);
    // Nine columns whose shares add up to 1.0 (0.27 + 0.1 + 0.12 + 5 × 0.09 + 0.06). lines sets
    // their box lines: the page header passes Bottom, which rules under the column heads, and the
    // body passes none.
    const auto columns = [](report::ReportEngine &r, report::BoxLines lines) {
        const double w = r.printableWidth();
        r.clearTabs();
        // An invoice number of ten characters needs more than 0.07 W: the name column gives it.
        r.addTab(nameShare * w, TextAlign::Left, 0, lines);
        r.addTab(0.1 * w, TextAlign::Right, 0, lines);
        r.addTab(0.12 * w, TextAlign::Right, 4, lines);
        for (int i = 0; i < 5; ++i)
            r.addTab(0.09 * w, TextAlign::Right, 0, lines);
        r.addTab(0.06 * w, TextAlign::Right, 0, lines);
    };
    engine.setPageHeader([&](report::ReportEngine &r) {
        layout::PrintOperations::HeaderTekst(r, QStringLiteral("Overzicht openstaande facturen"));
        listFont(r);
        columns(r, report::BoxLine::Bottom);
        r.println(QStringLiteral("\tKlant\tFactuurnr\tFact.datum\tExclusief\tBtw\tTotaal\tBetaald\tOpen\tDgn"));
    });
    engine.setPageFooter([&](report::ReportEngine &r) { operations.FooterTekst(r); }, footerHeight);
    const QDate today = m_now.date();
    report::PageModel result = engine.run([&](report::ReportEngine &r) {
        m_open = OpenFigures();
        int days = 0;
        listFont(r);
        columns(r, {});
        // The name is shortened to fit its column, so a long name cannot push the later columns
        // out of place.
        const double nameWidth = nameShare * r.printableWidth();
        for (const Invoice &invoice : invoices) {
            QString name, address;
            if (haveCustomers && customers.locate(QStringLiteral("AdresId"), {invoice.klantId})) {
                name = customers.value(QStringLiteral("Naam")).toString().trimmed();
                address = customers.value(QStringLiteral("Adres")).toString().trimmed() + QLatin1Char(' ')
                          + customers.value(QStringLiteral("Postcode")).toString().trimmed() + QLatin1Char(' ')
                          + customers.value(QStringLiteral("Plaats")).toString().trimmed();
            }
            const int age = invoice.factDatum.isValid() ? int(invoice.factDatum.daysTo(today)) : 0;
            // With addresses, a page break is taken early so an invoice line and its address line
            // stay on the same page.
            if (addresses && r.linesLeft() < 2)
                r.newPage();
            r.println(QLatin1Char('\t') + r.measurer().fit(r.font(), name, nameWidth) + QLatin1Char('\t') + invoice.factNr
                      + QLatin1Char('\t') + Formats::formatShortDate(invoice.factDatum) + QLatin1Char('\t')
                      + amountText(invoice.bedrExcl) + QLatin1Char('\t') + amountText(invoice.btwBedrag) + QLatin1Char('\t')
                      + amountText(invoice.totaal) + QLatin1Char('\t') + amountText(invoice.betaald) + QLatin1Char('\t')
                      + amountText(invoice.open()) + QLatin1Char('\t') + QString::number(age));
            if (addresses)
                r.println(QLatin1Char('\t') + r.measurer().fit(r.font(), address.trimmed(), nameWidth));
            m_open.invoices << invoice.id;
            m_open.openTotal = Money::round(m_open.openTotal + invoice.open());
            days += age;
        }
        m_open.averageDays = m_open.invoices.isEmpty() ? 0 : days / int(m_open.invoices.size());
        // The closing total uses the body font of the invoice layout, not the list font of the
        // rows.
        invoiceFont.applyBodyFont(r);
        // Shares add up to 1.0, with the wide first column spanning the name and number columns
        // above.
        printOpenTotal(r, m_open, {0.49, 0.32, 0.02, 0.11, 0.06});
    });
    return result;
}

// Lists the invoices dated from from through to, both days included, with their amounts and a
// per-rate VAT breakdown. An invoice with an empty VAT breakdown is marked with a "*". Its
// excluding-VAT amount is not covered by the breakdown, and what remains uncovered is printed as
// "BTW Verlegd".
report::PageModel InvoiceReports::vatOverview(const QDate &from, const QDate &to)
{
    m_vat = VatFigures();
    const QList<Invoice> invoices = readInvoices<Invoice>(
        m_dbf, QStringLiteral("FactDatum"), QStringLiteral("FactDatum >= ? AND FactDatum <= ?"), {from, to});
    Table customers;
    const bool haveCustomers = m_dbf.OpenTable(customers, TableId::Customers);
    const layout::PrintOperations operations(m_system.setting(QStringLiteral("Bedrijf")).toString().trimmed(), m_now);
    const QString title = QStringLiteral("Overzicht BTW van: ") + Formats::formatShortDate(from) + QStringLiteral(" tot en met ")
                          + Formats::formatShortDate(to);

    report::PageSetup setup = listSetup();
    setup.jobTitle = title;
    report::ReportEngine engine(setup);
    engine.setPageHeader([&](report::ReportEngine &r) {
        layout::PrintOperations::HeaderTekst(r, title);
        listFont(r);
        const double w = r.printableWidth();
        const report::BoxLines line = report::BoxLine::Bottom;
        r.clearTabs();
        r.addTab(0.39 * w, TextAlign::Left, 0, line);
        r.addTab(0.09 * w, TextAlign::Right, 0, line);
        r.addTab(0.16 * w, TextAlign::Right, 4, line);
        for (int i = 0; i < 3; ++i)
            r.addTab(0.12 * w, TextAlign::Right, 0, line);
        r.println(QStringLiteral("\tKlant\tFactuurnr\tFact.datum\tExclusief\tBtw\tTotaal"));
    });
    engine.setPageFooter([&](report::ReportEngine &r) { operations.FooterTekst(r); }, footerHeight);
    report::PageModel result = engine.run([&](report::ReportEngine &r) {
        m_vat = VatFigures();
        const double w = r.printableWidth();
        listFont(r);
        r.clearTabs();
        // The body columns differ slightly from the header's: a narrow last column carries the "*"
        // marker.
        r.addTab(0.36 * w, TextAlign::Left);
        r.addTab(0.09 * w, TextAlign::Right);
        r.addTab(0.16 * w, TextAlign::Right, 4);
        for (int i = 0; i < 3; ++i)
            r.addTab(0.13 * w, TextAlign::Right);
        r.addTab(0.01 * w, TextAlign::Right);
        for (const Invoice &invoice : invoices) {
            QString name;
            if (haveCustomers && customers.locate(QStringLiteral("AdresId"), {invoice.klantId}))
                name = customers.value(QStringLiteral("Naam")).toString().trimmed();
            const QList<InvoiceRules::VatRow> vatRows = InvoiceRules::parseBtwSpec(invoice.btwSpec);
            const bool noBreakdown = invoice.btwSpec.trimmed().isEmpty();
            r.println(QLatin1Char('\t') + r.measurer().fit(r.font(), name, 0.36 * w) + QLatin1Char('\t') + invoice.factNr
                      + QLatin1Char('\t') + Formats::formatShortDate(invoice.factDatum) + QLatin1Char('\t')
                      + amountText(invoice.bedrExcl) + QLatin1Char('\t') + amountText(invoice.btwBedrag) + QLatin1Char('\t')
                      + amountText(invoice.totaal) + QLatin1Char('\t') + (noBreakdown ? QStringLiteral("*") : QString()));
            // The flag stays set once any invoice in the range lacked a breakdown.
            m_vat.withoutVatBreakdown = m_vat.withoutVatBreakdown || noBreakdown;
            m_vat.bedrExcl = Money::round(m_vat.bedrExcl + invoice.bedrExcl);
            m_vat.btwBedrag = Money::round(m_vat.btwBedrag + invoice.btwBedrag);
            m_vat.totaal = Money::round(m_vat.totaal + invoice.totaal);
            ++m_vat.invoices;
            // Rows are merged on percentage alone; a merged row keeps the code of the first
            // invoice that had that rate. For example, 100.00/21.00 and 50.00/10.50 at the same
            // rate become one row of 150.00/31.50.
            for (const InvoiceRules::VatRow &group : vatRows) {
                auto row = std::find_if(m_vat.breakdown.begin(), m_vat.breakdown.end(),
                                        [&](const InvoiceRules::VatRow &v) { return v.percentage == group.percentage; });
                if (row == m_vat.breakdown.end()) {
                    m_vat.breakdown << InvoiceRules::VatRow{group.code, group.percentage, Money::round(group.amount),
                                                            Money::round(group.vat)};
                } else {
                    row->amount = Money::round(row->amount + group.amount);
                    row->vat = Money::round(row->vat + group.vat);
                }
            }
        }
        listFont(r);
        r.clearTabs();
        // A 0.61 label column followed by three pairs of a 0.02 spacer and a 0.11 amount column,
        // adding up to 1.0.
        r.addTab(0.61 * w, TextAlign::Left);
        for (int i = 0; i < 3; ++i) {
            r.addTab(0.02 * w, TextAlign::Right);
            r.addTab(0.11 * w, TextAlign::Right);
        }
        // Moves to a new page when the totals block (six lines) plus one line per rate would not
        // fit, so totals and breakdown are printed together.
        if (r.linesLeft() < 6 + int(m_vat.breakdown.size()))
            r.newPage();
        r.newLine();
        // The tab prefixes reach the second, fourth and sixth columns, the three amount columns,
        // so each is underlined separately.
        const QStringList amountColumns{QStringLiteral("\t\t"), QStringLiteral("\t\t\t\t"), QStringLiteral("\t\t\t\t\t\t")};
        for (const QString &prefix : amountColumns)
            layout::PrintOperations::OnderStreep(r, prefix);
        r.setBold(true);
        r.println(QStringLiteral("\t\t\t") + amountText(m_vat.bedrExcl) + QStringLiteral("\t\t") + amountText(m_vat.btwBedrag)
                  + QStringLiteral("\t\t") + amountText(m_vat.totaal));
        r.setBold(false);
        for (const QString &prefix : amountColumns)
            layout::PrintOperations::DubbelStreep(r, prefix);
        r.newLine();
        r.newLine();
        r.setUnderline(true);
        r.println(QStringLiteral("\t\t\tPercentage\t\tOmzet\t\tBtw"));
        r.setUnderline(false);
        double inBreakdown = 0;
        for (const InvoiceRules::VatRow &row : m_vat.breakdown) {
            r.println(QStringLiteral("\t\t\t") + Formats::formatNumber(row.percentage, 2) + QStringLiteral("%\t\t")
                      + amountText(row.amount) + QStringLiteral("\t\t") + amountText(row.vat));
            inBreakdown = Money::round(inBreakdown + row.amount);
        }
        if (m_vat.withoutVatBreakdown) {
            // The rest is the total excluding VAT minus the sum of the breakdown amounts. An
            // excluding total of 1000.00 against a breakdown of 800.00 prints 200.00 as shifted; a
            // rest of exactly zero prints no such line.
            m_vat.shiftedRest = Money::round(m_vat.bedrExcl - inBreakdown);
            if (m_vat.shiftedRest != 0) {
                // Wider than the percentage column: anchored at its right edge.
                r.printAt(r.tabs().at(2).right(), QStringLiteral("BTW Verlegd"), TextAlign::Right);
                r.println(QStringLiteral("\t\t\t\t\t") + amountText(m_vat.shiftedRest));
            }
            // The footnote is printed whenever any invoice lacked a breakdown, even when the rest
            // is zero.
            r.println(QStringLiteral("\t* = Niet opgenomen in verzamelstaat"));
        }
    });
    return result;
}
