/*
 * Prints the body of a quote or invoice from an EstimateSheet in one of three forms. Full prints
 * wrapped descriptions with amounts, Short prints group and location totals only, and PriceList
 * prints unit prices with no totals block. The constructor fixes the column fractions m_d and m_u
 * and the description band m_textLeft..m_textRight, which setLineStops(), the headers, and the
 * line and subtotal printers all share. print() walks locations, groups and lines, adding each
 * line total to the layout's transport. totalsBlock() then prints the totals and VAT and sets
 * m_runningTotal, which paymentLines() reads for invoices with a wage component.
 */
#include "estimating/print/QuoteDocument.h"

#include "core/FloatToStrSAA.h"
#include "core/Money.h"
#include "documents/layout/BodyFont.h"
#include "documents/layout/DocumentLayout.h"
#include "documents/layout/PrintOperations.h"
#include "documents/layout/TransportAmount.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/FontMeasurer.h"

using layout::PrintOperations;
using layout::TransportAmount;
using report::ReportEngine;
using report::TextAlign;

namespace {

const QString currency = QStringLiteral("€");

QString amount(double value) { return TransportAmount::amountText(value); }

} // namespace

QuoteDocument::QuoteDocument(const EstimateSheet &sheet, const EstimatePrintOptions &options, const Settings &settings,
                             layout::DocumentLayout &layout, report::RichTextBuffer closingText)
    : m_sheet(sheet), m_options(options), m_settings(settings), m_layout(layout), m_closingText(std::move(closingText)),
      m_form(options.quoteForm())
{
    // The description column is 0.60 of the width with quantities and 0.75 without, and 0.10 wider
    // when unit prices or line totals are off. The unit price column is 0.12 only when both print.
    // E.g. with quantities and line totals only, m_d = 0.70 and m_u = 0.02.
    const bool both = m_options.amount(AmountItem::Stuksprijzen) && m_options.amount(AmountItem::Regeltotalen);
    m_d = withQuantities() ? 0.60 : 0.75;
    if (!m_options.amount(AmountItem::Stuksprijzen) || !m_options.amount(AmountItem::Regeltotalen))
        m_d += 0.10;
    m_u = both ? 0.12 : 0.02;
    // Sets the band the wrapped descriptions fill. For the price list it is the first 0.82 of the
    // width. Otherwise it is the description column, which starts at 0.15, after the quantity
    // (0.10) and unit (0.05) columns.
    if (m_form == QuoteForm::PriceList) {
        m_textLeft = 0;
        m_textRight = 0.82;
    } else {
        m_textLeft = withQuantities() ? 0.15 : 0;
        m_textRight = withQuantities() ? 0.15 + m_d : m_d;
    }
}

QString QuoteDocument::vatLabel(const QString &pattern) const { return PrintOperations::GetBTWInfo(m_settings.countryCode, pattern); }

// Restores bold to the body font's own setting after a bold header or total.
void QuoteDocument::applyBodyBold(ReportEngine &report) const
{
    report.setBold(m_layout.bodyFont().bold);
}

void QuoteDocument::setLineStops(ReportEngine &report)
{
    const double w = report.printableWidth();
    report.clearTabs();
    if (m_form == QuoteForm::PriceList) {
        report.addTab(0.82 * w, TextAlign::Left);
        report.addTab(0.05 * w, TextAlign::Right);
        report.addTab(0.13 * w, TextAlign::Right);
        return;
    }
    // Quantity and unit columns exist only with quantities. The trailing 0.01 column takes the "*"
    // of a provisional line.
    if (withQuantities()) {
        report.addTab(0.10 * w, TextAlign::Right);
        report.addTab(0.05 * w, TextAlign::Left, 5);
    }
    report.addTab(m_d * w, TextAlign::Left);
    report.addTab(m_u * w, TextAlign::Right);
    report.addTab(0.13 * w, TextAlign::Right);
    report.addTab(0.01 * w, TextAlign::Right);
}

