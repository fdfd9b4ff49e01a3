/*
 * Builds the CSV export of the estimate print window. contents picks one of two record builders by
 * document type. Each builder reads the module's current customer and project rows and the priced
 * EstimateSheet, and the records are joined with CRLF behind a UTF-8 byte-order mark. write hands
 * those bytes to OutputFile. The static fileName, safeNamePart and doneText build the output path
 * and the message shown afterwards, and the object keeps only references to module, sheet and
 * options, which must outlive it.
 */
#include "estimating/print/EstimateCsvExport.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "core/OutputFile.h"
#include "documents/layout/PrintOperations.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/EstimateStatements.h"
#include "estimating/print/EstimateWorksheet.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Leading blank cells that push a label or amount into a later column; for example, empties(6)
// followed by a total puts the total in the seventh column.
QStringList empties(int count) { return QStringList(count, QString()); }

} // namespace

EstimateCsvExport::EstimateCsvExport(TDm_Begroten &module, const EstimateSheet &sheet, const EstimatePrintOptions &options)
    : m_module(module), m_sheet(sheet), m_options(options)
{
}

// Quotes every value and doubles inner quotes, so {a"b, ""} becomes "a""b",""; an empty list gives
// an empty string.
QString EstimateCsvExport::record(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    // Taken by value so replace works on a copy and leaves the caller's list untouched.
    for (QString value : values) {
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        quoted << QLatin1Char('"') + value + QLatin1Char('"');
    }
    return quoted.join(QLatin1Char(','));
}

QString EstimateCsvExport::number(double value) const { return Formats::formatGeneral(value); }

// Replaces control characters, DEL and \/:*?"<>| with "-", collapses dot runs, trims, strips
// leading dots and trailing dots or spaces, and prefixes "-" to Windows device names; for example,
// "Naam/Zoon 12:3." becomes "Naam-Zoon 12-3" and "con.txt" becomes "-con.txt".
QString EstimateCsvExport::safeNamePart(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c))
            result += QLatin1Char('-');
        else
            result += c;
    }
    // Repeated because one replace pass leaves "..." as "..": "a...b" becomes "a..b" and then
    // "a.b".
    while (result.contains(QStringLiteral("..")))
        result.replace(QStringLiteral(".."), QStringLiteral("."));
    result = result.trimmed();
    while (result.startsWith(QLatin1Char('.')))
        result.remove(0, 1);
    while (result.endsWith(QLatin1Char('.')) || result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    // Compiled once; matches a device name alone or followed by any extension, in any letter case.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(result).hasMatch())
        result.prepend(QLatin1Char('-'));
    return result;
}

QString EstimateCsvExport::fileName(const QString &folder, const QString &customerName, const QString &projectNumber,
                                    const EstimatePrintOptions &options)
{
    QString suffix;
    // Begroting gets " WerkBegroting.csv" or " Begroting.csv" depending on werkbegroting; each
    // other document has its own suffix.
    switch (options.document) {
    case EstimateDocument::Begroting:
        suffix = options.werkbegroting ? QStringLiteral(" WerkBegroting.csv") : QStringLiteral(" Begroting.csv");
        break;
    case EstimateDocument::Offerte: suffix = QStringLiteral(" Offerte.csv"); break;
    case EstimateDocument::Opmeetstaat: suffix = QStringLiteral(" Opmeetstaat.csv"); break;
    case EstimateDocument::Detailstaat: suffix = QStringLiteral(" Detailstaat.csv"); break;
    case EstimateDocument::Factuur: suffix = QStringLiteral(" Factuur.csv"); break;
    }
    // With an empty customer name and project number, the single space is trimmed away, so the
    // file becomes "Project Offerte.csv" and so on.
    QString name = safeNamePart(customerName + QLatin1Char(' ') + projectNumber);
    if (name.isEmpty())
        name = QStringLiteral("Project");
    // Path separators were already replaced, so the name is a single component inside folder.
    return QDir(folder).filePath(name + suffix);
}

