/*
 * Renders an invoice or packing slip for one customer into a page model and collects the
 * InvoiceBooking::Booking that matches exactly what was printed. build reads the customer's lines
 * whose status is below the kind's limit. buildCopy reads the lines booked under an existing
 * overview number. Both fill a Source and hand it to render, which lays out the line table, VAT
 * breakdown, totals, credit limit and wage block inside a ReportEngine run, and afterwards sets
 * m_booking and m_totals. renderBookedInvoicePdf reuses buildCopy to paint a booked invoice into
 * PDF bytes in memory, choosing the VAT treatment from the stored breakdown and the customer's VAT
 * number.
 */
#include "invoicing/InvoiceDocument.h"

#include "core/Dlg.h"
#include "core/FloatToStrSAA.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "documents/layout/DocumentLayout.h"
#include "documents/layout/LayoutFileName.h"
#include "documents/layout/MemoText.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/PageOutput.h"
#include "documents/report/ReportEngine.h"
#include "settings/TDm_System.h"

#include <QBuffer>
#include <QDateTime>
#include <QPdfWriter>

#include <algorithm>

using report::TextAlign;

// One line as read from the invoice lines; totaal is the stored net line total, and every printed
// amount is derived from it.
struct InvoiceDocument::Line {
    qint64 id = 0;
    QDate datum;
    double aantal = 0;
    QString unit;      // EhAfkorting
    bool hourUnit = false;  // the unit's description is "Uur"
    QString text;
    double verkoop = 0;
    double korting = 0;
    double totaal = 0;
    QString btwCode;
    // The line counts towards the wage share only when hourUnit is also true.
    bool gLoon = false;
};

// What render prints: built from settings and the lines still open (build), or from an overview
// row and its booked lines (buildCopy).
struct InvoiceDocument::Source {
    qint64 klantId = 0;
    bool copy = false;
    QString number;
    QDate date;
    QString aanhefTekst;
    QString slotTekst;
    QList<Line> lines;
};

namespace {

constexpr int cellMargin = 4;  // 0.04 inch

// An amount as text with two decimals in number format, field width 15.
QString amountText(double amount)
{
    return CurrToStrSAA(FloatFormat::Number, 15, 2, amount);
}

QString settingText(const TDm_System &system, const char *field)
{
    return system.setting(QLatin1String(field)).toString();
}

// The plain text cut into lines that fit the width, at blanks where possible.
QStringList wrapText(const report::FontMeasurer &measurer, const report::ReportFont &font, const QString &text,
                     double width)
{
    QStringList lines;
    // Each paragraph wraps on its own; an empty paragraph yields an empty line, so blank lines in
    // the text survive.
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString rest = paragraph;
        // Carriage returns are removed so that CRLF texts measure and split the same as LF texts.
        rest.remove(QLatin1Char('\r'));
        if (rest.isEmpty()) {
            lines << QString();
            continue;
        }
        while (!rest.isEmpty()) {
            if (measurer.width(font, rest) <= width) {
                lines << rest;
                break;
            }
            QString part = measurer.fit(font, rest, width);
            // When not even one character fits, one is taken anyway, so the loop always moves
            // forward.
            if (part.isEmpty())
                part = rest.left(1);
            // A cut inside a word moves back to the last blank. For example, "Snoeien en afvoeren"
            // fitted to "Snoeien en afv" becomes "Snoeien en", and the rest becomes "afvoeren". A
            // word with no blank before it stays cut mid-word.
            const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
            if (blank > 0 && part.size() < rest.size() && rest.at(part.size()) != QLatin1Char(' '))
                part = part.left(blank);
            lines << part.trimmed();
            // The rest advances by the untrimmed part's length, so no characters are lost or
            // repeated; leading blanks of the rest are dropped.
            rest = rest.mid(part.size()).trimmed();
        }
    }
    return lines;
}

} // namespace

InvoiceDocument::InvoiceDocument(TDm_DBFuncties &dbf, TDm_System &system) : m_dbf(dbf), m_system(system) {}