void QuoteDocument::groupHeader(ReportEngine &report, const QString &name, bool location)
{
    m_layout.applyBodyFont(report);
    // A header never stands alone at the foot of a page.
    if (report.linesLeft() < (location ? 4 : 3))
        report.newPage();
    setLineStops(report);
    report.setBold(true);
    if (location) {
        // Centred in the description column.
        const double w = report.printableWidth();
        // E.g. width 600 with quantities and m_d 0.60 gives left margin + 90 and width 360, so the
        // name is centred at margin + 270.
        const double left = report.leftMargin() + (withQuantities() ? 0.15 * w : 0);
        const double width = (m_form == QuoteForm::PriceList ? 0.82 : m_d) * w;
        report.printAt(left + width / 2, name, TextAlign::Centre);
        report.newLine();
    } else {
        report.print(m_form == QuoteForm::PriceList ? QStringLiteral("\t") : descriptionTabs());
        report.print(name);
        // The short form keeps the line open, so groupSubtotal() prints the group total on the
        // header's line.
        if (m_form != QuoteForm::Short)
            report.newLine();
    }
    applyBodyBold(report);
}

void QuoteDocument::print(ReportEngine &report)
{
    // Clears the running totals and tells the transport no totals are printed yet; totalsBlock()
    // sets that flag once it is reached.
    m_runningTotal = 0;
    m_printedLines = 0;
    // Only the full form prints line totals to carry; the price list and the short quote do not.
    m_layout.transport().setPrintsLineTotals(m_options.amount(AmountItem::Regeltotalen) && m_form == QuoteForm::Full);
    m_layout.transport().setTotalsPrinted(false);
    m_layout.applyBodyFont(report);
    for (const EstimateSheet::Location &location : m_sheet.locationList) {
        if (m_sheet.locations)
            groupHeader(report, location.name, true);
        for (const EstimateSheet::Group &group : location.groups) {
            // Kept so printLine() can repeat the group header after a page break inside the group.
            m_groupName = group.name;
            groupHeader(report, group.name, false);
            for (const EstimateSheet::Line &line : group.lines)
                printLine(report, line);
            groupSubtotal(report, group);
        }
        if (m_sheet.locations)
            locationSubtotal(report, location);
    }
    // The price list has no totals block, so it prints neither the closing text nor payment lines.
    if (m_form != QuoteForm::PriceList)
        totalsBlock(report);
}

