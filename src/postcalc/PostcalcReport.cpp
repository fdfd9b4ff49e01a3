/*
 * Prints the post-calculation of the current project in two forms: a landscape report and a
 * portrait invoice. The report lists the groups and their lines with an amount column per kind,
 * then the totals, the estimate beside them and a surcharge and VAT block. The invoice is laid out
 * through the document layout. Both read the groups with readGroups and price each line with
 * calculate, using the surcharges read when the object was made. Each build stores what it printed
 * in mutable members: the totals, the VAT breakdown and, for the invoice, the wage component.
 * invoiceVatRows and booking read that breakdown, so they reflect the last build, and booking
 * carries VAT only after buildInvoice.
 */
#include "postcalc/PostcalcReport.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "database/LocalSql.h"
#include "documents/layout/DocumentLayout.h"
#include "documents/layout/DocumentMargins.h"
#include "documents/layout/LayoutFileName.h"
#include "documents/layout/LayoutFileReader.h"
#include "documents/layout/LayoutSettings.h"
#include "documents/layout/MemoText.h"
#include "documents/layout/PlaceholderValues.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/TextFlow.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/TDm_Nacalc.h"
#include "settings/TDm_System.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using report::BoxLine;
using report::BoxLines;
using report::ReportEngine;
using report::TextAlign;
using Options = PostcalcPrintOptions;

constexpr int boxMargin = 5;   // 0.05 inch
constexpr int footMargin = 1;  // 0.01 inch
constexpr int shading = 2;
constexpr double footerHeight = 6;
// The number of lines that must be left on the page for a group subtotal; with fewer, the subtotal
// starts a new page.
constexpr int groupFooterLines = 4;
const QString tab = QStringLiteral("\t");

// The amount columns of the report in the order printed: labour, material, equipment,
// subcontractors (kinds Arbeid, Materiaal, Materieel, Derden).
constexpr std::array<int, 4> columnKinds{PostcalcKind::Arbeid, PostcalcKind::Materiaal, PostcalcKind::Materieel,
                                         PostcalcKind::Derden};

// Thousands separators and two decimals, empty when the amount rounds to 0.
QString amountOrEmpty(double value)
{
    // Any amount that rounds to zero, a negative zero included, leaves its cell empty; for example
    // 0.004 prints nothing.
    const double rounded = Money::round(value);
    return rounded == 0 ? QString() : Formats::formatNumber(rounded, 2);
}

QString amountText(double value)
{
    const double rounded = Money::round(value);
    // Unlike amountOrEmpty, a zero prints as a number; a rounded negative zero is replaced by 0.0
    // so that it prints without a minus sign.
    return Formats::formatNumber(rounded == 0 ? 0.0 : rounded, 2);
}

QString percentText(double value, int decimals) { return Formats::formatNumber(value, decimals); }

// A column given as a fraction of the printable width; setStops turns it into a tab of that width
// with its alignment, box lines, inner margin and shading.
struct Stop {
    double fraction;
    TextAlign align = TextAlign::Left;
    BoxLines lines = {};
    int margin = 0;
    int shade = 0;
};

// Replaces all existing tabs. The fractions are taken of the current printable width, so a stop
// list whose fractions sum to 1 spans the whole page.
void setStops(ReportEngine &report, const std::vector<Stop> &stops)
{
    report.clearTabs();
    const double width = report.printableWidth();
    for (const Stop &stop : stops)
        report.addTab(width * stop.fraction, stop.align, stop.margin, stop.lines, stop.shade);
}

const BoxLines allLines = BoxLines(BoxLine::Left) | BoxLine::Top | BoxLine::Right | BoxLine::Bottom;
const BoxLines sideLines = BoxLines(BoxLine::Left) | BoxLine::Right;

// The line columns of the report: date, quantity, unit, description, name, four per-unit
// prices, hours, four amounts, total.
std::vector<Stop> lineStops()
{
    // Date to name take 0.046+0.046+0.03+0.187+0.086 = 0.395 of the width. Five 0.05 columns bring
    // that to 0.645, four 0.07 amounts to 0.925, and the 0.075 total ends at exactly 1.0. The
    // group header and footer stops are cut to these same borders.
    std::vector<Stop> stops{{0.046, TextAlign::Right}, {0.046, TextAlign::Right}, {0.03, TextAlign::Centre},
                            {0.187}, {0.086}};
    for (int i = 0; i < 5; ++i)
        stops.push_back({0.05, TextAlign::Right});
    for (int i = 0; i < 4; ++i)
        stops.push_back({0.07, TextAlign::Right});
    stops.push_back({0.075, TextAlign::Right});
    // Each column gets only side lines, so the columns run on as vertical rules from line to line
    // with no rules between rows.
    for (Stop &stop : stops) {
        stop.lines = sideLines;
        stop.margin = footMargin;
    }
    return stops;
}

// The footer columns: a label, hours, the four amounts and the total.
std::vector<Stop> footerStops(bool boxed)
{
    // Unboxed footers, used for the estimate and saldo lines, keep the same columns without
    // drawing boxes.
    const BoxLines lines = boxed ? allLines : BoxLines();
    // The label spans 0.595 = 0.395 + 0.2, that is the date-to-name columns plus the four per-unit
    // prices, so the hours and amounts fall under the line columns.
    std::vector<Stop> stops{{0.595, TextAlign::Right, {}, footMargin}, {0.05, TextAlign::Right, lines, footMargin}};
    for (int i = 0; i < 4; ++i)
        stops.push_back({0.07, TextAlign::Right, lines, footMargin});
    stops.push_back({0.075, TextAlign::Right, lines, footMargin});
    return stops;
}

