/*
 * Prints an estimate sheet in one of two forms. The landscape worksheet shows each line's norm,
 * unit prices, hours, category amounts and total, followed by subtotals and a VAT or surcharge
 * breakdown. When the options' werkbegroting flag is set, it prints instead a portrait work sheet
 * with adjusted hours and blank columns to fill in. build() sets up the page and hands
 * ReportEngine header, footer and body callbacks; document() walks locations, groups and lines and
 * ends in totals(). The callbacks share run state with document(): m_location and m_group let
 * pageHeader() repeat an open group's headers after a page break, and m_headingsPending makes the
 * first line of each page print the column headings.
 */
#include "estimating/print/EstimateWorksheet.h"

#include "core/FloatToStrSAA.h"
#include "core/Money.h"
#include "documents/layout/PrintOperations.h"
#include "documents/layout/TransportAmount.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/TextFlow.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QDateTime>

#include <cmath>

using layout::PrintOperations;
using report::BoxLine;
using report::BoxLines;
using report::ReportEngine;
using report::TextAlign;

namespace {

constexpr int cellMargin = 1;   // 0.01 inch
constexpr int boxMargin = 5;    // 0.05 inch
constexpr double footerHeight = 6;

QString amount(double value) { return layout::TransportAmount::amountText(value); }
QString fixed(double value, int decimals) { return FloatToStrSAA(FloatFormat::Fixed, 15, decimals, value); }
QString percent(double value) { return fixed(value, 2) + QStringLiteral(" %"); }

// Turns a fraction of the printable width into a whole font size by truncation, so sizes scale
// with the paper; e.g. width 700 at 0.06 gives 42, and width 710 at 0.035 gives 24.85, used as 24.
double points(double width, double fraction) { return std::trunc(width * fraction); }

// Left and right rules only, so stacked rows draw continuous column dividers without horizontal
// lines between the rows.
const BoxLines sides = BoxLines(BoxLine::Left) | BoxLine::Right;

} // namespace

// Reads the current customer and project rows and the firm setting once, so the header callbacks
// can print them on every page; the place line joins postcode and town with a single space.
EstimateWorksheet::EstimateWorksheet(TDm_Begroten &module, const EstimateSheet &sheet, const EstimatePrintOptions &options)
    : m_module(module), m_sheet(sheet), m_options(options)
{
    const Table &customer = module.wwTable_Klanten;
    const auto text = [&customer](const char *field) { return customer.value(QLatin1String(field)).toString(); };
    m_customerName = text("Naam");
    m_customerAddress = text("Adres");
    m_customerPlace = text("Postcode") + QLatin1Char(' ') + text("Plaats");
    m_phone = text("Telnr");
    m_mobile = text("Mobiel");
    m_fax = text("Faxnr");
    m_countryCode = text("Landcode");
    m_projectNumber = module.wwTable_Project.value(QStringLiteral("Projectnummer")).toString();
    m_projectDescription = module.wwTable_Project.value(QStringLiteral("Omschrijving")).toString();
    m_firmName = module.system().setting(QStringLiteral("Bedrijf")).toString();
}

// Passes the pattern with the customer's country code to GetBTWInfo; every pattern passed in this
// file contains a %s.
QString EstimateWorksheet::vatLabel(const QString &pattern) const { return PrintOperations::GetBTWInfo(m_countryCode, pattern); }

report::PageModel EstimateWorksheet::build(const report::PageSetup &base)
{
    report::PageSetup setup = base;
    const QMarginsF unprintable = base.unprintable;
    // The work sheet prints portrait and the worksheet landscape; all tab stops and font sizes
    // below are fractions of the width this choice gives.
    setup.orientation = work() ? QPageLayout::Portrait : QPageLayout::Landscape;
    // Each margin is at least 10 and never smaller than the unprintable band, and the right one
    // gets 2 more; e.g. bands 4, 12, 6 and 3 give margins 10, 12, 12 and 10.
    const auto side = [](double band) { return std::max(band, 10.0); };
    setup.margins = QMarginsF(side(unprintable.left()), side(unprintable.top()), side(unprintable.right()) + 2,
                              side(unprintable.bottom()));
    ReportEngine engine(setup);
    // The footer callback holds a reference to operations, which lives until run() returns; the
    // footer date is the chosen print date with the current time of day.
    PrintOperations operations(m_firmName, QDateTime(m_options.date, QTime::currentTime()));
    engine.setPageHeader([this](ReportEngine &r) { pageHeader(r); }, 1);
    engine.setReportHeader([this](ReportEngine &r) { reportHeader(r); }, 1);
    engine.setPageFooter([&operations](ReportEngine &r) { operations.FooterTekst(r); }, footerHeight);
    // The page model comes from one run of document(); the engine calls the header and footer
    // callbacks set above during that run.
    return engine.run([this](ReportEngine &r) { document(r); });
}

