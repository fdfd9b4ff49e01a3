#include "postcalc/PostcalcOverview.h"

#include "core/Formats.h"
#include "database/LocalSql.h"
#include "documents/layout/DocumentMargins.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "postcalc/TDm_Nacalc.h"
#include "settings/TDm_System.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using report::ReportEngine;
using report::TextAlign;

constexpr int innerMargin = 2;      // 0.02 inch
constexpr int wideInnerMargin = 15; // 0.15 inch
constexpr int dashCount = 56;
constexpr int hoursDashCount = 71;
constexpr double footerHeight = 6;
constexpr int declarationLines = 23;
constexpr int totalsLines = 10;
constexpr double statementIndent = 5;
const QChar emDash(0x2014);

struct Stop {
    double fraction;
    TextAlign align = TextAlign::Left;
    int margin = innerMargin;
};

void setStops(ReportEngine &report, const std::vector<Stop> &stops)
{
    report.clearTabs();
    const double width = report.printableWidth();
    for (const Stop &stop : stops)
        report.addTab(width * stop.fraction, stop.align, stop.margin);
}

// "%8.2f" of the program: two decimals with its decimal comma.
QString amount(double value) { return Formats::formatFixed(value, 2); }

// The page header shows the column titles until every line is printed. A layout pass may be
// followed by another, whose first page starts before the document runs: the flag is down
// again whenever a pass ends.
class AllPrintedScope {
public:
    explicit AllPrintedScope(bool &flag) : m_flag(flag) { m_flag = false; }
    ~AllPrintedScope() { m_flag = false; }
    AllPrintedScope(const AllPrintedScope &) = delete;
    AllPrintedScope &operator=(const AllPrintedScope &) = delete;

private:
    bool &m_flag;
};

// Texts at fractions of the printable width on the current line, never cut; then the next
// line. For lines whose first column is too narrow for what it holds.
void printPieces(ReportEngine &report, const std::vector<std::pair<double, QString>> &pieces)
{
    for (const auto &[fraction, text] : pieces)
        report.printAt(report.leftMargin() + report.printableWidth() * fraction, text);
    report.newLine();
}

// A run of em dashes centred over the full width.
void dashes(ReportEngine &report, int count, bool underline)
{
    report.clearTabs();
    report.addTab(report.printableWidth(), TextAlign::Centre);
    report.setUnderline(underline);
    report.setCentreCells(underline);
    report.println(QLatin1Char('\t') + QString(count, emDash));
    report.setUnderline(false);
    report.setCentreCells(false);
}

// Cells on the current line with a word-wrapped block beside them starting on the same line;
// the next line starts below the lower of the two. Returns the line the block ended on.
void printRowWithBlock(ReportEngine &report, const QString &cells, const QString &text, double left, double right)
{
    const double top = report.lineTop();
    report.println(cells);
    const double rowBottom = report.lineTop();
    if (text.isEmpty())
        return;
    report.setLineTop(top);
    report.printText(report::RichTextBuffer::fromPlainText(text), left, right);
    report.setLineTop(std::max(rowBottom, report.lineTop()));
}

} // namespace

PostcalcOverview::Period PostcalcOverview::defaultPeriod(const QDate &today)
{
    const int weekday = today.dayOfWeek() % 7 + 1;  // Sunday 1 to Saturday 7
    const QDate begin = weekday == 7 ? today.addDays(-5) : today.addDays(-(weekday + 5));
    return {begin, begin.addDays(4)};
}

PostcalcOverview::PostcalcOverview(TDm_Nacalc &module, Kind kind, Period period, qint64 projectId)
    : m_module(module), m_kind(kind), m_period(period), m_projectId(projectId)
{
}

QString PostcalcOverview::title() const
{
    switch (m_kind) {
    case Kind::ManDays:
        return QStringLiteral("Mandagenregister");
    case Kind::AllHours:
        return QStringLiteral("Urenoverzicht alle medewerkers");
    case Kind::PeriodOverview:
        break;
    }
    return QStringLiteral("Periodeoverzicht");
}

QString PostcalcOverview::setting(const char *field) const
{
    return m_module.system().setting(QLatin1String(field)).toString();
}