// The leading tab moves into the label column. The amounts follow columnKinds, so perKind is
// indexed by kind value but printed in column order; zero values leave their cell empty.
QString footerCells(const QString &label, double hours, const std::array<double, 4> &perKind, double total)
{
    QString cells = tab + label + tab + amountOrEmpty(hours);
    for (const int kind : columnKinds)
        cells += tab + amountOrEmpty(perKind[std::size_t(kind)]);
    return cells + tab + amountOrEmpty(total);
}

// Adds to the breakdown row of a code, or appends one.
void addToBreakdown(QList<InvoiceRules::VatRow> &rows, const QString &code, double percentage, double net, double vat)
{
    // Keeps one row per VAT code; the percentage of the first line with that code is kept.
    for (InvoiceRules::VatRow &row : rows) {
        if (row.code == code) {
            row.amount += net;
            row.vat += vat;
            return;
        }
    }
    rows << InvoiceRules::VatRow{code, percentage, net, vat};
}

// Whether a description needs a block of its own: more than one line, or wider than its
// column (less the cell's inner margins). Measuring is far cheaper than laying a block out.
bool needsBlock(const ReportEngine &report, const QString &text, double width)
{
    // One point of slack stands for the cell's inner margins; a text containing a line break
    // always needs a block.
    return text.contains(QLatin1Char('\n')) || report.measurer().width(report.font(), text) > width - 1;
}

// Font sizes scale with the printable width; they are truncated to whole points and never go below
// 1.
int wholePoints(double points) { return std::max(1, int(points)); }

} // namespace

PostcalcReport::LineAmounts PostcalcReport::calculate(const Options &options, double quantity, double price,
                                                      double surcharge, double vatPercentage)
{
    // Surcharges apply only to cost prices. Example: 10 at cost 20 with a 15 % surcharge and 21 %
    // VAT gives factor 1.15, net 230 and VAT 48.30.
    const bool cost = options.prices == Options::Prices::Inkoop;
    const double factor = 1 + (cost ? surcharge : 0) / 100;
    LineAmounts result;
    result.net = quantity * price * factor;
    result.vat = result.net * vatPercentage / 100;
    result.unitPrice = price;
    // On cost prices the net always holds the surcharge, but the unit price holds it only when
    // "including surcharges" is checked. With it unchecked, the amount in the example is 200 while
    // the net stays 230.
    if (options.isChecked(Options::InclusiefOpslagen))
        result.unitPrice *= factor;
    // With VAT included, the unit price 23 becomes 27.83 and the amount 278.30; net and VAT stay
    // unchanged.
    if (options.vat == Options::Vat::Inclusief)
        result.unitPrice *= 1 + vatPercentage / 100;
    result.amount = quantity * result.unitPrice;
    return result;
}

PostcalcReport::PostcalcReport(TDm_Nacalc &module, const Options &options)
    : m_module(module), m_options(options), m_projectId(module.currentProjectId()), m_customerId(module.currentKlantId())
{
    // The surcharges and the project and customer ids are fixed here, at construction. The name
    // and address fields read by customer() and project() come from the current rows each time
    // they are called.
    const auto surcharge = [&](const char *field) { return m_module.wwTable_Project.value(QLatin1String(field)).toDouble(); };
    m_surcharges[PostcalcKind::Arbeid] = surcharge("NacOpslagLonen");
    m_surcharges[PostcalcKind::Materiaal] = surcharge("NacOpslagMateriaal");
    m_surcharges[PostcalcKind::Materieel] = surcharge("NacOpslagMaterieel");
    m_surcharges[PostcalcKind::Derden] = surcharge("NacOpslagDerden");
}

QString PostcalcReport::setting(const char *field) const
{
    return m_module.system().setting(QLatin1String(field)).toString().trimmed();
}

QString PostcalcReport::customer(const char *field) const
{
    return m_module.wwTable_Klanten.value(QLatin1String(field)).toString().trimmed();
}

QString PostcalcReport::project(const char *field) const
{
    return m_module.wwTable_Project.value(QLatin1String(field)).toString().trimmed();
}

QString PostcalcReport::vatWord(const QString &pattern) const
{
    // Passes the customer's country code along with the pattern; each pattern used here carries
    // one %s.
    return layout::PrintOperations::GetBTWInfo(customer("Landcode"), pattern);
}

QString PostcalcReport::title() const
{
    // The stamp is to the hour, so titles made within the same hour share it.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh"));
    if (m_options.isInvoice())
        return stamp + QStringLiteral(" Factuur ") + m_invoice.number.trimmed() + QLatin1Char(' ') + customer("Naam");
    return stamp + QStringLiteral(" Project ") + project("Projectnummer") + QLatin1Char(' ') + customer("Naam");
}