// A stored breakdown that parses to rows means Exclusive. Without rows, a customer VAT number
// means Shifted and none means None. Inclusive is never returned.
VatTreatment InvoiceDocument::bookedTreatment(const QString &btwSpec, const QString &customerVatNumber)
{
    if (!InvoiceRules::parseBtwSpec(btwSpec).isEmpty())
        return VatTreatment::Exclusive;
    return customerVatNumber.trimmed().isEmpty() ? VatTreatment::None : VatTreatment::Shifted;
}

// Uses m_number and m_customerName, which render assigns before it sets the job title. The
// timestamp is accurate to the hour.
QString InvoiceDocument::jobTitle() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh")) + QStringLiteral(" Factuur ") + m_number
           + QLatin1Char(' ') + m_customerName;
}

namespace {

// The lines of the selection into the document's rows, in date and sequence order.
template <typename LineT>
QList<LineT> readLines(TDm_DBFuncties &dbf, const TDm_System &system, const QString &condition, const QVariantList &params)
{
    // An empty list is returned when the lines table cannot be opened.
    QList<LineT> result;
    Table lines;
    if (!dbf.OpenTable(lines, TableId::InvoiceLines))
        return result;
    lines.setIndexName(QStringLiteral("Datum"));
    lines.setRecordFilter(condition, params);
    // Field indexes are resolved once, then read per row by position.
    const auto index = [&](const char *name) { return lines.fieldIndex(QLatin1String(name)); };
    const int id = index("HistorId"), datum = index("Datum"), aantal = index("Aantal"), eenheid = index("Eenheid"),
              text = index("Omschrijving"), verkoop = index("Verkoop"), korting = index("Korting"),
              totaal = index("Totaal"), btw = index("BtwCode"), gLoon = index("GLoon");
    const Table &units = system.wwTable_Eh;
    for (int row = 0; row < lines.recordCount(); ++row) {
        LineT line;
        line.id = lines.valueAt(row, id).toLongLong();
        line.datum = lines.valueAt(row, datum).toDate();
        line.aantal = lines.valueAt(row, aantal).toDouble();
        const QVariant unit = lines.valueAt(row, eenheid);
        // Without a unit, or with the units table closed, the unit text stays empty and hourUnit
        // stays false, so the line never counts as wage.
        if (!unit.isNull() && units.isOpen()) {
            line.unit = units.lookup(QStringLiteral("EenheidId"), {unit}, QStringLiteral("EhAfkorting")).toString().trimmed();
            // hourUnit is true when the unit's description, trimmed, equals "Uur" in any letter
            // case.
            line.hourUnit = units.lookup(QStringLiteral("EenheidId"), {unit}, QStringLiteral("Eenheid"))
                                .toString()
                                .trimmed()
                                .compare(QLatin1String("Uur"), Qt::CaseInsensitive)
                            == 0;
        }
        line.text = lines.valueAt(row, text).toString().trimmed();
        line.verkoop = lines.valueAt(row, verkoop).toDouble();
        line.korting = lines.valueAt(row, korting).toDouble();
        line.totaal = lines.valueAt(row, totaal).toDouble();
        line.btwCode = lines.valueAt(row, btw).toString();
        line.gLoon = lines.valueAt(row, gLoon).toBool();
        result << line;
    }
    return result;
}

} // namespace

std::optional<report::PageModel> InvoiceDocument::build(qint64 klantId, const InvoicePrintOptions &options)
{
    Source source;
    source.klantId = klantId;
    source.number = options.number.trimmed();
    source.date = options.date;
    source.aanhefTekst = settingText(m_system, "AanhefTekst");
    source.slotTekst = settingText(m_system, "SlotTekst");
    // A null Status counts as 0, so an invoice takes lines with status 0 or 1 (open or on a
    // packing slip) and a packing slip takes only status 0.
    const int below = options.kind == InvoiceBooking::Kind::Invoice ? 2 : 1;
    source.lines = readLines<Line>(m_dbf, m_system, QStringLiteral("KlantId = ? AND COALESCE(Status, 0) < ?"),
                                   {klantId, below});
    return render(source, options);
}