// Every page opens with a boxed band, customer name on the left and project description on the
// right. It marks the headings as pending, so the next line printed puts out the column headings
// first.
void EstimateWorksheet::pageHeader(ReportEngine &report)
{
    const double w = report.printableWidth();
    report.setFontName(QStringLiteral("Times New Roman"));
    // 6% of the width on the portrait work sheet, 4% on the landscape sheet.
    report.setFontSize(points(w, work() ? 0.06 : 0.04));
    report.clearTabs();
    report.addTab(0.33 * w, TextAlign::Left, boxMargin, BoxLines(BoxLine::Left) | BoxLine::Top | BoxLine::Bottom, 2);
    report.addTab(0.67 * w, TextAlign::Right, boxMargin, BoxLines(BoxLine::Right) | BoxLine::Top | BoxLine::Bottom, 2);
    report.println(QLatin1Char('\t') + m_customerName + QLatin1Char('\t') + m_projectDescription);
    m_headingsPending = true;
    // A group that goes on from the previous page gets its header again.
    if (report.pageNumber() > 1 && m_group) {
        // With locations on, the location header is repeated before the group header. Both get
        // repeated = true, so they carry " (vervolg)" and no leading blank line, and groupHeader()
        // prints the headings itself.
        report.newLine();
        if (m_sheet.locations && m_location)
            locationHeader(report, true);
        groupHeader(report, true);
    }
}

// Prints the first page's customer block: name, address and place beside phone, mobile and either
// a blank Werknemer field (work sheet) or the fax number. Then comes the project number and
// description, and the landscape sheet adds whether the amounts include surcharges.
void EstimateWorksheet::reportHeader(ReportEngine &report)
{
    const double w = report.printableWidth();
    report.setFontName(QStringLiteral("Times New Roman"));
    report.setFontSize(points(w, work() ? 0.06 : 0.035));
    report.clearTabs();
    // Both sets of three columns take the whole width: 0.65 + 0.15 + 0.20 and 0.85 + 0.06 + 0.09.
    if (work()) {
        report.addTab(0.65 * w, TextAlign::Left);
        report.addTab(0.15 * w, TextAlign::Left);
        report.addTab(0.20 * w, TextAlign::Right);
    } else {
        report.addTab(0.85 * w, TextAlign::Left);
        report.addTab(0.06 * w, TextAlign::Left);
        report.addTab(0.09 * w, TextAlign::Right);
    }
    report.println(QLatin1Char('\t') + m_customerName + QStringLiteral("\tTelefoon:\t") + m_phone);
    report.println(QLatin1Char('\t') + m_customerAddress + QStringLiteral("\tMobiel:\t") + m_mobile);
    if (work())
        report.println(QLatin1Char('\t') + m_customerPlace + QStringLiteral("\tWerknemer:\t_______________"));
    else
        report.println(QLatin1Char('\t') + m_customerPlace + QStringLiteral("\tFax:\t") + m_fax);
    const QString projectText = QStringLiteral("Project: ") + m_projectNumber + QLatin1Char(' ') + m_projectDescription;
    report.clearTabs();
    if (work()) {
        report.addTab(w, TextAlign::Left);
        report.println(QLatin1Char('\t') + projectText);
    } else {
        report.addTab(0.85 * w, TextAlign::Left);
        report.addTab(0.15 * w, TextAlign::Right);
        report.println(QLatin1Char('\t') + projectText + QLatin1Char('\t')
                       + (m_options.amount(AmountItem::InclusiefOpslagen) ? QStringLiteral("Inclusief opslagen")
                                                                           : QStringLiteral("Exclusief opslagen")));
    }
}