QList<PostcalcReport::Group> PostcalcReport::readGroups() const
{
    // Both tables are read by file through one SQL session; ?1 binds the project id fixed at
    // construction.
    LocalSql sql;
    sql.attach(QStringLiteral("g"), m_module.wwTable_NacGrp.filePath());
    sql.attach(QStringLiteral("n"), m_module.TbNacHlp.filePath());
    const QList<QVariantList> groupRows = sql.rows(
        QStringLiteral("SELECT NacGrpId, GroepId FROM g.records WHERE ProjectId = ?1 ORDER BY GroepNr, NacGrpId"), {m_projectId});
    // Lines are ordered by group, then date, then id, so within a group they print by date.
    const QList<QVariantList> lineRows = sql.rows(
        QStringLiteral("SELECT NacGrpId, Datum, Aantal, Eenheid, Omschrijving, Inkoop, Verkoop, RelatieCode, Uitvoerende,"
                       " BTWCode, GLoon FROM n.records WHERE ProjectId = ?1 ORDER BY NacGrpId, Datum, NacalId"),
        {m_projectId});
    // Maps each group id to its position in groups, so every line can be appended to its group in
    // one pass.
    QHash<qint64, qsizetype> groupIndex;
    QList<Group> groups;
    TDm_System &system = m_module.system();
    for (const QVariantList &row : groupRows) {
        groupIndex.insert(row[0].toLongLong(), groups.size());
        // Group names come from the group table by GroepId.
        const QVariant name = m_module.TbGrpHlp.lookup(QStringLiteral("GroepId"), {row[1]}, QStringLiteral("Omschrijving"));
        groups << Group{name.toString().trimmed(), {}};
    }
    QHash<QString, double> percentages;
    for (const QVariantList &row : lineRows) {
        // Lines whose group is not among this project's groups are dropped.
        const auto found = groupIndex.constFind(row[0].toLongLong());
        if (found == groupIndex.constEnd())
            continue;
        Line line;
        // A date that does not parse gives a null QDate.
        line.date = QDate::fromString(row[1].toString(), Qt::ISODate);
        line.quantity = row[2].toDouble();
        line.unit = system.wwTable_Eh.lookup(QStringLiteral("EenheidId"), {row[3]}, QStringLiteral("EhAfkorting")).toString();
        line.text = row[4].toString().trimmed();
        line.cost = row[5].toDouble();
        line.sales = row[6].toDouble();
        // The kind is clamped to 0 through PostcalcKind::count - 1 before it is used as an index;
        // the performer name below is looked up per kind.
        line.kind = std::clamp(row[7].toInt(), 0, PostcalcKind::count - 1);
        line.performer = m_module.performerName(line.kind, row[8].toLongLong());
        line.vatCode = row[9].toString().trimmed();
        // Each VAT code's percentage is looked up once; a code without a percentage counts as 0 %.
        if (!percentages.contains(line.vatCode))
            percentages.insert(line.vatCode, system.vatPercentage(line.vatCode).value_or(0));
        line.vatPercentage = percentages.value(line.vatCode);
        line.gLoon = row[10].toBool();
        groups[*found].lines << line;
    }
    return groups;
}