namespace {

// A description is plain text: broken at blanks (a word wider than the column at its last
// character that fits) into lines of the description column.
QStringList wrapText(const report::FontMeasurer &measurer, const report::ReportFont &font, const QString &text, double width)
{
    QStringList lines;
    // Each newline starts a paragraph. Carriage returns are removed, and runs of blanks collapse
    // because empty words are skipped.
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        paragraph.remove(QLatin1Char('\r'));
        QString current;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (measurer.width(font, candidate) <= width) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty())
                lines << current;
            // A word too wide for the column is cut into pieces that fit, each at least one
            // character, so the loop always ends. E.g. with room for four characters, "ab
            // abcdefghij" gives "ab", "abcd", "efgh", and "ij" carries on as the current line.
            current = word;
            while (measurer.width(font, current) > width) {
                QString part = measurer.fit(font, current, width);
                if (part.isEmpty())
                    part = current.left(1);
                lines << part;
                current = current.mid(part.size());
            }
        }
        // An empty paragraph still adds an empty line, which keeps blank lines between paragraphs.
        lines << current;
    }
    // Trailing empty lines are dropped, but one line always remains, so an all-blank text gives
    // one empty line.
    while (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

const QStringList &QuoteDocument::descriptionLines(const ReportEngine &report, const EstimateSheet::Line &line)
{
    // Wraps once per werkId to the band's width in the current font; later calls for the same
    // werkId return the stored lines without measuring again.
    auto found = m_wrapped.find(line.werkId);
    if (found == m_wrapped.end())
        found = m_wrapped
                    .emplace(line.werkId, wrapText(report.measurer(), report.font(), line.description,
                                                   (m_textRight - m_textLeft) * report.printableWidth()))
                    .first;
    return found->second;
}

void QuoteDocument::printLine(ReportEngine &report, const EstimateSheet::Line &line)
{
    // The short form prints no lines and, returning here, adds nothing to the transport.
    if (m_form == QuoteForm::Short)
        return;
    const double total = line.totals.Totaal;
    // An empty description takes one blank line, but its total is still added below.
    if (line.description.isEmpty()) {
        report.newLine();
    } else {
        const QStringList &lines = descriptionLines(report, line);
        const double textLeft = report.leftMargin() + m_textLeft * report.printableWidth();
        // Without "Afbreken" the page break comes before the line, never inside it.
        if (report.linesLeft() == 0 || (!m_options.afbreken && report.linesLeft() < lines.size())) {
            report.newPage();
            // After any page break the group header is repeated, using the name print() stored.
            groupHeader(report, m_groupName, false);
        }
        // The quantity and unit on the first line, the amounts on the last.
        QString firstCells;
        if (withQuantities())
            firstCells = QLatin1Char('\t') + FloatToStrSAA(FloatFormat::Number, 15, m_settings.decimals, line.quantity)
                         + QLatin1Char('\t') + line.unit;
        QString amountCells;
        if (m_form == QuoteForm::PriceList) {
            // For the price list this is the unit and unit price; the price is blank for a zero
            // quantity.
            amountCells = QStringLiteral("\t\t") + line.unit + QLatin1Char('\t') + (line.quantity != 0 ? amount(line.unitPrice()) : QString());
        } else {
            amountCells = descriptionTabs() + QLatin1Char('\t');
            const bool both = m_options.amount(AmountItem::Stuksprijzen) && m_options.amount(AmountItem::Regeltotalen);
            // The unit price prints only with quantities, with both unit prices and line totals
            // on, and for a non-zero quantity. The "*" for provisional lines is left out on
            // invoices.
            if (line.quantity != 0 && withQuantities() && both)
                amountCells += amount(line.unitPrice());
            amountCells += QLatin1Char('\t');
            if (m_options.amount(AmountItem::Regeltotalen))
                amountCells += amount(total);
            if (line.provisional && !m_options.isInvoice())
                amountCells += QStringLiteral("\t*");
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0 && report.linesLeft() == 0) {
                report.newPage();
                groupHeader(report, m_groupName, false);
            }
            const bool last = i == lines.size() - 1;
            // A one-line description with quantities prints both cell sets on one line. mid(2)
            // drops the first two characters of amountCells because firstCells has already tabbed
            // past the quantity and unit columns.
            if (i == 0 && last && !firstCells.isEmpty())
                report.print(firstCells + amountCells.mid(2));
            else if (i == 0 && !firstCells.isEmpty())
                report.print(firstCells);
            else if (last)
                report.print(amountCells);
            // The text itself goes at the band's left edge, independent of the tab position.
            report.printAt(textLeft, lines[i]);
            report.newLine();
        }
    }
    // The total counts for the transport even when it is not printed.
    m_layout.transport().add(total);
    m_printedLines += total;
}

void QuoteDocument::subtotalLine(ReportEngine &report, const QString &label, double value)
{
    const double w = report.printableWidth();
    const double descriptionRight = report.leftMargin() + m_textRight * w;
    // The amount goes in the total column, and the label is right-aligned against the description
    // band's right edge.
    report.print(amountTabs() + amount(value));
    report.printAt(descriptionRight, label, TextAlign::Right);
    report.newLine();
}