void EstimateWorksheet::lineFont(ReportEngine &report) const
{
    // The work sheet's lines a size smaller than its headers, so the blank columns hold their
    // rules.
    report.setFontName(QStringLiteral("Times New Roman"));
    report.setFontSize(points(report.printableWidth(), work() ? 0.05 : 0.035));
    // Bold and underline are cleared so lines print plain, whatever the previous printer left set.
    report.setBold(false);
    report.setUnderline(false);
}

// Sets the line grid. On the work sheet seven columns (Aantal, Eh, Omschrijving, Uren, Datum,
// Gewerkte tijd, Opmerkingen) fill the width: 0.075+0.031+0.344+0.07+0.14+0.14+0.2 = 1. The
// description cell has only a left rule, and the next cell's sides close it.
void EstimateWorksheet::columnStops(ReportEngine &report) const
{
    const double w = report.printableWidth();
    report.clearTabs();
    if (work()) {
        report.addTab(0.075 * w, TextAlign::Right, cellMargin, sides);
        report.addTab(0.031 * w, TextAlign::Centre, cellMargin, sides);
        report.addTab(0.344 * w, TextAlign::Left, cellMargin, BoxLine::Left);
        report.addTab(0.07 * w, TextAlign::Right, cellMargin, sides);
        report.addTab(0.14 * w, TextAlign::Right, cellMargin, sides);
        report.addTab(0.14 * w, TextAlign::Right, cellMargin, sides);
        report.addTab(0.2 * w, TextAlign::Right, cellMargin, sides);
        return;
    }
    // The landscape grid has 16 columns that also sum to 1: Aantal, Eh, Omschrijving, a 0.02 mark
    // column that closes the description box, and Norm. Then come five 0.05 columns (four unit
    // prices and Uren), five 0.07 columns (Arbeid, Materiaal, Materieel, Derden, Stelpost) and
    // 0.075 for Totaal. groupHeader() and subtotalStops() line up on these boundaries.
    report.addTab(0.046 * w, TextAlign::Right, cellMargin, sides);
    report.addTab(0.03 * w, TextAlign::Centre, cellMargin, sides);
    report.addTab(0.189 * w, TextAlign::Left, cellMargin, BoxLine::Left);
    report.addTab(0.02 * w, TextAlign::Right, cellMargin, BoxLine::Right);
    report.addTab(0.04 * w, TextAlign::Right, cellMargin, sides);
    for (int i = 0; i < 5; ++i)
        report.addTab(0.05 * w, TextAlign::Right, cellMargin, sides);
    for (int i = 0; i < 5; ++i)
        report.addTab(0.07 * w, TextAlign::Right, cellMargin, sides);
    report.addTab(0.075 * w, TextAlign::Right, cellMargin, sides);
}

// Prints a blank line first unless it directly follows the page header (headings still pending) or
// is a repeat. It then prints the location name in bold across the full width, boxed on the left,
// right and top.
void EstimateWorksheet::locationHeader(ReportEngine &report, bool repeated)
{
    if (!m_headingsPending && !repeated)
        report.newLine();
    const double w = report.printableWidth();
    report.setFontName(QStringLiteral("Times New Roman"));
    report.setFontSize(points(w, work() ? 0.06 : 0.035));
    report.clearTabs();
    report.addTab(w, TextAlign::Centre, boxMargin, BoxLines(BoxLine::Left) | BoxLine::Right | BoxLine::Top, 5);
    report.setBold(true);
    report.println(QLatin1Char('\t') + m_location->name + (repeated ? QStringLiteral(" (vervolg)") : QString()));
    report.setBold(false);
}