report::PageModel PostcalcReport::build() const
{
    // Landscape with fixed margins of 10, widened where the printer cannot print; the page footer
    // takes footerHeight from each page.
    report::PageSetup setup = m_setup;
    setup.orientation = QPageLayout::Landscape;
    setup.margins = layout::DocumentMargins::compute(QMarginsF(10, 10, 10, 10), setup.unprintable);
    setup.jobTitle = title();
    ReportEngine engine(setup);
    const layout::PrintOperations operations(setting("Bedrijf"));
    engine.setPageFooter([&operations](ReportEngine &report) { operations.FooterTekst(report); }, footerHeight);

    const QList<Group> groups = readGroups();
    const Options &o = m_options;
    const bool cost = o.prices == Options::Prices::Inkoop;
    const bool withSurcharges = o.isChecked(Options::InclusiefOpslagen);
    const double width = engine.printableWidth();
    const auto arial = [&](ReportEngine &report, double fraction) {
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(wholePoints(width * fraction));
        report.setBold(false);
        report.setUnderline(false);
    };
    const auto times = [&](ReportEngine &report) {
        report.setFontName(QStringLiteral("Times New Roman"));
        report.setFontSize(wholePoints(width * 0.035));
        report.setBold(false);
        report.setUnderline(false);
    };

    // Each page starts with the customer name and the project description in one shaded box split
    // 0.33 / 0.67.
    engine.setPageHeader([&](ReportEngine &report) {
        arial(report, 0.04);
        setStops(report, {{0.33, TextAlign::Left, BoxLines(BoxLine::Left) | BoxLine::Top | BoxLine::Bottom, boxMargin, shading},
                          {0.67, TextAlign::Right, BoxLines(BoxLine::Right) | BoxLine::Top | BoxLine::Bottom, boxMargin, shading}});
        report.println(tab + customer("Naam") + tab + project("Omschrijving"));
        report.println();
    });
    // The customer's address block, with phone, mobile and fax in the 0.06 and 0.09 columns,
    // followed by the project line.
    engine.setReportHeader([&](ReportEngine &report) {
        times(report);
        setStops(report, {{0.85}, {0.06}, {0.09, TextAlign::Right}});
        report.println(tab + customer("Naam") + QStringLiteral("\tTelefoon:\t") + customer("Telnr"));
        report.println(tab + customer("Adres") + QStringLiteral("\tMobiel:\t") + customer("Mobiel"));
        report.println(tab + QString(customer("Postcode") + QLatin1Char(' ') + customer("Plaats")).trimmed()
                       + QStringLiteral("\tFax:\t") + customer("Faxnr"));
        report.clearTabs();
        report.println(QStringLiteral("Project: ") + project("Projectnummer") + QLatin1Char(' ') + project("Omschrijving"));
        report.println();
    });

    // Both are filled inside the run and copied into the members after it.
    Figures totals;
    QList<InvoiceRules::VatRow> breakdown;
    const report::PageModel model = engine.run([&](ReportEngine &report) {
        // Reset at the start of the body, so the sums are not doubled if the engine runs the body
        // more than once.
        totals = {};
        breakdown.clear();
        // The page the column heading was last printed on; starting at 0 makes the first line
        // print it.
        int headingPage = 0;
        const double left = report.leftMargin();
        const auto groupHeader = [&](const QString &name) {
            arial(report, 0.036);
            // These fractions match lineStops: 0.395 over date to name, 0.2 over the four per-unit
            // prices, 0.33 over hours and the four amounts, and an empty 0.075 over the total.
            setStops(report, {{0.395, TextAlign::Left, allLines, boxMargin, shading},
                              {0.2, TextAlign::Centre, allLines, boxMargin, shading},
                              {0.33, TextAlign::Centre, allLines, boxMargin, shading},
                              {0.075}});
            report.println(tab + name + QStringLiteral("\tPer eenheid\tTotaal\t"));
        };
        const auto columnHeading = [&] {
            times(report);
            setStops(report, lineStops());
            report.setUnderline(true);
            report.println(QStringLiteral("\tDatum\tAantal\tEh\tOmschrijving\tNaam\tUurloon\tMateriaal\tMaterieel\tDerden\tUren"
                                          "\tArbeid\tMateriaal\tMaterieel\tDerden\tTotaal"));
            report.setUnderline(false);
            headingPage = report.pageNumber();
        };

        for (const Group &group : groups) {
            Figures groupTotals;
            // Three lines are needed: the group header, the column heading and a first line.
            if (report.linesLeft() < 3)
                report.newPage();
            groupHeader(group.name);
            int headerPage = report.pageNumber();
            for (const Line &line : group.lines) {
                const double price = cost ? line.cost : line.sales;
                const LineAmounts amounts =
                    calculate(o, line.quantity, price, m_surcharges[std::size_t(line.kind)], line.vatPercentage);
                addToBreakdown(breakdown, line.vatCode, line.vatPercentage, amounts.net, amounts.vat);

                times(report);
                std::optional<report::TextFlow> block;
                // The block is laid out from 0.124 to 0.31 of the width, inside the description
                // column, which runs from 0.122 to 0.309.
                if (needsBlock(report, line.text, width * 0.187))
                    block = report.layoutText(report::RichTextBuffer::fromPlainText(line.text), left + width * 0.124,
                                              left + width * 0.31);
                const int rows = block ? std::max(1, block->lineCount()) : 1;
                // One more line is reserved when the column heading has yet to be printed on this
                // page.
                if (report.linesLeft() < rows + (headingPage == report.pageNumber() ? 0 : 1))
                    report.newPage();
                // On a new page, the group header is repeated with "(vervolg)" before the column
                // heading.
                if (headerPage != report.pageNumber()) {
                    groupHeader(group.name + QStringLiteral(" (vervolg)"));
                    headerPage = report.pageNumber();
                }
                if (headingPage != report.pageNumber())
                    columnHeading();
                times(report);
                setStops(report, lineStops());
                QString cells = tab + Formats::formatDate(QStringLiteral("dd/mm/yy"), line.date) + tab
                                + Formats::formatNumber(line.quantity, 3) + tab + line.unit + tab;
                if (block) {
                    // The description as a block; the other columns on its last line.
                    report.printText(*block);
                    // Steps back onto the block's last line; the four tabs then skip date,
                    // quantity, unit and description.
                    report.setLineNumber(report.lineNumber() - 1);
                    cells = QStringLiteral("\t\t\t\t");
                } else {
                    cells += line.text;
                }
                cells += tab + line.performer;
                for (const int kind : columnKinds)
                    cells += tab + (kind == line.kind ? amountOrEmpty(amounts.unitPrice) : QString());
                cells += tab + (line.kind == PostcalcKind::Arbeid ? amountOrEmpty(line.quantity) : QString());
                for (const int kind : columnKinds)
                    cells += tab + (kind == line.kind ? amountOrEmpty(amounts.amount) : QString());
                cells += tab + amountOrEmpty(amounts.amount);
                report.println(cells);

                // Sums the printed amounts, not the nets, so the group and report totals match the
                // columns.
                for (Figures *figures : {&groupTotals, &totals}) {
                    figures->perKind[std::size_t(line.kind)] += amounts.amount;
                    if (line.kind == PostcalcKind::Arbeid)
                        figures->hours += line.quantity;
                }
            }
            // A subtotal that rounds to zero is left out.
            if (o.isChecked(Options::Groeptotalen) && Money::round(groupTotals.total()) != 0) {
                times(report);
                if (report.linesLeft() < groupFooterLines)
                    report.newPage();
                setStops(report, footerStops(true));
                report.println(footerCells(QStringLiteral("Subtotaal"), groupTotals.hours, groupTotals.perKind, groupTotals.total()));
            }
            times(report);
            report.println();
        }

        // The report totals and the estimate beside them.
        times(report);
        // The whole totals block, estimate included, prints only when it is checked and does not
        // round to zero.
        if (o.isChecked(Options::Nacalculatietotaal) && Money::round(totals.total()) != 0) {
            const bool estimate = o.isChecked(Options::Begrotingstotaal);
            // Leaves room for the total line, and with the estimate also for the two lines below
            // it.
            if (report.linesLeft() < (estimate ? 3 : 1))
                report.newPage();
            QString label;
            // Exclusief and Geen share the "excl." label.
            switch (o.vat) {
            case Options::Vat::Inclusief:
                label = vatWord(QStringLiteral("Totaal incl. %s"));
                break;
            case Options::Vat::Verlegd:
                label = vatWord(QStringLiteral("Totaal (%s verlegd)"));
                break;
            case Options::Vat::Exclusief:
            case Options::Vat::Geen:
                label = vatWord(QStringLiteral("Totaal excl. %s"));
                break;
            }
            setStops(report, footerStops(true));
            report.setBold(true);
            report.println(footerCells(label, totals.hours, totals.perKind, totals.total()));
            report.setBold(false);
            // The estimate figures are read from the current project row.
            const auto vc = [&](const char *field) { return m_module.wwTable_Project.value(QLatin1String(field)).toDouble(); };
            const double vcUren = vc("VcUren");
            std::array<double, 4> vcKinds{};
            vcKinds[PostcalcKind::Arbeid] = vc("VcLoon");
            vcKinds[PostcalcKind::Materiaal] = vc("VcMateriaal");
            vcKinds[PostcalcKind::Materieel] = vc("VcMaterieel");
            vcKinds[PostcalcKind::Derden] = vc("VcDerden");
            const double vcTotal = vcKinds[0] + vcKinds[1] + vcKinds[2] + vcKinds[3];
            // Example: a VcLoon of 1000 against 800 of labour at cost gives a saldo of 200 in the
            // labour column; the hours saldo subtracts the printed hours.
            if (estimate && vcUren + vcTotal != 0) {
                // The estimate holds cost without surcharges or VAT: so does what it is
                // compared with.
                std::array<double, 4> actual{};
                // Recomputed from cost prices, whichever price kind is printed.
                for (const Group &group : groups)
                    for (const Line &line : group.lines)
                        actual[std::size_t(line.kind)] += line.quantity * line.cost;
                std::array<double, 4> saldo{};
                for (std::size_t k = 0; k < 4; ++k)
                    saldo[k] = vcKinds[k] - actual[k];
                setStops(report, footerStops(false));
                report.println(footerCells(QStringLiteral("Begroot (excl. opslagen)"), vcUren, vcKinds, vcTotal));
                report.println(footerCells(QStringLiteral("Saldo"), vcUren - totals.hours, saldo,
                                           saldo[0] + saldo[1] + saldo[2] + saldo[3]));
            }
        }

        // Rounded per VAT rate; the nets include the surcharges on cost prices, as calculate gives
        // them.
        const QList<InvoiceRules::VatRow> vatRows = InvoiceBooking::rounded(breakdown);
        double vatTotal = 0, netTotal = 0;
        for (const InvoiceRules::VatRow &row : vatRows) {
            vatTotal += row.vat;
            netTotal += row.amount;
        }
        const auto vatLabel = [&](const InvoiceRules::VatRow &row) -> QString {
            return vatWord(QStringLiteral("%s ")) + percentText(row.percentage, 1) + QStringLiteral(" %");
        };
        // When the printed amounts already hold the surcharges, or are selling prices, they equal
        // the nets for "Exclusief", so only VAT lines and a total are added. This happens only for
        // "Exclusief BTW" with the report total shown.
        if (withSurcharges || !cost) {
            if (o.vat != Options::Vat::Exclusief || !o.isChecked(Options::Nacalculatietotaal))
                return;
            // The amounts are the breakdown's net amounts: VAT goes on top of them.
            setStops(report, footerStops(false));
            // Six tabs move past the hours and the four amounts into the total column.
            const QString toTotal = QStringLiteral("\t\t\t\t\t\t");
            if (report.linesLeft() < int(vatRows.size()) + 3)
                report.newPage();
            for (const InvoiceRules::VatRow &row : vatRows)
                report.println(tab + vatLabel(row) + toTotal + amountText(row.vat));
            layout::PrintOperations::OnderStreep(report, toTotal);
            report.setBold(true);
            // The total is the net plus the VAT of the rounded rows.
            report.println(tab + vatWord(QStringLiteral("Totaal incl. %s")) + toTotal + amountText(netTotal + vatTotal));
            report.setBold(false);
            return;
        }

        // Cost without surcharges: the surcharges and VAT in a block of their own.
        std::array<double, 4> surchargeAmounts{};
        int surchargeLines = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Example: 1000 of labour with a 12.5 % surcharge adds 125. Surcharges that round to 0
            // get no line.
            surchargeAmounts[k] = totals.perKind[k] * m_surcharges[k] / 100;
            if (Money::round(surchargeAmounts[k]) != 0)
                ++surchargeLines;
        }
        const bool exclusive = o.vat == Options::Vat::Exclusief;
        // Four kinds, the surcharges, a rule, the total, for "Exclusief BTW" the subtotal, the
        // VAT lines and a rule, and the double rule.
        const int needed = 4 + surchargeLines + 2 + (exclusive ? int(vatRows.size()) + 2 : 0) + 1;
        times(report);
        if (report.linesLeft() < needed)
            report.newPage();
        report.clearTabs();
        // Fixed widths in engine units, not fractions of the width: the label, the percentage, the
        // % sign and the amount.
        report.addTab(40, TextAlign::Left);
        report.addTab(10, TextAlign::Right);
        report.addTab(5, TextAlign::Right);
        report.addTab(25, TextAlign::Right);
        report.addTab(80, TextAlign::Left);
        // Both lists are indexed by kind value, not by printing position, so their order must
        // follow the PostcalcKind values.
        const QStringList labels{QStringLiteral("Arbeid"), QStringLiteral("Materiaal"), QStringLiteral("Derden"),
                                 QStringLiteral("Materieel")};
        const QStringList surchargeLabels{QStringLiteral("Verlet & Reiskost"), QStringLiteral("Opslag materiaal"),
                                          QStringLiteral("Opslag derden"), QStringLiteral("Opslag materieel")};
        double subtotal = 0;
        for (const int kind : columnKinds) {
            const std::size_t k = std::size_t(kind);
            report.println(tab + labels[kind] + QStringLiteral("\t\t\t") + amountText(totals.perKind[k]));
            if (Money::round(surchargeAmounts[k]) != 0)
                report.println(tab + surchargeLabels[kind] + tab + percentText(m_surcharges[k], 2) + QStringLiteral("\t %\t")
                               + amountText(surchargeAmounts[k]));
            // Sums the rounded amounts so the total matches the printed lines: 10.004 and 5.004
            // print as 10.00 and 5.00 and add to 15.00, not 15.01.
            subtotal += Money::round(totals.perKind[k]) + Money::round(surchargeAmounts[k]);
        }
        // Three tabs move past the percentage and the % sign into the amount column.
        const QString toAmount = QStringLiteral("\t\t\t");
        layout::PrintOperations::OnderStreep(report, toAmount);
        report.setBold(true);
        switch (o.vat) {
        case Options::Vat::Inclusief:
            report.println(tab + vatWord(QStringLiteral("Totaal incl. %s")) + toAmount + amountText(subtotal));
            break;
        case Options::Vat::Exclusief:
            report.println(tab + QStringLiteral("Subtotaal") + toAmount + amountText(subtotal));
            report.setBold(false);
            for (const InvoiceRules::VatRow &row : vatRows)
                report.println(tab + vatLabel(row) + toAmount + amountText(row.vat));
            layout::PrintOperations::OnderStreep(report, toAmount);
            report.setBold(true);
            // The VAT goes on top of the subtotal, using the VAT rows derived from the breakdown's
            // nets.
            report.println(tab + vatWord(QStringLiteral("Totaal incl. %s")) + toAmount + amountText(subtotal + vatTotal));
            break;
        case Options::Vat::Verlegd:
            report.println(tab + vatWord(QStringLiteral("Totaal (%s verlegd)")) + toAmount + amountText(subtotal));
            break;
        case Options::Vat::Geen:
            report.println(tab + vatWord(QStringLiteral("Totaal excl. %s")) + toAmount + amountText(subtotal));
            break;
        }
        report.setBold(false);
        layout::PrintOperations::DubbelStreep(report, toAmount);
    });
    // Kept for totals() and invoiceVatRows(). Clearing m_invoiceBuilt stops booking() from
    // carrying VAT rows from this report breakdown.
    m_totals = totals;
    m_breakdown = breakdown;
    m_invoiceBuilt = false;
    return model;
}

