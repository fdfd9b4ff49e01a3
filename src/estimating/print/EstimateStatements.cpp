/*
 * Prints, for each line of the project that has them, either its measurement rows or its detail
 * rows, depending on measurements(), as a boxed entry with a total. The constructor builds the
 * title and loads every entry up front, so build only lays out data already read. build sets the
 * margins, installs a page header and a footer and runs document through a ReportEngine. document
 * and pageHeader share m_current: while an entry's rows print, a page break makes the header
 * repeat that entry's description and column titles.
 */
#include "estimating/print/EstimateStatements.h"

#include "core/FloatToStrSAA.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "database/LocalSql.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QDateTime>
#include <QHash>

#include <cmath>

using layout::PrintOperations;
using report::BoxLine;
using report::BoxLines;
using report::ReportEngine;
using report::TextAlign;

namespace {

// cellMargin pads each column and boxMargin pads the title box; boxWidth is the width of the title
// box and of every column layout.
constexpr int cellMargin = 1;
constexpr int boxMargin = 5;
constexpr double footerHeight = 6;
constexpr double boxWidth = 170;

QString fixed(double value, int decimals) { return FloatToStrSAA(FloatFormat::Fixed, 15, decimals, value); }
// A zero dimension prints as an empty cell instead of 0.
QString general(double value) { return value == 0 ? QString() : Formats::formatGeneral(value); }

} // namespace

EstimateStatements::EstimateStatements(TDm_Begroten &module, const EstimateSheet &sheet, const EstimatePrintOptions &options)
    : m_module(module), m_sheet(sheet), m_options(options)
{
    // The title reads customer name | project description | Project: project number.
    m_title = module.wwTable_Klanten.value(QStringLiteral("Naam")).toString() + QStringLiteral(" | ")
              + module.wwTable_Project.value(QStringLiteral("Omschrijving")).toString() + QStringLiteral(" | Project: ")
              + module.wwTable_Project.value(QStringLiteral("Projectnummer")).toString();
    m_firmName = module.system().setting(QStringLiteral("Bedrijf")).toString();
    // Loaded once here, so every later call to build renders the same entries.
    load();
}

void EstimateStatements::load()
{
    // Every line of the project: those of the sheet in print order, then any the groups miss.
    QList<qint64> order;
    QHash<qint64, double> quantities;
    QHash<qint64, QString> descriptions;
    for (const EstimateSheet::Location &location : m_sheet.locationList)
        for (const EstimateSheet::Group &group : location.groups)
            for (const EstimateSheet::Line &line : group.lines) {
                order << line.werkId;
                quantities.insert(line.werkId, line.quantity);
                descriptions.insert(line.werkId, line.description);
            }
    LocalSql sql;
    sql.attach(QStringLiteral("w"), m_module.TbProWrkHlp.filePath());
    for (const QVariantList &row : sql.rows(QStringLiteral("SELECT WerkId, Aantal, Omschrijving FROM w.records WHERE ProjectId = ?1 ORDER BY WerkId"),
                                            {m_sheet.projectId})) {
        const qint64 id = row[0].toLongLong();
        if (!quantities.contains(id)) {
            order << id;
            quantities.insert(id, row[1].toDouble());
            descriptions.insert(id, row[2].toString().trimmed());
        }
    }
    QHash<qint64, Entry> entries;
    const int decimals = m_module.system().Decimalen();
    // Measurement rows are grouped by line; their totals add up unrounded and print with 3
    // decimals.
    if (measurements()) {
        sql.attach(QStringLiteral("u"), m_module.TbProUitHlp.filePath());
        for (const QVariantList &row :
             sql.rows(QStringLiteral("SELECT ProWerkId, Aantal, Omschrijving, Lengte, Breedte, HoogteDiepte, StEenheid, Totaal"
                                     " FROM u.records WHERE ProjectId = ?1 ORDER BY UittrekId"),
                      {m_sheet.projectId})) {
            // operator[] creates an empty entry on a line's first row.
            Entry &entry = entries[row[0].toLongLong()];
            entry.rows << QStringList{fixed(row[1].toDouble(), decimals), row[2].toString(), general(row[3].toDouble()),
                                      general(row[4].toDouble()), general(row[5].toDouble()), general(row[6].toDouble()),
                                      fixed(row[7].toDouble(), 3)};
            entry.total += row[7].toDouble();
        }
    } else {
        sql.attach(QStringLiteral("d"), m_module.TbProDetHlp.filePath());
        sql.attach(QStringLiteral("e"), m_module.system().wwTable_Eh.filePath());
        for (const QVariantList &row : sql.rows(QStringLiteral("SELECT d.ProWerkId, d.Artikelnr, d.Aantal, e.EhAfkorting, d.Omschrijving, d.Bedrag, d.Totaal"
                                                               " FROM d.records d LEFT JOIN e.records e ON e.EenheidId = d.Eenheid"
                                                               " WHERE d.ProjectId = ?1 ORDER BY d.DetailId"),
                                                {m_sheet.projectId})) {
            const qint64 id = row[0].toLongLong();
            // Detail amounts are per unit of the line, so they are scaled by its quantity: 2 per
            // unit on a line of 5 prints 10, and the total is the detail total times 5, rounded to
            // cents.
            const double lineQuantity = quantities.value(id);
            const double total = Money::round(row[6].toDouble() * lineQuantity);
            Entry &entry = entries[id];
            entry.rows << QStringList{row[1].toString(), fixed(row[2].toDouble() * lineQuantity, decimals), row[3].toString(),
                                      row[4].toString().trimmed(), fixed(row[5].toDouble(), 2), fixed(total, 2)};
            entry.total += total;
        }
    }
    // Entries follow the collected order; lines without any rows print nothing.
    for (qint64 id : order) {
        if (!entries.contains(id))
            continue;
        Entry entry = entries.value(id);
        entry.werkId = id;
        entry.description = descriptions.value(id);
        m_entries << entry;
    }
}