void EstimateWorksheet::groupHeader(ReportEngine &report, bool repeated)
{
    if (!m_headingsPending && !repeated)
        report.newLine();
    const double w = report.printableWidth();
    report.setFontName(QStringLiteral("Arial"));
    report.setFontSize(points(w, work() ? 0.06 : 0.036));
    report.clearTabs();
    // With locations the group prints by name only; otherwise it prints number, two spaces and
    // name, e.g. number 3 and name Name give "3  Name". A repeat adds " (vervolg)".
    const QString name = (m_sheet.locations ? m_group->name : QString::number(m_group->number) + QStringLiteral("  ") + m_group->name)
                         + (repeated ? QStringLiteral(" (vervolg)") : QString());
    if (work()) {
        report.addTab(w, TextAlign::Left, boxMargin, report::allBoxLines, 2);
        report.println(QLatin1Char('\t') + name);
    } else {
        // The four boxes match the line grid. 0.285 covers Aantal to the mark column, 0.24 covers
        // Norm and the four unit prices (Per eenheid), 0.33 covers Uren plus four category amounts
        // (Totaal), and 0.145 covers Stelpost and Totaal.
        report.addTab(0.285 * w, TextAlign::Left, boxMargin, report::allBoxLines, 2);
        report.addTab(0.24 * w, TextAlign::Centre, boxMargin, report::allBoxLines, 2);
        report.addTab(0.33 * w, TextAlign::Centre, boxMargin, report::allBoxLines, 2);
        report.addTab(0.145 * w, TextAlign::Right, boxMargin, report::allBoxLines, 2);
        report.println(QLatin1Char('\t') + name + QStringLiteral("\tPer eenheid\tTotaal\t"));
    }
    // Switches back to the line font and grid for the lines that follow. A repeat runs inside the
    // page header and also prints the headings there, which clears the pending flag so printLine()
    // does not print them a second time.
    lineFont(report);
    columnStops(report);
    if (repeated)
        headings(report);
}

void EstimateWorksheet::headings(ReportEngine &report)
{
    report.setUnderline(true);
    report.setCentreCells(true);
    // The landscape captions leave the mark column's cell empty.
    report.println(work() ? QStringLiteral("\tAantal\tEh\tOmschrijving\tUren\tDatum\tGewerkte tijd\tOpmerkingen")
                          : QStringLiteral("\tAantal\tEh\tOmschrijving\t\tNorm\tArbeid\tMateriaal\tMaterieel\tDerden\tUren\tArbeid"
                                           "\tMateriaal\tMaterieel\tDerden\tStelpost\tTotaal"));
    report.setCentreCells(false);
    report.setUnderline(false);
    m_headingsPending = false;
}

void EstimateWorksheet::document(ReportEngine &report)
{
    // Cleared first, so a page header that fires before the first group repeats nothing.
    m_location = nullptr;
    m_group = nullptr;
    for (const EstimateSheet::Location &location : m_sheet.locationList) {
        m_location = &location;
        if (m_sheet.locations)
            locationHeader(report, false);
        for (const EstimateSheet::Group &group : location.groups) {
            m_group = &group;
            groupHeader(report, false);
            for (const EstimateSheet::Line &line : group.lines)
                printLine(report, line);
            // Group subtotals print only on the landscape sheet, when chosen and when the group's
            // total is non-zero. m_group is cleared afterwards, so a page break between groups
            // repeats no finished group.
            if (!work() && m_options.amount(AmountItem::Groeptotalen) && group.totals.Totaal != 0)
                subtotal(report, QStringLiteral("Subtotaal"), group.totals);
            m_group = nullptr;
        }
        if (!work() && m_sheet.locations && m_options.amount(AmountItem::Locatietotalen) && location.totals.Totaal != 0)
            subtotal(report, QStringLiteral("Subtotaal"), location.totals);
    }
    // Nothing is open during the totals, so a page break there prints only the page band.
    m_location = nullptr;
    totals(report);
}