layout::LayoutSettings PostcalcReport::invoiceLayout() const
{
    const TDm_System &system = m_module.system();
    layout::LayoutSettings settings = layout::LayoutSettings::read(system, layout::DocumentKind::PostCalculation);
    const auto resolved = [&](const char *field) {
        const QString name = setting(field);
        return name.isEmpty() ? name : system.ResolveFileName(name);
    };
    // A variant of the post-calculation layout file is used when it names an existing file.
    // Otherwise the resolved FactuurLayout setting is used, and an empty setting stays empty.
    const QString own = layout::LayoutFileName::variant(settings.layoutFile, QStringLiteral("fact.rtf"));
    settings.layoutFile = !own.isEmpty() && QFileInfo(own).isFile() ? own : resolved("FactuurLayout");
    settings.footerFile = resolved("FactuurVoet");
    return settings;
}

QList<InvoiceRules::VatRow> PostcalcReport::invoiceVatRows() const
{
    QList<InvoiceRules::VatRow> rows;
    switch (m_options.vat) {
    case Options::Vat::Exclusief:
        return InvoiceBooking::rounded(m_breakdown);
    case Options::Vat::Inclusief:
        // The printed amounts hold the VAT: take it out of each rate's sum.
        for (const InvoiceRules::VatRow &row : m_breakdown) {
            const double gross = Money::round(row.amount);
            // Takes the VAT out of a gross amount: 121.00 at 21 % gives 121 × 21 / 121 = 21.00 VAT
            // and a net of 100.00.
            const double vat = Money::round(gross * row.percentage / (100 + row.percentage));
            rows << InvoiceRules::VatRow{row.code, row.percentage, Money::round(gross - vat), vat};
        }
        return rows;
    case Options::Vat::Verlegd:
    // Shifted or no VAT gives no rows; booking() then books the net without VAT.
    case Options::Vat::Geen:
        break;
    }
    return rows;
}