report::PageModel EstimateStatements::build(const report::PageSetup &base)
{
    report::PageSetup setup = base;
    const QMarginsF unprintable = base.unprintable;
    // Each margin is at least 10, or the unprintable band if wider, with 5 more at the bottom.
    const auto side = [](double band) { return std::max(band, 10.0); };
    setup.margins = QMarginsF(side(unprintable.left()), side(unprintable.top()), side(unprintable.right()),
                              side(unprintable.bottom()) + 5);
    ReportEngine engine(setup);
    // The footer lambda refers to this local operations, which outlives the engine's run within
    // this call.
    PrintOperations operations(m_firmName, QDateTime(m_options.date, QTime::currentTime()));
    engine.setPageHeader([this](ReportEngine &r) { pageHeader(r); }, 1);
    engine.setPageFooter([&operations](ReportEngine &r) { operations.FooterTekst(r); }, footerHeight);
    return engine.run([this](ReportEngine &r) { document(r); });
}

void EstimateStatements::pageHeader(ReportEngine &report)
{
    const double w = report.printableWidth();
    report.setFontName(QStringLiteral("Arial"));
    // The title font is 5% of the printable width, truncated, e.g. 180 gives size 9.
    report.setFontSize(std::trunc(w * 0.05));
    report.clearTabs();
    report.addTabAt(report.leftMargin() + (w - boxWidth) / 2, boxWidth, TextAlign::Centre, boxMargin, {}, 5);
    report.println(QLatin1Char('\t') + m_title);
    // On later pages the current entry's heading is repeated, but only while its rows print.
    if (report.pageNumber() > 1 && m_current) {
        report.newLine();
        entryHeader(report, *m_current);
    }
}

void EstimateStatements::columnStops(ReportEngine &report) const
{
    // Both layouts add up to boxWidth: 20 + 50 + 5 × 20 = 170 and 20 + 20 + 15 + 63 + 24 + 28 =
    // 170.
    const BoxLines sides = BoxLines(BoxLine::Left) | BoxLine::Right;
    report.clearTabs();
    if (measurements()) {
        report.addTab(20, TextAlign::Right, cellMargin, sides);
        report.addTab(50, TextAlign::Left, cellMargin, sides);
        for (int i = 0; i < 5; ++i)
            report.addTab(20, TextAlign::Right, cellMargin, sides);
        return;
    }
    report.addTab(20, TextAlign::Left, cellMargin, sides);
    report.addTab(20, TextAlign::Right, cellMargin, sides);
    report.addTab(15, TextAlign::Centre, cellMargin, sides);
    report.addTab(63, TextAlign::Left, cellMargin, sides);
    report.addTab(24, TextAlign::Right, cellMargin, sides);
    report.addTab(28, TextAlign::Right, cellMargin, sides);
}

void EstimateStatements::entryHeader(ReportEngine &report, const Entry &entry)
{
    report.setFontName(QStringLiteral("Arial"));
    report.setFontSize(std::trunc(report.printableWidth() * 0.04));
    report.clearTabs();
    report.addTab(boxWidth, TextAlign::Left, cellMargin, report::allBoxLines, 5);
    report.println(QLatin1Char('\t') + entry.description);
    columnStops(report);
    report.setUnderline(true);
    report.println(measurements() ? QStringLiteral("\tAantal\tOmschrijving\tLengte\tBreedte\tHoogte/Diepte\tSt/Eenh\tTotaal")
                                  : QStringLiteral("\tArtikelnr\tAantal\tEenheid\tOmschrijving\tBedrag\tTotaal"));
    report.setUnderline(false);
}

void EstimateStatements::document(ReportEngine &report)
{
    m_current = nullptr;
    for (const Entry &entry : m_entries) {
        // Resets the entry font size, which the page header leaves at its own larger size.
        report.setFontSize(std::trunc(report.printableWidth() * 0.04));
        report.newLine();
        // Starts a new page when fewer than 4 lines remain, so a heading is not left alone at the
        // bottom.
        if (report.linesLeft() < 4)
            report.newPage();
        entryHeader(report, entry);
        // Set only after the heading, so a page break within the heading does not print it twice.
        m_current = &entry;
        for (const QStringList &row : entry.rows)
            report.println(QLatin1Char('\t') + row.join(QLatin1Char('\t')));
        // Cleared before the total line, so a break there repeats no heading.
        m_current = nullptr;
        report.clearTabs();
        // Both total layouts span 170 and put the total under the last column, with a rule above
        // it.
        report.addTab(measurements() ? 150 : 140, TextAlign::Right, cellMargin);
        report.addTab(measurements() ? 20 : 30, TextAlign::Right, cellMargin, BoxLine::Top);
        report.println(QStringLiteral("\tTotaal\t") + fixed(entry.total, measurements() ? 3 : 2));
    }
}