void QuoteDocument::groupSubtotal(ReportEngine &report, const EstimateSheet::Group &group)
{
    if (m_form == QuoteForm::PriceList)
        return;
    const double total = group.totals.Totaal;
    const bool regeltotalen = m_options.amount(AmountItem::Regeltotalen);
    // In the full form with line totals, a group of at most one line gets only a blank line and no
    // subtotal, since its line already shows the amount.
    if (m_form == QuoteForm::Full && regeltotalen && group.lines.size() <= 1) {
        report.newLine();
        return;
    }
    if (m_form == QuoteForm::Short) {
        // On the header's line, in the amount column.
        report.println(QStringLiteral("\t\t") + amount(total));
        return;
    }
    // The subtotal prints only when chosen and non-zero. When line totals were printed above, it
    // sits under a rule over the amount columns (four tabs with quantities, two without).
    if (m_options.amount(AmountItem::Groeptotalen) && total != 0) {
        if (regeltotalen)
            PrintOperations::OnderStreep(report, withQuantities() ? QStringLiteral("\t\t\t\t") : QStringLiteral("\t\t"));
        subtotalLine(report, QStringLiteral("Subtotaal"), total);
        applyBodyBold(report);
        report.newLine();
        return;
    }
    report.newLine();
}

void QuoteDocument::locationSubtotal(ReportEngine &report, const EstimateSheet::Location &location)
{
    if (m_form == QuoteForm::PriceList || !m_options.amount(AmountItem::Locatietotalen) || location.totals.Totaal == 0)
        return;
    setLineStops(report);
    // The rule prints only in the full form, when line or group totals stand above it.
    if (m_form == QuoteForm::Full
        && (m_options.amount(AmountItem::Regeltotalen) || m_options.amount(AmountItem::Groeptotalen)))
        PrintOperations::OnderStreep(report, withQuantities() ? QStringLiteral("\t\t\t\t") : QStringLiteral("\t\t"));
    subtotalLine(report, QStringLiteral("Subtotaal"), location.totals.Totaal);
    report.newLine();
}

void QuoteDocument::totalsBlock(ReportEngine &report)
{
    const VatChoice vat = m_options.vat;
    const bool excl = vat == VatChoice::Exclusief;
    const bool invoice = m_options.isInvoice();
    const bool credit = invoice && m_settings.kredietbep;
    const double estimate = m_sheet.estimate.Totaal;
    const double gLoon = Money::round(m_sheet.estimate.GLoon);

    // The running total is needed for the payment lines whether or not the total prints.
    m_runningTotal = estimate;
    // E.g. an estimate of 1000.00 with 210.00 VAT gives 1210.00 when VAT is excluded; otherwise
    // the running total is the estimate itself.
    if (excl)
        m_runningTotal = Money::round(estimate + m_sheet.vatTotal());

    // Counts the lines the block needs: 3, plus the VAT rows when VAT is excluded, 4 when there is
    // a wage component, and 2 for a credit restriction. E.g. 3 + 2 + 4 + 2 = 11.
    int needed = 3;
    if (excl)
        needed += int(m_sheet.vatRows.size());
    if (gLoon != 0)
        needed += 4;
    if (credit)
        needed += 2;
    m_layout.applyBodyFont(report);
    if (report.linesLeft() < needed)
        report.newPage();
    const double w = report.printableWidth();
    report.clearTabs();
    // The label goes in the second column, starting at 0.45, and the amount in the last 0.13.
    report.addTab(0.45 * w, TextAlign::Left);
    report.addTab(0.30 * w, TextAlign::Left);
    report.addTab(0.12 * w, TextAlign::Right);
    report.addTab(0.13 * w, TextAlign::Right);
    const QString rulePrefix = QStringLiteral("\t\t\t");
    const auto row = [&](const QString &label, double value, bool bold) {
        report.setBold(bold);
        report.println(QStringLiteral("\t\t") + label + QStringLiteral("\t\t") + amount(value));
        applyBodyBold(report);
    };

    if (m_options.amount(AmountItem::Begrotingstotaal)) {
        report.newLine();
        PrintOperations::OnderStreep(report, rulePrefix);
        QString label;
        switch (vat) {
        case VatChoice::Inclusief: label = vatLabel(QStringLiteral("Totaal incl. %s")); break;
        case VatChoice::Exclusief: label = vatLabel(QStringLiteral("Totaal excl. %s")); break;
        case VatChoice::Verlegd: label = vatLabel(QStringLiteral("Totaal (%s verlegd)")); break;
        case VatChoice::Geen: label = QStringLiteral("Totaal"); break;
        }
        const bool styleBold = m_layout.bodyFont().bold;
        // The first total is bold unless VAT is excluded or a credit restriction applies; in those
        // cases it follows the body font's bold setting.
        row(label, estimate, (excl || credit) ? styleBold : true);
        if (excl) {
            const QString word = vatLabel(QStringLiteral("%s"));
            for (const InvoiceRules::VatRow &vatRow : m_sheet.vatRows) {
                // Each VAT row shows the rate with one decimal, the tax name and the amount it is
                // charged on, then the VAT itself.
                row(FloatToStrSAA(FloatFormat::Number, 15, 1, vatRow.percentage) + QStringLiteral(" % ") + word + QStringLiteral(" over ")
                        + amount(vatRow.amount),
                    vatRow.vat, false);
            }
            PrintOperations::OnderStreep(report, rulePrefix);
        }
        // Applies a credit restriction on an invoice with a positive total, e.g. 2% of 1210.00
        // adds 24.20, so Te betalen is 1234.20.
        if (credit && m_runningTotal > 0) {
            if (excl)
                row(vatLabel(QStringLiteral("Totaal incl. %s")), m_runningTotal, false);
            row(QStringLiteral("Kredietbeperking ") + FloatToStrSAA(FloatFormat::Number, 15, 2, m_settings.credBeperking) + QStringLiteral("%"),
                Money::round(m_settings.credBeperking / 100 * m_runningTotal), false);
            PrintOperations::OnderStreep(report, rulePrefix);
            row(QStringLiteral("Te betalen"), Money::round((1 + m_settings.credBeperking / 100) * m_runningTotal), true);
        } else if (excl) {
            row(vatLabel(QStringLiteral("Totaal incl. %s")), m_runningTotal, true);
        }
        PrintOperations::DubbelStreep(report, rulePrefix);
        report.newLine();
    }
    // Set whether or not Begrotingstotaal printed the totals.
    m_layout.transport().setTotalsPrinted(true);
    // Payment lines print only on invoices with a non-zero wage component; the closing text always
    // follows.
    if (invoice && gLoon != 0)
        paymentLines(report);
    m_layout.printClosingText(report, m_closingText);
}