QList<PostcalcOverview::Line> PostcalcOverview::selectLines() const
{
    QString where, order;
    QVariantList params{m_period.begin.toString(Qt::ISODate), m_period.end.toString(Qt::ISODate)};
    switch (m_kind) {
    case Kind::ManDays:
        where = QStringLiteral("ProjectId = ?3 AND RelatieCode = 0");
        order = QStringLiteral("ProjectId, RelatieCode, Uitvoerende, Datum");
        params << m_projectId;
        break;
    case Kind::AllHours:
        where = QStringLiteral("RelatieCode = 0");
        order = QStringLiteral("RelatieCode, Uitvoerende, Datum");
        break;
    case Kind::PeriodOverview:
        where = QStringLiteral("ProjectId = ?3");
        order = QStringLiteral("RelatieCode, Datum, Uitvoerende");
        params << m_projectId;
        break;
    }
    LocalSql sql;
    sql.attach(QStringLiteral("n"), m_module.TbNacHlp.filePath());
    const QList<QVariantList> rows = sql.rows(
        QStringLiteral("SELECT Datum, Aantal, Eenheid, Omschrijving, Inkoop, Uitvoerende, RelatieCode, ProjectId FROM n.records"
                       " WHERE Datum >= ?1 AND Datum <= ?2 AND ")
            + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", NacalId"),
        params);
    QList<Line> lines;
    lines.reserve(rows.size());
    for (const QVariantList &row : rows) {
        Line line;
        line.date = QDate::fromString(row[0].toString(), Qt::ISODate);
        line.quantity = row[1].toDouble();
        line.unit = row[2].toLongLong();
        line.text = row[3].toString().trimmed();
        line.cost = row[4].toDouble();
        line.performer = row[5].toLongLong();
        line.kind = row[6].toInt();
        line.projectId = row[7].toLongLong();
        lines << line;
    }
    return lines;
}

// Surcharges of the project per kind: labour, material, subcontractors, equipment.
std::array<double, 4> PostcalcOverview::surcharges() const
{
    const Table &projects = m_module.TbProjHlp;
    const auto field = [&](const char *name) {
        return projects.lookup(QStringLiteral("ProjectId"), {m_projectId}, QLatin1String(name)).toDouble();
    };
    return {field("NacOpslagLonen"), field("NacOpslagMateriaal"), field("NacOpslagDerden"), field("NacOpslagMaterieel")};
}

std::array<double, 4> PostcalcOverview::earlierCosts() const
{
    std::array<double, 4> costs{};
    LocalSql sql;
    sql.attach(QStringLiteral("n"), m_module.TbNacHlp.filePath());
    const QList<QVariantList> rows = sql.rows(
        QStringLiteral("SELECT T1.RelatieCode, TOTAL(T1.Aantal * T1.Inkoop) FROM n.records T1"
                       " WHERE T1.ProjectId = ?1 AND T1.Datum < ?2 GROUP BY T1.RelatieCode"),
        {m_projectId, m_period.begin.toString(Qt::ISODate)});
    for (const QVariantList &row : rows) {
        const int kind = row[0].toInt();
        if (kind >= 0 && kind < 4)
            costs[std::size_t(kind)] = row[1].toDouble();
    }
    return costs;
}