// Warns and gives nothing when the overview cannot be opened or the number is not in it. Otherwise
// the greeting and closing texts come from the overview row, and only status 2 lines with this
// number are read.
std::optional<report::PageModel> InvoiceDocument::buildCopy(const QString &factNr, const InvoicePrintOptions &options)
{
    Table overview;
    if (!m_dbf.OpenTable(overview, TableId::InvoiceOverview)
        || !overview.locate(QStringLiteral("FactNr"), {factNr.trimmed()})) {
        Dlg::warning(QStringLiteral("Factuur %1 staat niet in het factuuroverzicht.").arg(factNr.trimmed()));
        return std::nullopt;
    }
    Source source;
    source.copy = true;
    source.klantId = overview.value(QStringLiteral("KlantId")).toLongLong();
    source.number = overview.value(QStringLiteral("FactNr")).toString();
    source.date = overview.value(QStringLiteral("FactDatum")).toDate();
    source.aanhefTekst = overview.value(QStringLiteral("AanhefTekst")).toString();
    source.slotTekst = overview.value(QStringLiteral("SlotTekst")).toString();
    source.lines = readLines<Line>(m_dbf, m_system, QStringLiteral("KlantId = ? AND FactuurNr = ? AND Status = 2"),
                                   {source.klantId, source.number});
    InvoicePrintOptions copyOptions = options;
    // A copy is always rendered as an invoice, whatever kind the options carry.
    copyOptions.kind = InvoiceBooking::Kind::Invoice;
    return render(source, copyOptions);
}