void QuoteDocument::paymentLines(ReportEngine &report)
{
    const double gLoon = Money::round(m_sheet.estimate.GLoon);
    // The G-account share is the rounded percentage of the rounded wage component, e.g. 35% of
    // 500.00 is 175.00. The payable total adds the credit restriction when one applies. The IBAN
    // transfer is the payable total less the share, e.g. 1234.20 − 175.00 = 1059.20.
    const double gPart = Money::round(m_settings.gPercentage / 100 * gLoon);
    const double payable = m_settings.kredietbep ? Money::round((1 + m_settings.credBeperking / 100) * m_runningTotal) : m_runningTotal;
    report.clearTabs();
    report.newLine();
    report.newLine();
    report.println(QStringLiteral("Loonbestanddeel: ") + currency + QLatin1Char(' ') + Money::format(gLoon) + QStringLiteral(" waarvan ")
                   + FloatToStrSAA(FloatFormat::Number, 15, 1, m_settings.gPercentage) + QStringLiteral("% overmaken op G-Rekening."));
    report.println(QStringLiteral("Overmaken op G-Rekeningnummer ") + m_settings.gRek + QLatin1Char(' ') + currency + QLatin1Char(' ')
                   + Money::format(gPart));
    report.println(QStringLiteral("Overmaken op IBAN nummer ") + m_settings.bankRek + QLatin1Char(' ') + currency + QLatin1Char(' ')
                   + Money::format(Money::round(payable - gPart)));
    // With reverse-charged VAT, a note names the customer and their VAT number.
    if (m_options.vat == VatChoice::Verlegd)
        report.println(QStringLiteral("De omzetbelasting over deze levering is verlegd naar ") + m_settings.customerName
                       + QStringLiteral(" met BTW-nr: ") + m_settings.customerVatNumber);
}