InvoiceBooking::Booking PostcalcReport::booking() const
{
    InvoiceBooking::Booking result;
    result.kind = InvoiceBooking::Kind::Invoice;
    result.klantId = m_customerId;
    result.number = m_invoice.number.trimmed();
    result.date = m_invoice.date;
    // Before any invoice build, or after a report build, only the header fields are filled.
    if (!m_invoiceBuilt)
        return result;
    result.vat = invoiceVatRows();
    // With no VAT rows, that is shifted or no VAT, the whole rounded net is booked without VAT.
    if (result.vat.isEmpty()) {
        double net = 0;
        for (const InvoiceRules::VatRow &row : m_breakdown)
            net += row.amount;
        result.netWithoutVat = Money::round(net);
    }
    return result;
}

std::optional<report::PageModel> PostcalcReport::buildInvoice(const layout::LayoutFileReader *reader) const
{
    TDm_System &system = m_module.system();
    layout::PlaceholderValues values;
    values.setCustomer(m_module.wwTable_Klanten);
    values.setProject(m_module.wwTable_Project);
    values.invoiceNumber = m_invoice.number.trimmed();
    values.date = m_invoice.date;
    values.isInvoice = true;
    values.vatShifted = m_options.vat == Options::Vat::Verlegd;
    layout::DocumentLayout document(invoiceLayout(), values);
    if (reader)
        document.setReader(*reader);
    document.setLogoEnabled(m_invoice.logo);
    document.setOpeningText(layout::MemoText::toBuffer(m_module.wwTable_Project.value(QStringLiteral("NacAanhefTekst"))));
    // No invoice is made when the layout cannot be prepared.
    if (!document.prepare())
        return std::nullopt;

    report::PageSetup setup = m_setup;
    setup.orientation = QPageLayout::Portrait;
    setup.jobTitle = title();
    // The document turns the set-up into its own page set-up and then installs itself into the
    // engine.
    ReportEngine engine(document.pageSetup(setup));
    document.install(engine);

    const QList<Group> groups = readGroups();
    const Options &o = m_options;
    const bool cost = o.prices == Options::Prices::Inkoop;
    const bool quantities = o.isChecked(Options::Aantallen);
    const bool lineTotals = o.isChecked(Options::Regeltotalen);
    const bool dates = m_invoice.dateColumn;
    const bool vatColumn = m_invoice.vatColumn;
    // The widths sum to 1: with dates, quantities and a VAT column
    // 0.05+0.1+0.05+0.525+0.12+0.13+0.025, and with none of them 0.75+0.12+0.13.
    const double descriptionWidth = 0.75 - (quantities ? 0.15 : 0) - (dates ? 0.05 : 0) - (vatColumn ? 0.025 : 0);
    const double descriptionLeft = (dates ? 0.05 : 0) + (quantities ? 0.15 : 0);
    std::vector<Stop> stops;
    if (dates)
        stops.push_back({0.05});
    if (quantities) {
        stops.push_back({0.1, TextAlign::Right});
        stops.push_back({0.05, TextAlign::Left, {}, boxMargin});
    }
    stops.push_back({descriptionWidth});
    stops.push_back({0.12, TextAlign::Right});
    stops.push_back({0.13, TextAlign::Right});
    if (vatColumn)
        stops.push_back({0.025, TextAlign::Right});
    // One tab to the first column plus one per optional column before the description; toAmount
    // goes two tabs further, past the unit price to the amount.
    const QString toDescription = QString(1 + (dates ? 1 : 0) + (quantities ? 2 : 0), QLatin1Char('\t'));
    const QString toAmount = toDescription + QStringLiteral("\t\t");
    // Bit value 1 of this setting makes the totals bold; see bold below.
    const int styleBits = system.setting(QStringLiteral("NacFontStyle")).toInt();
    const bool credit = system.setting(QStringLiteral("Kredietbep")).toBool();
    const double creditPercentage = system.setting(QStringLiteral("CredBeperking")).toDouble();
    const QString slotText = m_module.wwTable_Project.value(QStringLiteral("NacSlotTekst")).toString();

    Figures figures;
    QList<InvoiceRules::VatRow> breakdown;
    double wage = 0;
    const report::PageModel model = engine.run([&](ReportEngine &report) {
        figures = {};
        double total = 0;
        breakdown.clear();
        wage = 0;
        int linePage = 0;
        // Starts null, so the first line always shows its date. It carries across groups, so a
        // next group's first line with the same date leaves its date cell empty.
        QDate lastDate;
        const double width = report.printableWidth();
        const double left = report.leftMargin();
        const auto body = [&] {
            document.applyBodyFont(report);
            setStops(report, stops);
        };
        for (const Group &group : groups) {
            body();
            // Groups after the first get a blank line unless they start on a new page.
            if (report.linesLeft() < 3)
                report.newPage();
            else if (&group != &groups.first())
                report.newLine();
            report.setBold(true);
            report.println(toDescription + group.name);
            body();
            double groupTotal = 0;
            for (const Line &line : group.lines) {
                const double price = cost ? line.cost : line.sales;
                const LineAmounts amounts =
                    calculate(o, line.quantity, price, m_surcharges[std::size_t(line.kind)], line.vatPercentage);
                const double printed = Money::round(amounts.amount);
                // The breakdown gets the printed, rounded amounts with no VAT; the VAT rows are
                // derived from it after the lines.
                addToBreakdown(breakdown, line.vatCode, line.vatPercentage, printed, 0);
                total += printed;
                groupTotal += printed;
                figures.perKind[std::size_t(line.kind)] += printed;
                if (line.kind == PostcalcKind::Arbeid)
                    figures.hours += line.quantity;
                // Sums the printed amounts of lines flagged as wage; this sum feeds the G-account
                // lines.
                if (line.gLoon)
                    wage += printed;

                std::optional<report::TextFlow> block;
                if (needsBlock(report, line.text, width * descriptionWidth))
                    block = report.layoutText(report::RichTextBuffer::fromPlainText(line.text), left + width * descriptionLeft,
                                              left + width * (descriptionLeft + descriptionWidth));
                const int rows = block ? std::max(1, block->lineCount()) : 1;
                if (report.linesLeft() < rows)
                    report.newPage();
                QString cells = QString(tab);
                if (dates) {
                    if (line.date != lastDate)
                        cells += Formats::formatDate(QStringLiteral("dd/mm"), line.date);
                    lastDate = line.date;
                    cells += tab;
                }
                if (quantities)
                    cells += system.formatQuantity(line.quantity) + tab + line.unit + tab;
                if (block) {
                    report.printText(*block);
                    report.setLineNumber(report.lineNumber() - 1);
                } else {
                    cells += line.text;
                }
                cells += tab;
                if (lineTotals) {
                    if (quantities && line.quantity != 0)
                        cells += amountText(printed / line.quantity);
                    cells += tab + amountText(printed);
                } else {
                    cells += tab;
                }
                if (vatColumn)
                    cells += tab + line.vatCode;
                report.println(cells);
                document.transport().add(printed);
                // The page of the last line decides below whether a rule is drawn above the
                // totals.
                linePage = report.pageNumber();
            }
            if (o.isChecked(Options::Groeptotalen) && groupTotal != 0) {
                if (report.linesLeft() < 2)
                    report.newPage();
                layout::PrintOperations::OnderStreep(report, toAmount.left(toAmount.size() - 1));
                report.setBold(true);
                report.println(toDescription + QStringLiteral("Subtotaal") + QStringLiteral("\t\t") + amountText(groupTotal));
                report.setBold(false);
            }
        }
        // Stored before invoiceVatRows is called, because it reads m_breakdown.
        m_breakdown = breakdown;
        const QList<InvoiceRules::VatRow> vatRows = invoiceVatRows();
        double vatTotal = 0;
        int vatLines = 0;
        for (const InvoiceRules::VatRow &row : vatRows) {
            vatTotal += row.vat;
            if (row.vat != 0)
                ++vatLines;
        }
        const bool inclusive = o.vat == Options::Vat::Inclusief;
        const bool exclusive = o.vat == Options::Vat::Exclusief;
        const bool shifted = o.vat == Options::Vat::Verlegd;
        // VAT is printed with the invoice's own amounts: net and VAT in cents per rate.
        double net = 0;
        for (const InvoiceRules::VatRow &row : vatRows)
            net += row.amount;
        // With VAT excluded, the total is the net plus the VAT per rate. Otherwise the printed
        // amounts are the total, either with VAT included or with no VAT charged.
        const double invoiceTotal = Money::round(exclusive ? net + vatTotal : total);
        // Credit lines are printed only for a positive total.
        const bool creditLines = credit && invoiceTotal > 0;
        const bool gLines = shifted && Money::round(wage) != 0;

        // The totals block.
        document.applyBodyFont(report);
        if (o.isChecked(Options::Nacalculatietotaal)) {
            const int needed = 2 + (inclusive ? 0 : 1) + (exclusive ? vatLines + 1 : 0) + (creditLines ? 4 : 1)
                               + (gLines ? 5 : 0);
            if (report.linesLeft() < needed)
                report.newPage();
            report.clearTabs();
            // With a VAT column, the three columns end 0.025 short of the edge, so the amount
            // lines up with the line amounts.
            const double first = vatColumn ? 0.725 : 0.75;
            report.addTab(width * first, TextAlign::Right);
            report.addTab(width * 0.12, TextAlign::Right);
            report.addTab(width * 0.13, TextAlign::Right);
            report.newLine();
            // A rule above the totals is drawn only when the last line is on this page.
            if (linePage == report.pageNumber())
                layout::PrintOperations::OnderStreep(report, QStringLiteral("\t\t"));
            // With shifted or no VAT and credit restriction off, this line is the final total and
            // is bold; otherwise bit value 1 of NacFontStyle decides.
            const bool bold = (o.vat == Options::Vat::Verlegd || o.vat == Options::Vat::Geen) && !credit
                                  ? true
                                  : (styleBits & 1) != 0;
            const auto totalLine = [&](const QString &label, double value, bool strong) {
                report.setBold(strong);
                report.println(tab + label + QStringLiteral("\t\t") + amountText(value));
                report.setBold(false);
            };
            if (!inclusive)
                totalLine(vatWord(shifted ? QStringLiteral("Totaal (%s verlegd)") : QStringLiteral("Totaal excl. %s")),
                          exclusive ? net : invoiceTotal, bold);
            if (exclusive) {
                for (const InvoiceRules::VatRow &row : vatRows) {
                    if (row.vat == 0)
                        continue;
                    totalLine(percentText(row.percentage, 1) + QStringLiteral(" %") + vatWord(QStringLiteral(" %s over "))
                                  + amountText(row.amount),
                              row.vat, false);
                }
                layout::PrintOperations::OnderStreep(report, QStringLiteral("\t\t"));
            }
            if (creditLines) {
                if (inclusive || exclusive)
                    totalLine(vatWord(QStringLiteral("Totaal incl. %s")), invoiceTotal, bold);
                // Example: a total of 1000 at 2 % adds 20, and Te betalen is 1020.
                totalLine(QStringLiteral("Kredietbeperking ") + Formats::formatGeneral(creditPercentage) + QLatin1Char('%'),
                          creditPercentage / 100 * invoiceTotal, false);
                layout::PrintOperations::OnderStreep(report, QStringLiteral("\t\t"));
                totalLine(QStringLiteral("Te betalen"), invoiceTotal * (1 + creditPercentage / 100), true);
            } else if (inclusive || exclusive) {
                totalLine(vatWord(QStringLiteral("Totaal incl. %s")), invoiceTotal, true);
            }
            layout::PrintOperations::DubbelStreep(report, QStringLiteral("\t\t"));
            document.transport().setTotalsPrinted(true);
            if (gLines) {
                // What to pay goes to the two accounts: the G share and the rest of it.
                const double gPercentage = system.setting(QStringLiteral("GPercentage")).toDouble();
                // Example: a wage of 1000 at 35 % sends 350 to the G account; the rest of what is
                // to pay, credit restriction included, goes to the bank account.
                const double gShare = gPercentage / 100 * wage;
                const double toPay = creditLines ? invoiceTotal * (1 + creditPercentage / 100) : invoiceTotal;
                const QString euro = QStringLiteral("€ ");
                report.clearTabs();
                report.newLine();
                report.newLine();
                report.println(QStringLiteral("Loonbestanddeel: ") + euro + amountText(wage) + QStringLiteral(" waarvan ")
                               + percentText(gPercentage, 1) + QStringLiteral("% overmaken op G-Rekening."));
                report.println(QStringLiteral("Overmaken op G-Rekeningnummer ") + setting("GRek") + QLatin1Char(' ') + euro
                               + amountText(gShare));
                report.println(QStringLiteral("Overmaken op IBAN nummer ") + setting("BankRek") + QLatin1Char(' ') + euro
                               + amountText(toPay - gShare));
            }
        }
        // Marked as printed even when the totals block was not printed.
        document.transport().setTotalsPrinted(true);
        if (document.gap() > 0)
            document.printClosingText(report, layout::MemoText::toBuffer(slotText));
    });
    m_breakdown = breakdown;
    m_wageComponent = wage;
    m_totals = figures;
    // Lets booking() include the VAT rows of this invoice.
    m_invoiceBuilt = true;
    return model;
}