std::optional<report::PageModel> InvoiceDocument::render(const Source &source, const InvoicePrintOptions &options)
{
    const bool invoice = options.kind == InvoiceBooking::Kind::Invoice;
    // Booking and totals are reset first, so a render that stops early leaves a default booking
    // and zero totals.
    m_booking = InvoiceBooking::Booking();
    m_totals = Totals();
    m_number = source.number;

    Table customers;
    if (!m_dbf.OpenTable(customers, TableId::Customers)
        || !customers.locate(QStringLiteral("AdresId"), {source.klantId})) {
        Dlg::warning(QStringLiteral("De klant van dit document bestaat niet meer."));
        return std::nullopt;
    }
    m_customerName = customers.value(QStringLiteral("Naam")).toString().trimmed();
    const QString countryCode = customers.value(QStringLiteral("Landcode")).toString();
    const QString customerVatNumber = customers.value(QStringLiteral("BTWnr")).toString().trimmed();

    layout::LayoutSettings settings = layout::LayoutSettings::read(m_system, layout::DocumentKind::Invoice);
    if (!invoice) {
        // A packing slip uses the pakbon.rtf variant of the invoice layout and has no footer.
        settings.layoutFile = layout::LayoutFileName::variant(settings.layoutFile, QStringLiteral("pakbon.rtf"));
        settings.footerFile.clear();
    }
    layout::PlaceholderValues values;
    values.setCustomer(customers);
    values.date = source.date;
    values.isInvoice = invoice;
    values.vatShifted = options.vat == VatTreatment::Shifted;
    if (invoice)
        values.invoiceNumber = source.number;
    else
        values.packingSlipNumber = source.number;
    layout::DocumentLayout document(settings, values);
    document.setReader(m_reader);
    document.setLogoEnabled(options.logo);
    document.setOpeningText(layout::MemoText::toBuffer(source.aanhefTekst));
    // When the layout cannot be prepared, nothing is rendered.
    if (!document.prepare())
        return std::nullopt;
    // Running line totals are kept only on an invoice printed with prices.
    document.transport().setPrintsLineTotals(invoice && options.prices);

    report::PageSetup setup;
    setup.unprintable = options.unprintable;
    // At least one copy is printed, even when the options ask for 0 or fewer.
    setup.copies = std::max(options.copies, 1);
    setup = document.pageSetup(setup);
    // The bottom margin keeps 5 mm more free than the settings ask.
    setup.margins.setBottom(setup.margins.bottom() + 5);
    setup.jobTitle = jobTitle();

    const int decimals = m_system.setting(QStringLiteral("Decimalen")).toInt();
    const bool kredietbep = m_system.setting(QStringLiteral("Kredietbep")).toBool();
    const double credBeperking = m_system.setting(QStringLiteral("CredBeperking")).toDouble();
    const double gPercentage = m_system.setting(QStringLiteral("GPercentage")).toDouble();
    const QString gRek = settingText(m_system, "GRek").trimmed();
    const QString bankRek = settingText(m_system, "BankRek").trimmed();
    const report::RichTextBuffer closingText = layout::MemoText::toBuffer(source.slotTekst);
    // VAT rows and VAT amounts appear only for Inclusive and Exclusive treatment.
    const bool withVat = options.vat == VatTreatment::Inclusive || options.vat == VatTreatment::Exclusive;
    // The pattern placeholder that label hands, with the customer's country code, to GetBTWInfo.
    const QString vatWord = QStringLiteral("%s");

    QList<InvoiceRules::VatRow> breakdown;
    QList<qint64> printed;
    double wage = 0;

    report::ReportEngine engine(setup);
    document.install(engine);
    const report::PageModel model = engine.run([&](report::ReportEngine &r) {
        // Each pass of the callback starts with an empty breakdown, printed ids and wage, so the
        // values kept afterwards are those of the last pass.
        breakdown.clear();
        printed.clear();
        wage = 0;
        const double w = r.printableWidth();

        const auto lineColumns = [&] {
            document.applyBodyFont(r);
            r.clearTabs();
            // With no optional column the widths add up to the full width: 0.85 + 0.12 + 0.03.
            // With every option the description keeps 0.85 - 0.15 - 0.05 - 0.1 - 0.1 = 0.45 of it.
            double description = 0.85 * w;
            if (options.quantities)
                description -= 0.15 * w;
            if (options.dates)
                description -= 0.05 * w;
            if (options.discountColumn)
                description -= 0.1 * w;
            if (options.unitPrice)
                description -= 0.1 * w;
            if (options.dates)
                r.addTab(0.05 * w, TextAlign::Left);
            if (options.quantities) {
                r.addTab(0.1 * w, TextAlign::Right, cellMargin);
                r.addTab(0.035 * w, TextAlign::Left);
            }
            r.addTab(description, TextAlign::Left, cellMargin);
            if (options.unitPrice)
                r.addTab(0.1 * w, TextAlign::Right);
            if (options.discountColumn)
                r.addTab(0.1 * w, TextAlign::Right);
            r.addTab(0.12 * w, TextAlign::Right);
            r.addTab(0.03 * w, TextAlign::Centre);
            return description;
        };
        const double descriptionWidth = lineColumns();
        // The number of tab cells before the description, so that continuation lines land in the
        // description column.
        const int columnsBeforeText = (options.dates ? 1 : 0) + (options.quantities ? 2 : 0);

        QDate previousDate;
        for (const Line &line : source.lines) {
            // Inclusive printing multiplies by 1 plus the rate: at 21 percent a net of 100.00
            // prints as 121.00. An unknown code gives a factor of 1.
            const double factor =
                options.vat == VatTreatment::Inclusive
                    ? 1 + m_system.vatPercentage(line.btwCode).value_or(0.0) / 100.0
                    : 1.0;
            const double amount = Money::round(line.totaal * factor);
            QStringList cells;
            if (options.dates) {
                // A date is shown only when it differs from the previous line's, as dd/MM.
                cells << (line.datum.isValid() && line.datum != previousDate
                              ? line.datum.toString(QStringLiteral("dd")) + QLatin1Char('/')
                                    + line.datum.toString(QStringLiteral("MM"))
                              : QString());
                previousDate = line.datum;
            }
            if (options.quantities)
                cells << FloatToStrSAA(FloatFormat::Number, 15, decimals, line.aantal) << line.unit;
            // The cell margins are in hundredths of an inch, and 0.254 turns them into
            // millimetres: 4 becomes 1.016 on each side.
            const double textWidth = descriptionWidth - 2 * cellMargin * 0.254;
            // An empty description still yields one empty line, so the row with its amounts
            // prints.
            QStringList textLines = line.text.isEmpty() ? QStringList{QString()}
                                                        : wrapText(r.measurer(), r.font(), line.text, textWidth);
            // All but the last line of the description first; a page break may fall among them.
            const QString leading = QString(columnsBeforeText, QLatin1Char('\t'));
            for (qsizetype i = 0; i + 1 < textLines.size(); ++i)
                r.println(QLatin1Char('\t') + leading + textLines.at(i));
            cells << textLines.last();
            const bool showPrices = options.prices;
            if (options.unitPrice)
                cells << (showPrices && line.totaal != 0 ? amountText(line.verkoop * factor) : QString());
            if (options.discountColumn)
                cells << (showPrices && line.korting != 0 && line.totaal != 0
                              ? QStringLiteral("-") + Formats::formatGeneral(line.korting) + QLatin1Char('%')
                              : QString());
            cells << (showPrices ? amountText(amount) : QString());
            cells << (line.totaal != 0 && options.vatColumn && showPrices ? line.btwCode : QString());
            r.println(QLatin1Char('\t') + cells.join(QLatin1Char('\t')));

            // The breakdown is in the amounts excluding VAT, each as printed to the cent.
            const double net = Money::round(line.totaal);
            const auto row = std::find_if(breakdown.begin(), breakdown.end(),
                                          [&](const InvoiceRules::VatRow &v) { return v.code == line.btwCode; });
            if (row != breakdown.end())
                row->amount = Money::round(row->amount + net);
            else
                breakdown << InvoiceRules::VatRow{line.btwCode, m_system.vatPercentage(line.btwCode).value_or(0.0), net, 0};
            // Only wage lines with an hour unit count towards the wage share.
            if (line.hourUnit && line.gLoon)
                wage = Money::round(wage + net);
            document.transport().add(amount);
            // Every source line is recorded, so the booking marks exactly the lines this pass
            // printed.
            printed << line.id;
        }

        // A packing slip ends after its lines, with an optional signature block and no totals.
        if (!invoice) {
            if (options.signature) {
                document.applyBodyFont(r);
                r.clearTabs();
                for (int i = 0; i < 3; ++i)
                    r.newLine();
                r.println(QStringLiteral("Handtekening voor ontvangst"));
                for (int i = 0; i < 4; ++i)
                    r.newLine();
                r.println(QString(24, QLatin1Char('_')));
            }
            return;
        }

        // ---- The closing block: totals at the bottom of the page, the closing text halfway above.
        const QList<InvoiceRules::VatRow> vatRows = InvoiceBooking::rounded(breakdown);
        // The net is summed over all rows; VAT only when it is printed.
        double net = 0, vat = 0;
        for (const InvoiceRules::VatRow &row : vatRows) {
            net += row.amount;
            if (withVat)
                vat += row.vat;
        }
        net = Money::round(net);
        vat = Money::round(vat);
        const double total = Money::round(net + vat);
        // The credit limit applies only to a positive total. For example, a total of 1000.00 with
        // CredBeperking 2 gives a row of 20.00 and a payable amount of 1020.00.
        const bool credit = kredietbep && total > 0;
        // Rows are bold except under Exclusive treatment, or when a credit limit applies to a
        // positive net; the payable and incl. totals are always bold.
        const bool boldAll = options.vat != VatTreatment::Exclusive && !(kredietbep && net > 0);
        const double payable = credit ? Money::round(total * (1 + credBeperking / 100)) : total;
        const double gShare = Money::round(gPercentage / 100 * wage);

        struct TotalRow {
            QString label;
            double amount = 0;
            bool bold = false;
            bool ruleBefore = false;
        };
        QList<TotalRow> rows;
        const auto label = [&](const QString &pattern) { return layout::PrintOperations::GetBTWInfo(countryCode, pattern); };
        if (options.vat == VatTreatment::Exclusive)
            rows << TotalRow{label(QStringLiteral("Totaal excl. ") + vatWord), net, boldAll, false};
        else if (options.vat == VatTreatment::Shifted)
            rows << TotalRow{label(QStringLiteral("Totaal (") + vatWord + QStringLiteral(" verlegd)")), net, boldAll, false};
        else if (options.vat == VatTreatment::None)
            rows << TotalRow{QString(), net, boldAll, false};
        if (options.vat == VatTreatment::Exclusive) {
            for (const InvoiceRules::VatRow &row : vatRows) {
                // Only rates with a non-zero net get a VAT row.
                if (row.amount != 0)
                    rows << TotalRow{label(vatWord + QLatin1Char(' ')) + Formats::formatFixed(row.percentage, 2)
                                         + QStringLiteral("% over ") + amountText(row.amount),
                                     row.vat, boldAll, false};
            }
        }
        if (credit) {
            if (withVat)
                rows << TotalRow{label(QStringLiteral("Totaal incl. ") + vatWord), total, boldAll, true};
            rows << TotalRow{QStringLiteral("Kredietbeperking ") + Formats::formatGeneral(credBeperking) + QLatin1Char('%'),
                             Money::round(credBeperking / 100 * total), boldAll, false};
            rows << TotalRow{QStringLiteral("Te betalen"), payable, true, true};
        } else if (withVat) {
            rows << TotalRow{label(QStringLiteral("Totaal incl. ") + vatWord), total, true, true};
        }
        // The first row always gets a rule above it.
        if (!rows.isEmpty() && !rows.first().ruleBefore)
            rows.first().ruleBefore = true;

        QStringList wageLines;
        // The wage block appears only with a wage share. For example, a wage of 776.00 at
        // GPercentage 35 sends 271.60 to the G account and the rest of the payable amount to the
        // IBAN.
        if (wage != 0) {
            const QString euro = QStringLiteral("€ ");
            wageLines << QStringLiteral("Loonbestanddeel: ") + euro + amountText(wage) + QStringLiteral(" waarvan ")
                             + Formats::formatFixed(gPercentage, 1) + QStringLiteral("% overmaken op G-Rekening.");
            wageLines << QStringLiteral("Overmaken op G-Rekeningnummer ") + gRek + QLatin1Char(' ') + euro + amountText(gShare);
            wageLines << QStringLiteral("Overmaken op IBAN nummer ") + bankRek + QLatin1Char(' ') + euro
                             + amountText(Money::round(payable - gShare));
            if (options.vat == VatTreatment::Shifted)
                wageLines << QStringLiteral("De omzetbelasting over deze levering is verlegd naar ") + m_customerName
                                 + QStringLiteral(" met BTW-nr: ") + customerVatNumber;
        }

        const auto totalColumns = [&] {
            document.applyBodyFont(r);
            r.clearTabs();
            r.addTab(0.5 * w, TextAlign::Right);
            r.addTab(0.29 * w, TextAlign::Left);
            r.addTab(0.045 * w, TextAlign::Right);
            r.addTab(0.12 * w, TextAlign::Right);
            r.addTab(0.03 * w, TextAlign::Left);
        };
        totalColumns();
        report::TextFlow closing;
        int closingLines = 0;
        // The closing text is laid out three quarters of the width wide.
        if (!closingText.isEmpty()) {
            closing = r.layoutText(closingText, r.leftMargin(), r.leftMargin() + 0.75 * w);
            closingLines = closing.lineCount();
        }
        // The totals, one line ahead for the rule, and the wage block.
        const int blockLines = 1 + int(rows.size()) + (wageLines.isEmpty() ? 0 : 2 + int(wageLines.size()));
        // A new page starts when the totals, the closing text and one spare line do not fit.
        if (r.linesLeft() < blockLines + closingLines + 1)
            r.newPage();
        r.newLine();
        const int freeTop = r.lineNumber();
        // The totals are placed so that they end at the bottom of the page.
        const int totalsStart = r.lineNumber() + r.linesLeft() - blockLines;
        // The closing text is centred in the free space above the totals: with freeTop 20,
        // totalsStart 50 and 6 lines it starts at 20 + (50 - 20 - 6) / 2 = 32.
        const int closingStart = freeTop + std::max(0, (totalsStart - freeTop - closingLines) / 2);
        if (closingLines > 0) {
            r.setLineNumber(closingStart);
            r.printText(closing);
        }
        // The max keeps the totals below a closing text that ran past their start.
        r.setLineNumber(std::max(totalsStart, r.lineNumber()));
        r.newLine();
        for (const TotalRow &row : rows) {
            if (row.ruleBefore)
                layout::PrintOperations::OnderStreep(r, QStringLiteral("\t\t\t"));
            r.setBold(row.bold);
            r.println(QLatin1Char('\t') + QLatin1Char('\t') + row.label + QStringLiteral("\t\t") + amountText(row.amount));
            r.setBold(false);
        }
        layout::PrintOperations::DubbelStreep(r, QStringLiteral("\t\t\t"));
        // Marks the totals as printed on the transport after the double rule.
        document.transport().setTotalsPrinted(true);
        if (!wageLines.isEmpty()) {
            r.clearTabs();
            r.newLine();
            r.newLine();
            for (const QString &text : wageLines)
                r.println(text);
        }

        // Totals are set only for an invoice; a packing slip keeps zero totals.
        m_totals = Totals{net, vat, total, wage, gShare, payable};
    });

    m_booking.kind = options.kind;
    m_booking.klantId = source.klantId;
    m_booking.number = source.number;
    m_booking.date = source.date;
    m_booking.lineIds = printed;
    // The booking's greeting and closing texts are taken from the current settings.
    m_booking.aanhefTekst = settingText(m_system, "AanhefTekst");
    m_booking.slotTekst = settingText(m_system, "SlotTekst");
    // With VAT the rounded rows are stored; without VAT the nets are summed into netWithoutVat and
    // vat stays empty, which bookedTreatment later reads as None or Shifted.
    if (invoice) {
        if (withVat) {
            m_booking.vat = InvoiceBooking::rounded(breakdown);
        } else {
            for (const InvoiceRules::VatRow &row : breakdown)
                m_booking.netWithoutVat = Money::round(m_booking.netWithoutVat + row.amount);
        }
    }
    return model;
}