void EstimateWorksheet::printLine(ReportEngine &report, const EstimateSheet::Line &line)
{
    // The first line after a page header prints the headings in the line grid.
    if (m_headingsPending) {
        lineFont(report);
        columnStops(report);
        headings(report);
    }
    const double w = report.printableWidth();
    const double left = report.leftMargin();
    // Builds the mark column's text: "*" for a line with details, "#" for one with measurements,
    // and "*#" for both.
    const QString marks = QString(line.hasDetails ? QStringLiteral("*") : QString()) + (line.hasMeasurements ? QStringLiteral("#") : QString());
    // The description is laid out first, inside the description column with a small inset, so its
    // lines are known before anything of the row prints.
    report::TextFlow flow = report.layoutText(report::RichTextBuffer::fromPlainText(line.description),
                                              left + (work() ? 0.111 : 0.081) * w, left + (work() ? 0.455 : 0.26) * w);
    // The page breaks here only when not even one line is left.
    if (report.linesLeft() == 0)
        report.newPage();
    report.print(QLatin1Char('\t') + FloatToStrSAA(FloatFormat::Number, 15, 3, line.quantity) + QLatin1Char('\t') + line.unit);
    // After the flowed description, the line top moves back one line height, so the amounts print
    // on the description's last line rather than below it.
    if (flow.lineCount() > 0) {
        report.printText(flow);
        report.setLineTop(report.lineTop() - report.lineHeight());
    }
    // The amounts start in the column after the description.
    QString cells = QStringLiteral("\t\t\t\t");
    if (work()) {
        // On the work sheet the hours are adjusted, e.g. 8 hours at +25 give 10 and at -10 give
        // 7.2. Next comes a date field pre-filled up to the print year, then two blank fields.
        cells += amount(workHours(line.totals.Uren, m_options.hoursPercent)) + QStringLiteral("\t____/____/")
                 + QString::number(m_options.date.year()) + QStringLiteral("\t_____________________\t_________________________");
    } else {
        const RegelInvoer &in = line.input;
        const RegelTotalen &t = line.totals;
        // On the landscape sheet the four tabs reach the mark column. Norm is blank when zero and
        // otherwise has three decimals. Eleven amounts then fill the remaining columns: four unit
        // prices from the input, the hours, five category totals and the line total.
        cells = QStringLiteral("\t\t\t\t") + marks + QLatin1Char('\t') + (line.norm != 0 ? fixed(line.norm, 3) : QString());
        for (double value : {in.Loon, in.Materiaal, in.Materieel, in.Derden, t.Uren, t.Loon, t.Materiaal, t.Materieel, t.Derden,
                             t.Stelpost, t.Totaal})
            cells += QLatin1Char('\t') + amount(value);
    }
    report.println(cells);
}

// Builds the subtotal grid. A 0.525 label cell without rules ends where the hours column begins
// (0.325 + 4 × 0.05). Boxed cells follow for hours, the five category columns and the total, so
// the amounts stand under the line amounts.
void EstimateWorksheet::subtotalStops(ReportEngine &report) const
{
    const double w = report.printableWidth();
    report.clearTabs();
    report.addTab(0.525 * w, TextAlign::Right, cellMargin);
    report.addTab(0.05 * w, TextAlign::Right, cellMargin, report::allBoxLines);
    for (int i = 0; i < 5; ++i)
        report.addTab(0.07 * w, TextAlign::Right, cellMargin, report::allBoxLines);
    report.addTab(0.075 * w, TextAlign::Right, cellMargin, report::allBoxLines);
}

// Prints the label and seven amounts in the subtotal grid, then restores the line grid, since more
// lines may follow.
void EstimateWorksheet::subtotal(ReportEngine &report, const QString &label, const RegelTotalen &t)
{
    lineFont(report);
    subtotalStops(report);
    QString cells = QLatin1Char('\t') + label;
    for (double value : {t.Uren, t.Loon, t.Materiaal, t.Materieel, t.Derden, t.Stelpost, t.Totaal})
        cells += QLatin1Char('\t') + amount(value);
    report.println(cells);
    columnStops(report);
}