QString EstimateCsvExport::doneText(EstimateDocument document, const QString &path)
{
    switch (document) {
    case EstimateDocument::Opmeetstaat: return QStringLiteral("Opmeetstaten geëporteerd naar ") + path;
    case EstimateDocument::Detailstaat: return QStringLiteral("Detailstaten geëporteerd naar ") + path;
    default: break;
    }
    return QStringLiteral("Project geëporteerd naar ") + path;
}

QByteArray EstimateCsvExport::contents() const
{
    QStringList lines;
    // Opmeetstaat and Detailstaat produce statement records; Begroting, Offerte and Factuur
    // produce estimate records.
    if (m_options.document == EstimateDocument::Opmeetstaat || m_options.document == EstimateDocument::Detailstaat)
        statementRecords(lines);
    else
        estimateRecords(lines);
    // The final CRLF ensures that every record, including the last, ends with a line break.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The contents are rebuilt from the sheet on every call.
bool EstimateCsvExport::write(const QString &path, QString *problem) const
{
    return OutputFile::writeFile(path, contents(), problem);
}

void EstimateCsvExport::statementRecords(QStringList &out) const
{
    const Table &project = m_module.wwTable_Project;
    // The first record holds customer name, "Project:", project number and description.
    out << record({m_module.wwTable_Klanten.value(QStringLiteral("Naam")).toString(), QStringLiteral("Project:"),
                   project.value(QStringLiteral("Projectnummer")).toString(), project.value(QStringLiteral("Omschrijving")).toString()});
    const bool measurements = m_options.document == EstimateDocument::Opmeetstaat;
    EstimateStatements statements(m_module, m_sheet, m_options);
    for (const EstimateStatements::Entry &entry : statements.entries()) {
        out << record({entry.description});
        // The heading line is a ready-quoted literal rather than a record call; measurement and
        // detail statements have different columns.
        out << (measurements ? QStringLiteral("\"Aantal\",\"Omschrijving\",\"Lengte\",\"Breedte\",\"Hoogte\",\"Stuks\",\"Totaal\"")
                             : QStringLiteral("\"Artikelnr\",\"Aantal\",\"Eenheid\",\"Omschrijving\",\"Bedrag\",\"Totaal\""));
        for (const QStringList &row : entry.rows)
            out << record(row);
        // Measurement totals are written unrounded, while detail totals pass through Money::round.
        out << record(empties(6) << number(measurements ? entry.total : Money::round(entry.total)));
    }
}

void EstimateCsvExport::estimateRecords(QStringList &out) const
{
    const Table &customer = m_module.wwTable_Klanten;
    const Table &project = m_module.wwTable_Project;
    const auto text = [](const Table &table, const char *field) { return table.value(QLatin1String(field)).toString(); };
    const bool estimate = m_options.document == EstimateDocument::Begroting;
    // The work estimate is a variant of Begroting only; for Offerte or Factuur, werkbegroting has
    // no effect.
    const bool work = estimate && m_options.werkbegroting;
    const int percent = m_options.hoursPercent;

    out << record({text(customer, "Naam")});
    out << record({text(project, "Contactpersoon")});
    out << record({text(customer, "Adres")});
    out << record({text(customer, "Postcode"), text(customer, "Plaats")});
    out << record({QStringLiteral("Telefoon:"), text(customer, "Telnr")});
    out << record({QStringLiteral("Mobiel:"), text(customer, "Mobiel")});
    out << record({QStringLiteral("Fax:"), text(customer, "Faxnr")});
    out << record({QStringLiteral("E-Mail:"), text(customer, "eMail")});
    out << record({QStringLiteral("Datum:"), Formats::formatShortDate(m_options.date)});
    out << record({QStringLiteral("Project:"), text(project, "Projectnummer"), text(project, "Omschrijving")});

    const QString headings =
        work ? QStringLiteral("\"Aantal\",\"Eenheid\",\"Omschrijving\",\"Uren\",\"Datum\",\"Gewerkte tijd\",\"Opmerkingen\"")
             : QStringLiteral("\"Aantal\",\"Eenheid\",\"Omschrijving\",\"Norm\",\"Loon\",\"Materiaal\",\"Materieel\",\"Onderaann\","
                              "\"Uren\",\"Loon\",\"Materiaal\",\"Materieel\",\"Onderaann\",\"Stelpost\",\"Totaal\"");
    // Seven blank cells put the label in the eighth column, so hours, wages, material, equipment
    // and subcontractor land in columns 9 to 13, column 14 (Stelpost) stays empty and the rounded
    // total falls in column 15 (Totaal).
    const auto estimateSubtotal = [&](const QString &label, const RegelTotalen &t) {
        out << record(empties(7) << label << number(t.Uren) << number(t.Loon) << number(t.Materiaal) << number(t.Materieel)
                                 << number(t.Derden) << QString() << number(Money::round(t.Totaal)));
    };
    for (const EstimateSheet::Location &location : m_sheet.locationList) {
        if (m_sheet.locations) {
            QString name = location.name;
            name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // This line is written unquoted as "number;name", so line breaks in the name are
            // turned into spaces to keep it on one line.
            out << QString::number(location.number) + QLatin1Char(';') + name;
        }
        for (const EstimateSheet::Group &group : location.groups) {
            out << record({QString::number(group.number), group.name});
            // Only Begroting, normal or work, gets column headings; quotes and invoices have none.
            if (estimate)
                out << headings;
            for (const EstimateSheet::Line &line : group.lines) {
                const RegelTotalen &t = line.totals;
                // The work estimate writes quantity, unit, description and hours scaled by
                // hoursPercent through EstimateWorksheet::workHours.
                if (work) {
                    out << record({number(line.quantity), line.unit, line.description,
                                   number(EstimateWorksheet::workHours(t.Uren, percent))});
                } else if (estimate) {
                    const RegelInvoer &in = line.input;
                    out << record({number(line.quantity), line.unit, line.description, number(line.norm), number(in.Loon),
                                   number(in.Materiaal), number(in.Materieel), number(in.Derden), number(t.Uren), number(t.Loon),
                                   number(t.Materiaal), number(t.Materieel), number(t.Derden),
                                   line.provisional ? QStringLiteral("Ja") : QStringLiteral("Nee"), number(t.Totaal)});
                } else {
                    // Quotes and invoices leave quantity and unit empty unless Aantallen is
                    // chosen, and leave the line total empty unless Regeltotalen is chosen.
                    const bool quantities = m_options.amount(AmountItem::Aantallen);
                    out << record({quantities ? number(line.quantity) : QString(), quantities ? line.unit : QString(), line.description,
                                   m_options.amount(AmountItem::Regeltotalen) ? number(t.Totaal) : QString()});
                }
            }
            // Group subtotals need Groeptotalen and are never written in a work estimate.
            if (m_options.amount(AmountItem::Groeptotalen) && !work) {
                if (estimate)
                    estimateSubtotal(QStringLiteral("Subtotaal groep"), group.totals);
                else
                    out << record({QString(), QString(), QStringLiteral("Subtotaal groep"), number(group.totals.Totaal)});
            }
        }
        // Location subtotals appear only when the sheet is split into locations and Locatietotalen
        // is chosen.
        if (m_sheet.locations && m_options.amount(AmountItem::Locatietotalen) && !work) {
            if (estimate)
                estimateSubtotal(QStringLiteral("Subtotaal locatie"), location.totals);
            else
                out << record({QString(), QString(), QStringLiteral("Subtotaal locatie"), QString(), number(location.totals.Totaal)});
        }
    }

    // A work estimate ends with the total hours; no money rows or VAT follow.
    if (work) {
        out << record({QString(), QString(), QStringLiteral("Totaal uren"),
                       number(EstimateWorksheet::workHours(m_sheet.estimate.Uren, percent))});
        return;
    }
    if (!m_options.amount(AmountItem::Begrotingstotaal))
        return;
    const bool withSurcharges = m_options.amount(AmountItem::InclusiefOpslagen);
    double grand = m_sheet.estimate.Totaal;
    // With surcharges included, the grand total stays the sheet's estimate total; without them, a
    // breakdown follows and the grand total becomes its rounded end total.
    if (estimate) {
        estimateSubtotal(QStringLiteral("Subtotaal project"), m_sheet.estimate);
        if (!withSurcharges) {
            const OpslagSpecificatie &s = m_sheet.surchargeBreakdown;
            // The percentages come from the project's surcharges, while the amounts come from the
            // sheet's breakdown.
            const Surcharges surcharges = m_module.projectSurcharges();
            const auto plain = [&](const QString &label, double value) {
                out << record({label, QString(), QString(), number(Money::round(value))});
            };
            const auto withPercent = [&](const QString &label, double percentage, double value) {
                out << record({label, number(percentage), QStringLiteral("%"), number(Money::round(value))});
            };
            // Provisional hours are subtracted here because provisional items are listed on their
            // own Stelposten row.
            out << record({QStringLiteral("Arbeid"), number(m_sheet.estimate.Uren - m_sheet.provisional.Uren), QStringLiteral("uur"),
                           number(Money::round(s.LoonBasis))});
            withPercent(QStringLiteral("Verlet & Reiskosten"), surcharges.Lonen, s.LoonOpslag);
            plain(QStringLiteral("Materiaal"), s.MateriaalBasis);
            withPercent(QStringLiteral("Opslag materiaal"), surcharges.Materiaal, s.MateriaalOpslag);
            plain(QStringLiteral("Materieel"), s.MaterieelBasis);
            withPercent(QStringLiteral("Opslag materieel"), surcharges.Materieel, s.MaterieelOpslag);
            plain(QStringLiteral("Onderaannemer"), s.DerdenBasis);
            withPercent(QStringLiteral("Opslag onderaannemer"), surcharges.Derden, s.DerdenOpslag);
            plain(QStringLiteral("Subtotaal"), s.Subtotaal);
            withPercent(QStringLiteral("Carverzekering"), surcharges.Car, s.Car);
            plain(QStringLiteral("Subtotaal"), s.NaCar);
            withPercent(QStringLiteral("Algemene kosten"), surcharges.AlgemeneKosten, s.AlgemeneKosten);
            plain(QStringLiteral("Subtotaal"), s.NaAlgemeneKosten);
            withPercent(QStringLiteral("Risico & winst"), surcharges.RisicoWinst, s.RisicoWinst);
            plain(QStringLiteral("Stelposten"), s.Stelposten);
            plain(QStringLiteral("Subtotaal"), s.Eindtotaal);
            grand = Money::round(s.Eindtotaal);
        }
    } else {
        out << record({QString(), QString(), QStringLiteral("Subtotaal"), number(m_sheet.estimate.Totaal)});
    }
    // VAT is added only to amounts without it; with VAT included, shifted or none there is nothing to add.
    if (m_options.vat != VatChoice::Exclusief)
        return;
    // Eleven blank cells put the VAT label in column 12 for an estimate with surcharges; in
    // "Totaal incl. BTW" the two empty cells that follow put the amount in column 15, the Totaal
    // column; otherwise the rows start in the first column.
    const int lead = estimate && withSurcharges ? 11 : 0;
    // The VAT word depends on the customer's country code.
    const QString word = layout::PrintOperations::GetBTWInfo(customer.value(QStringLiteral("Landcode")).toString(), QStringLiteral("%s"));
    // One row per VAT rate of the sheet, each with its percentage and VAT amount.
    for (const InvoiceRules::VatRow &row : m_sheet.vatRows)
        out << record(empties(lead) << word + QLatin1Char(' ') + number(row.percentage) + QStringLiteral(" %") << number(row.vat));
    // The grand total plus all VAT, rounded to money.
    out << record(empties(lead) << QStringLiteral("Totaal incl. BTW") << QString() << QString()
                                << number(Money::round(grand + m_sheet.vatTotal())));
}