report::PageModel PostcalcOverview::build() const
{
    TDm_System &system = m_module.system();
    report::PageSetup setup = m_setup;
    setup.orientation = QPageLayout::Portrait;
    const auto margin = [&](const char *field) { return system.setting(QLatin1String(field)).toDouble(); };
    setup.margins = layout::DocumentMargins::compute(
        QMarginsF(margin("NMargeLinks"), margin("NMargeTop"), margin("NMargeRechts"), margin("NMargeBottom")), setup.unprintable);
    setup.jobTitle = title();
    ReportEngine engine(setup);
    const layout::PrintOperations operations(setting("Bedrijf"));
    engine.setPageFooter([&operations](ReportEngine &report) { operations.FooterTekst(report); }, footerHeight);

    const QList<Line> lines = selectLines();
    const QString fontName = setting("NacalcFont").isEmpty() ? QStringLiteral("Arial") : setting("NacalcFont");
    const int fontSize = system.setting(QStringLiteral("NacfontGrootte")).toInt() > 0
                             ? system.setting(QStringLiteral("NacfontGrootte")).toInt()
                             : 10;
    const bool styleBold = system.setting(QStringLiteral("NacFontStyle")).toInt() & 1;
    const auto postcalcFont = [&](ReportEngine &report) {
        report.setFontName(fontName);
        report.setFontSize(fontSize);
        report.setBold(false);
        report.setUnderline(false);
    };
    const auto arial = [](ReportEngine &report, int points) {
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(points);
    };
    const auto project = [&](const char *field, qint64 id) {
        return m_module.TbProjHlp.lookup(QStringLiteral("ProjectId"), {id}, QLatin1String(field));
    };
    const auto employee = [&](qint64 id, const char *field) {
        return m_module.wwTable_Werkn.lookup(QStringLiteral("AdresId"), {id}, QLatin1String(field));
    };
    const QString fromTo = Formats::formatDate(QStringLiteral("\"van\" dd mmm yyyy "), m_period.begin)
                           + Formats::formatDate(QStringLiteral("\"tot en met\" dd mmm yyyy"), m_period.end);
    const std::vector<Stop> firmStops{{0.22}, {0.28}, {0.5}};

    // The firm's three address lines beside the project, then its three registration numbers.
    const auto firmLines = [&](ReportEngine &report) {
        printPieces(report, {{0, setting("Bedrijf")}, {0.5, project("Omschrijving", m_projectId).toString()}});
        printPieces(report, {{0, setting("Adres")}, {0.5, QStringLiteral("Projectnr") + project("Projectnummer", m_projectId).toString()}});
        printPieces(report, {{0, QString(setting("Postcode") + QLatin1Char(' ') + setting("Plaats")).trimmed()}});
        report.println();
        report.println(QStringLiteral("\tbedrijfsvereniging\t: ") + setting("Bedrijfsver"));
        report.println(QStringLiteral("\taansluitnummer\t: ") + setting("Aansluitnr"));
        report.println(QStringLiteral("\tloonbelastingnummer\t: ") + setting("LBNummer"));
        report.println();
    };

    Totals totals;
    bool allPrinted = false;
    report::PageModel model;

    if (m_kind == Kind::ManDays || m_kind == Kind::AllHours) {
        const bool manDays = m_kind == Kind::ManDays;
        const std::vector<Stop> rowStops = manDays ? std::vector<Stop>{{0.12}, {0.1, TextAlign::Right}, {0.78, TextAlign::Left, wideInnerMargin}}
                                                   : std::vector<Stop>{{0.1}, {0.1}, {0.08, TextAlign::Right}, {0.18},
                                                                       {0.08, TextAlign::Right}, {0.46, TextAlign::Left, wideInnerMargin}};
        const QString ruleCells = manDays ? QStringLiteral("\t\t__________") : QStringLiteral("\t\t\t\t\t__________");
        const QString totalCells = manDays ? QStringLiteral("\tTotaal\t") : QStringLiteral("\t\t\t\tTotaal\t");
        engine.setPageHeader([&](ReportEngine &report) {
            postcalcFont(report);
            setStops(report, firmStops);
            if (manDays) {
                printPieces(report, {{0, QStringLiteral("M A N D A G E N R E G I S T E R")}, {0.5, fromTo}});
                report.println();
                if (report.pageNumber() == 1) {
                    printPieces(report, {{0, QStringLiteral("GEGEVENS AANNEMER")}, {0.5, QStringLiteral("WEKELIJKS INVULLEN")}});
                    report.println();
                    firmLines(report);
                }
            } else {
                printPieces(report, {{0, QStringLiteral("U R E N O V E R Z I C H T  A L L E  M E D E W E R K E R S")}});
                report.println();
                printPieces(report, {{0, fromTo}});
                report.println();
            }
            if (allPrinted)
                return;
            setStops(report, rowStops);
            report.println(manDays ? QStringLiteral("\tDatum\tUren\tOmschrijving")
                                   : QStringLiteral("\tDatum\tKlantcode\tProject\tOmschrijving\tUren\tWerkzaamheden"));
            arial(report, manDays ? 10 : 9);
            dashes(report, manDays ? dashCount : hoursDashCount, true);
            setStops(report, rowStops);
            report.println();
        });

        model = engine.run([&](ReportEngine &report) {
            totals = {};
            const AllPrintedScope scope(allPrinted);
            qint64 current = -1;
            double hours = 0;
            const double width = report.printableWidth();
            const double blockLeft = report.leftMargin() + width * (manDays ? 0.24 : 0.55);
            const double blockRight = report.leftMargin() + width;
            arial(report, manDays ? 10 : 9);
            const auto closeEmployee = [&] {
                report.setLineNumber(report.lineNumber() - 1);
                report.println(ruleCells);
                report.println(totalCells + amount(hours));
                report.println();
            };
            for (const Line &line : lines) {
                setStops(report, rowStops);
                if (line.performer != current) {
                    if (current != -1)
                        closeEmployee();
                    current = line.performer;
                    hours = 0;
                    const QVariant name = employee(current, "Naam");
                    report.setBold(true);
                    if (!name.isValid())
                        printPieces(report, {{0, QStringLiteral("Onbekend")}});
                    else if (const QString number = employee(current, "Sofinummer").toString().trimmed(); manDays && !number.isEmpty())
                        printPieces(report, {{0, name.toString() + QStringLiteral(" (") + number + QLatin1Char(')')}});
                    else
                        printPieces(report, {{0, name.toString()}});
                    report.setBold(false);
                }
                hours += line.quantity;
                totals.hours += line.quantity;
                QString cells = QLatin1Char('\t') + Formats::formatShortDate(line.date);
                if (!manDays) {
                    const QVariant customer = project("AdresId", line.projectId);
                    const QVariant code = customer.isValid()
                                              ? m_module.TbKlntHlp.lookup(QStringLiteral("AdresId"), {customer}, QStringLiteral("Zoekcode"))
                                              : QVariant();
                    cells += QLatin1Char('\t') + (code.isValid() ? code.toString() : QStringLiteral("---"));
                    cells += customer.isValid() ? QLatin1Char('\t') + project("Projectnummer", line.projectId).toString()
                                                      + QLatin1Char('\t') + project("Omschrijving", line.projectId).toString()
                                                : QStringLiteral("\tOnbekend\t");
                }
                cells += QLatin1Char('\t') + amount(line.quantity);
                printRowWithBlock(report, cells, line.text, blockLeft, blockRight);
            }
            totals.perKind[0] = totals.hours;
            allPrinted = true;
            if (current != -1)
                closeEmployee();
            if (!manDays)
                return;

            if (report.linesLeft() < declarationLines)
                report.newPage();
            arial(report, 10);
            dashes(report, dashCount, true);
            report.println();
            postcalcFont(report);
            setStops(report, firmStops);
            firmLines(report);
            printPieces(report, {{0, QStringLiteral("AANNEMER: ") + setting("Bedrijf") + QStringLiteral(" verklaart dat:")}});
            const QStringList statements{
                QStringLiteral("Voor de hiervoorgenoemde werknemers de administratie wordt gevoerd zoals voorgeschreven."),
                QStringLiteral("De werkelijk betaalde lonen van bovenvermelde werknemers in overeenstemming zijn met de "
                               "vermelde brutodaglonen SV."),
                QStringLiteral("Voor deze werknemers de verschuldigde premies en belastingen worden afgedragen."),
                QStringLiteral("Geen andere werknemers van de aannemer of door de aannemer ingeleend personeel in deze "
                               "periode op het project hebben gewerkt."),
            };
            for (int i = 0; i < statements.size(); ++i)
                printRowWithBlock(report, QLatin1Char('\t') + QString::number(i + 1), statements[i],
                                  report.leftMargin() + statementIndent, report.leftMargin() + width);
            report.println();
            const QString signature = QStringLiteral("Handtekening: ____________________________");
            printPieces(report, {{0, Formats::formatDate(QStringLiteral("\"Datum:\" dd mmmm yyyy "), QDate::currentDate())},
                                 {0.5, signature}});
            report.println();
            printPieces(report, {{0, QStringLiteral("Voor akkoord uitvoerder:")}});
            report.println();
            printPieces(report, {{0, QStringLiteral("Datum:___________________________")}, {0.5, signature}});
        });
        m_totals = totals;
        return model;
    }

    // The period overview.
    const std::array<double, 4> opslag = surcharges();
    const std::array<double, 4> earlierCost = earlierCosts();
    const qint64 customerId = project("AdresId", m_projectId).toLongLong();
    const auto customer = [&](const char *field) {
        return m_module.TbKlntHlp.lookup(QStringLiteral("AdresId"), {customerId}, QLatin1String(field)).toString();
    };
    const std::vector<Stop> rowStops{{0.12}, {0.1, TextAlign::Right}, {0.05}, {0.48}, {0.12, TextAlign::Right}, {0.13, TextAlign::Right}};
    const QStringList kindLabels{QStringLiteral("Arbeidsloon"), QStringLiteral("Materiaal"), QStringLiteral("Uitbesteding"),
                                 QStringLiteral("Materieel")};
    const QStringList kindHeadings{QStringLiteral("Urenoverzicht"), QStringLiteral("Materiaaloverzicht"),
                                   QStringLiteral("Uitbestedingsoverzicht"), QStringLiteral("Materieeloverzicht")};

    engine.setPageHeader([&](ReportEngine &report) {
        postcalcFont(report);
        setStops(report, {{0.55}, {0.1, TextAlign::Right}, {0.35}});
        printPieces(report, {{0, setting("Bedrijf")}, {0.55, QStringLiteral("Betreft: ")}, {0.65, customer("Naam")}});
        printPieces(report, {{0, setting("Adres")}, {0.65, customer("Adres")}});
        printPieces(report, {{0, setting("Postcode") + QLatin1Char(' ') + setting("Plaats")},
                             {0.65, customer("Postcode") + QLatin1Char(' ') + customer("Plaats")}});
        printPieces(report, {{0, QStringLiteral("Projectnr: ") + project("Projectnummer", m_projectId).toString()},
                             {0.3, QStringLiteral("Projectomschrijving: ") + project("Omschrijving", m_projectId).toString()}});
        printPieces(report, {{0, Formats::formatDate(QStringLiteral("\"Periode vanaf\" dd mmm yyyy "), m_period.begin)
                                     + Formats::formatDate(QStringLiteral("\"t/m\" dd mmm yyyy"), m_period.end)},
                             {0.65, QStringLiteral("Pagina: ") + QString::number(report.pageNumber()) + QStringLiteral(" van ")
                                        + QString::number(report.totalPages())}});
        arial(report, 10);
        dashes(report, dashCount, false);
        if (report.pageNumber() == 1) {
            postcalcFont(report);
            // The amounts need a column they fit in.
            setStops(report, {{0.55}, {0.05, TextAlign::Right}, {0.15, TextAlign::Right}});
            report.println(QLatin1Char('\t')
                           + Formats::formatDate(QStringLiteral("\"Totaal verwerkt tot en met\" dd mmm yyyy "),
                                                 m_period.begin.addDays(-1)));
            double earlier = 0;
            for (int kind = 0; kind < 4; ++kind) {
                const double total = earlierCost[std::size_t(kind)] * (100 + opslag[std::size_t(kind)]) / 100;
                earlier += total;
                report.println(QLatin1Char('\t') + kindLabels[kind] + QStringLiteral("\t\t") + amount(total));
            }
            report.setLineNumber(report.lineNumber() - 1);
            report.setUnderline(true);
            report.println(QStringLiteral("\t\t\t") + QString(30, QLatin1Char(' ')));
            report.setUnderline(false);
            report.println(QStringLiteral("\tTotaal voorliggende periodes\t\t") + amount(earlier));
            dashes(report, dashCount, false);
        }
        if (allPrinted)
            return;
        setStops(report, {{0.12}, {0.1, TextAlign::Right}, {0.05}, {0.48}, {0.12}, {0.13}});
        report.println(QStringLiteral("\tDatum\tAantal\tEh\tOmschrijving\tPer stuk\tTotaal"));
        arial(report, 10);
        dashes(report, dashCount, true);
    });

    model = engine.run([&](ReportEngine &report) {
        totals = {};
        const AllPrintedScope scope(allPrinted);
        for (int kind = 0; kind < 4; ++kind)
            totals.earlierPeriods += earlierCost[std::size_t(kind)] * (100 + opslag[std::size_t(kind)]) / 100;
        int current = -1;
        double running = 0;
        QDate lastDate;
        const double width = report.printableWidth();
        const double blockLeft = report.leftMargin() + width * 0.27;
        const double blockRight = report.leftMargin() + width * 0.75;
        arial(report, 10);
        report.setBold(styleBold);
        // A kind's closing line: its label right-aligned where the prices stand (wider than
        // their column), its amount in the last column.
        const double labelRight = report.leftMargin() + width * 0.87;
        const auto closingLine = [&](const QString &cells, const QString &label, double value) {
            report.printAt(labelRight, label, TextAlign::Right);
            report.println(cells + amount(value));
        };
        const auto closeKind = [&] {
            if (current < 0)
                return;
            closingLine(QStringLiteral("\t\t\t\t\t\t"), kindLabels[current], running);
            totals.perKind[std::size_t(current)] = running;
        };
        for (const Line &line : lines) {
            setStops(report, rowStops);
            if (line.kind != current) {
                lastDate = QDate();
                report.setBold(true);
                if (current == 0) {
                    closingLine(QStringLiteral("\tUren\t") + amount(totals.hours) + QStringLiteral("\t\t\t\t"), kindLabels[0], running);
                    totals.perKind[0] = running;
                } else {
                    closeKind();
                }
                current = line.kind;
                running = 0;
                report.setUnderline(true);
                report.setCentreCells(true);
                report.println(QStringLiteral("\t\t\t\t")
                               + (current >= 0 && current < 4 ? kindHeadings[current] : QString::number(current)));
                report.setBold(styleBold);
                report.setUnderline(false);
                report.setCentreCells(false);
            }
            const int kind = std::clamp(line.kind, 0, 3);
            QString date;
            if (line.date != lastDate) {
                date = Formats::formatShortDate(line.date);
                lastDate = line.date;
            }
            const QString unit =
                m_module.system().wwTable_Eh.lookup(QStringLiteral("EenheidId"), {line.unit}, QStringLiteral("EhAfkorting")).toString();
            QString text = line.text;
            if (line.kind == 0) {
                const QVariant name = employee(line.performer, "Naam");
                text = (name.isValid() ? name.toString() + QLatin1Char(' ') : QStringLiteral("Onbekend ")) + text;
            }
            const double price = line.cost * (100 + opslag[std::size_t(kind)]) / 100;
            const double lineAmount = line.quantity * price;
            // Date, quantity and unit on the block's first line, price and amount on its last.
            const double top = report.lineTop();
            report.println(QLatin1Char('\t') + date + QLatin1Char('\t') + amount(line.quantity) + QLatin1Char('\t') + unit);
            const double rowBottom = report.lineTop();
            report.setLineTop(top);
            report.printText(report::RichTextBuffer::fromPlainText(text.trimmed()), blockLeft, blockRight);
            report.setLineNumber(report.lineNumber() - 1);
            report.println(QStringLiteral("\t\t\t\t\t") + amount(price) + QLatin1Char('\t') + amount(lineAmount));
            report.setLineTop(std::max(rowBottom, report.lineTop()));
            running += lineAmount;
            if (line.kind == 0)
                totals.hours += line.quantity;
        }
        allPrinted = true;
        setStops(report, rowStops);
        report.setBold(true);
        closeKind();
        if (report.linesLeft() < totalsLines) {
            report.newPage();
            report.setBold(true);
            setStops(report, rowStops);
        }
        report.println();
        report.println(QStringLiteral("\tT O T A L E N"));
        report.setBold(false);
        // The amounts stand in the last column, where the rules below them go.
        report.println(QStringLiteral("\tUren\t") + amount(totals.hours) + QStringLiteral("\t\tArbeidsloon\t\t")
                       + amount(totals.perKind[0]));
        for (int kind = 1; kind < 4; ++kind)
            report.println(QStringLiteral("\t\t\t\t") + kindLabels[kind] + QStringLiteral("\t\t") + amount(totals.perKind[std::size_t(kind)]));
        const QString prefix = QStringLiteral("\t\t\t\t\t");
        layout::PrintOperations::OnderStreep(report, prefix);
        report.println(QStringLiteral("\t\t\t\tTotaal huidige periode\t\t") + amount(totals.currentPeriod()));
        report.println(QStringLiteral("\t\t\t\tTotaal vorige periodes\t\t") + amount(totals.earlierPeriods));
        layout::PrintOperations::OnderStreep(report, prefix);
        report.println(QStringLiteral("\t\t\t\tTotaal t/m deze periode\t\t") + amount(totals.earlierPeriods + totals.currentPeriod()));
        layout::PrintOperations::DubbelStreep(report, prefix);
    });
    m_totals = totals;
    return model;
}