void EstimateWorksheet::totals(ReportEngine &report)
{
    lineFont(report);
    const double w = report.printableWidth();
    // The work sheet ends with only the adjusted total hours, in the hours column (starting at
    // 0.45, after quantity, unit and description) under a top rule.
    if (work()) {
        report.clearTabs();
        report.addTab(0.45 * w, TextAlign::Right, cellMargin);
        report.addTab(0.07 * w, TextAlign::Right, cellMargin, BoxLine::Top);
        report.println(QStringLiteral("\tTotaal uren\t") + amount(workHours(m_sheet.estimate.Uren, m_options.hoursPercent)));
        return;
    }
    const bool excl = m_options.vat == VatChoice::Exclusief;
    if (m_options.amount(AmountItem::Begrotingstotaal) && m_sheet.estimate.Totaal != 0) {
        // With VAT excluded, the total, the VAT rows and four more lines must fit together;
        // otherwise the block starts on a fresh page.
        if (excl && report.linesLeft() < int(m_sheet.vatRows.size()) + 4)
            report.newPage();
        QString label;
        switch (m_options.vat) {
        case VatChoice::Inclusief: label = vatLabel(QStringLiteral("Totaal incl. %s")); break;
        case VatChoice::Exclusief: label = vatLabel(QStringLiteral("Totaal excl. %s")); break;
        case VatChoice::Verlegd: label = vatLabel(QStringLiteral("Totaal (%s verlegd)")); break;
        case VatChoice::Geen: label = QStringLiteral("Totaal"); break;
        }
        subtotal(report, label, m_sheet.estimate);
    }
    // With InclusiefOpslagen, only VAT excluded adds the VAT rows and the total including VAT;
    // otherwise the surcharge breakdown follows.
    if (m_options.amount(AmountItem::InclusiefOpslagen)) {
        if (!excl)
            return;
        report.clearTabs();
        // The label cell ends at 0.52 and the amount lands in the last 0.075 column, starting at
        // 0.925 under the line grid's Totaal column.
        report.addTab(0.52 * w, TextAlign::Right, cellMargin);
        report.addTab(0.005 * w, TextAlign::Right, cellMargin);
        report.addTab(0.4 * w, TextAlign::Right, cellMargin);
        report.addTab(0.075 * w, TextAlign::Right, cellMargin);
        const QString word = vatLabel(QStringLiteral("%s"));
        for (const InvoiceRules::VatRow &row : m_sheet.vatRows)
            report.println(QLatin1Char('\t') + word + QLatin1Char(' ') + fixed(row.percentage, 1) + QStringLiteral(" %\t\t\t") + amount(row.vat));
        PrintOperations::OnderStreep(report, QStringLiteral("\t\t\t"));
        report.setBold(true);
        report.println(QLatin1Char('\t') + vatLabel(QStringLiteral("Totaal incl. %s")) + QStringLiteral("\t\t\t")
                       + amount(m_sheet.grandTotal()));
        report.setBold(false);
        PrintOperations::DubbelStreep(report, QStringLiteral("\t\t\t"));
        return;
    }
    surchargeBreakdown(report);
}