std::optional<QByteArray> renderBookedInvoicePdf(TDm_DBFuncties &dbf, TDm_System &system, const QString &factNr,
                                                 QString *problem)
{
    // problem is optional; when it is given, it receives the reason for each failure.
    const auto fail = [&](const QString &text) -> std::optional<QByteArray> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    Table overview, customers;
    if (!dbf.OpenTable(overview, TableId::InvoiceOverview) || !dbf.OpenTable(customers, TableId::Customers))
        return fail(QStringLiteral("De bestanden van de facturering kunnen niet geopend worden."));
    if (!overview.locate(QStringLiteral("FactNr"), {factNr.trimmed()}))
        return fail(QStringLiteral("Factuur %1 staat niet in het factuuroverzicht.").arg(factNr.trimmed()));
    QString vatNumber;
    // When the customer is gone, the VAT number stays empty, so an invoice without breakdown is
    // treated as None.
    if (customers.locate(QStringLiteral("AdresId"), {overview.value(QStringLiteral("KlantId"))}))
        vatNumber = customers.value(QStringLiteral("BTWnr")).toString();
    InvoicePrintOptions options;
    options.vat = InvoiceDocument::bookedTreatment(overview.value(QStringLiteral("BtwSpec")).toString(), vatNumber);
    InvoiceDocument document(dbf, system);
    // buildCopy locates the number again and may show its own warning.
    const std::optional<report::PageModel> model = document.buildCopy(factNr, options);
    if (!model)
        return fail(QStringLiteral("De factuur %1 kan niet worden opgemaakt (lay-outbestand of klant ontbreekt).")
                        .arg(factNr.trimmed()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The page model is painted at 1200 dots per inch into the in-memory buffer.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Wendolin"));
        writer.setTitle(model->setup().jobTitle);
        writer.setPageLayout(report::PageOutput::paperLayout(*model));
        // The writer lives only in this block, so it is gone before bytes is returned.
        if (!report::PageOutput::paint(*model, writer))
            return fail(QStringLiteral("De PDF van factuur %1 kan niet worden gemaakt.").arg(factNr.trimmed()));
    }
    return bytes;
}