void EstimateWorksheet::surchargeBreakdown(ReportEngine &report)
{
    const OpslagSpecificatie &s = m_sheet.surchargeBreakdown;
    const Surcharges surcharges = m_module.projectSurcharges();
    const bool excl = m_options.vat == VatChoice::Exclusief;
    // Counts the lines the block needs so it stays on one page. This is the VAT rows, four fixed
    // lines, and 3 more with VAT excluded (1 otherwise). Add one per non-zero category surcharge
    // and two per non-zero Car, AlgemeneKosten, RisicoWinst or Stelposten. E.g. two VAT rows, VAT
    // excluded, labour and material surcharges, Car and AlgemeneKosten need 2+4+3+2+4 = 15.
    int needed = int(m_sheet.vatRows.size()) + 4 + (excl ? 3 : 1);
    for (double value : {s.LoonOpslag, s.MateriaalOpslag, s.MaterieelOpslag, s.DerdenOpslag})
        needed += value != 0 ? 1 : 0;
    for (double value : {s.Car, s.AlgemeneKosten, s.RisicoWinst, s.Stelposten})
        needed += value != 0 ? 2 : 0;
    lineFont(report);
    if (report.linesLeft() < needed)
        report.newPage();
    report.clearTabs();
    // These tabs are fixed widths, not fractions of the printable width; line() fills label,
    // percentage, an empty cell and the amount.
    report.addTab(40, TextAlign::Left, 4);
    report.addTab(16, TextAlign::Right, 4);  // wide enough for a percentage with its sign
    report.addTab(5, TextAlign::Right, 4);
    report.addTab(25, TextAlign::Right, 4);
    report.addTab(80, TextAlign::Left, 20);
    const auto line = [&report](const QString &label, const QString &percentage, double value) {
        report.println(QLatin1Char('\t') + label + QLatin1Char('\t') + percentage + QStringLiteral("\t\t") + amount(value));
    };
    const QString rulePrefix = QStringLiteral("\t\t\t");
    report.newLine();
    const double provisionalHours = m_sheet.provisional.Uren;
    // Labour shows the estimate's hours less the provisional hours, e.g. 120 hours with 8
    // provisional are stated as 112.
    line(QStringLiteral("Arbeid (") + amount(m_sheet.estimate.Uren - provisionalHours) + QStringLiteral(" uur)"), QString(), s.LoonBasis);
    // Each base line always prints; its surcharge line prints only when non-zero, with the
    // project's percentage.
    if (s.LoonOpslag != 0)
        line(QStringLiteral("Verlet & Reiskost"), percent(surcharges.Lonen), s.LoonOpslag);
    line(QStringLiteral("Materiaal"), QString(), s.MateriaalBasis);
    if (s.MateriaalOpslag != 0)
        line(QStringLiteral("Opslag materiaal"), percent(surcharges.Materiaal), s.MateriaalOpslag);
    line(QStringLiteral("Materieel"), QString(), s.MaterieelBasis);
    if (s.MaterieelOpslag != 0)
        line(QStringLiteral("Opslag materieel"), percent(surcharges.Materieel), s.MaterieelOpslag);
    line(QStringLiteral("Derden"), QString(), s.DerdenBasis);
    if (s.DerdenOpslag != 0)
        line(QStringLiteral("Opslag derden"), percent(surcharges.Derden), s.DerdenOpslag);
    report.newLine();
    // The subtotals form a chain: Car is shown after Subtotaal, AlgemeneKosten after NaCar, and
    // RisicoWinst and Stelposten after NaAlgemeneKosten. Each subtotal prints under a rule, and
    // only when the step after it is non-zero.
    if (s.Car != 0) {
        PrintOperations::OnderStreep(report, rulePrefix);
        line(QStringLiteral("Subtotaal"), QString(), s.Subtotaal);
        line(QStringLiteral("Car verzekering"), percent(surcharges.Car), s.Car);
    }
    if (s.AlgemeneKosten != 0) {
        PrintOperations::OnderStreep(report, rulePrefix);
        line(QStringLiteral("Subtotaal"), QString(), s.NaCar);
        line(QStringLiteral("Algemene kosten"), percent(surcharges.AlgemeneKosten), s.AlgemeneKosten);
    }
    if (s.RisicoWinst != 0 || s.Stelposten != 0) {
        PrintOperations::OnderStreep(report, rulePrefix);
        line(QStringLiteral("Subtotaal"), QString(), s.NaAlgemeneKosten);
    }
    if (s.RisicoWinst != 0)
        line(QStringLiteral("Risico & Winst"), percent(surcharges.RisicoWinst), s.RisicoWinst);
    if (s.Stelposten != 0)
        line(QStringLiteral("Stelposten"), QString(), s.Stelposten);
    PrintOperations::OnderStreep(report, rulePrefix);
    // The grand total is rounded once. With VAT excluded it prints as Subtotaal, followed by the
    // VAT rows, and the total including VAT is rounded again after adding the VAT total.
    const double grand = Money::round(s.Eindtotaal);
    report.setBold(true);
    switch (m_options.vat) {
    case VatChoice::Inclusief:
        line(vatLabel(QStringLiteral("Totaal incl. %s")), QString(), grand);
        break;
    case VatChoice::Exclusief: {
        line(QStringLiteral("Subtotaal"), QString(), grand);
        report.setBold(false);
        const QString word = vatLabel(QStringLiteral("%s"));
        for (const InvoiceRules::VatRow &row : m_sheet.vatRows)
            line(word + QLatin1Char(' ') + fixed(row.percentage, 1) + QStringLiteral(" %"), QString(), row.vat);
        PrintOperations::OnderStreep(report, rulePrefix);
        report.setBold(true);
        line(vatLabel(QStringLiteral("Totaal incl. %s")), QString(), Money::round(grand + m_sheet.vatTotal()));
        break;
    }
    case VatChoice::Verlegd:
        line(vatLabel(QStringLiteral("Totaal (%s verlegd)")), QString(), grand);
        break;
    case VatChoice::Geen:
        line(QStringLiteral("Totaal"), QString(), grand);
        break;
    }
    report.setBold(false);
    PrintOperations::DubbelStreep(report, rulePrefix);
}
