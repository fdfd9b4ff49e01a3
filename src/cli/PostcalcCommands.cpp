#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/PrintKind.h"
#include "cli/RegisterAccess.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/TDm_DBFuncties.h"
#include "estimating/TDm_Begroten.h"
#include "postcalc/BookingFile.h"
#include "postcalc/NacalcDemo.h"
#include "postcalc/PostcalcOverview.h"
#include "postcalc/PostcalcReport.h"
#include "documents/report/PageOutput.h"
#include "invoicing/InvoiceBooking.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/TDm_Nacalc.h"
#include "settings/TDm_System.h"

#include <QTextStream>

#include <memory>

namespace {

// Plain numbers for scripts: "." as decimal point, no thousands separator, never "-0".
QString plainNumber(double value, int decimals = Money::decimals)
{
    const double rounded = Money::round(value, decimals);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

struct OpenedPostcalc {
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<TDm_Nacalc> module;
};

std::optional<OpenedPostcalc> openPostcalc(CommandContext &context)
{
    std::optional<OpenedRegister<TDm_Nacalc>> opened =
        openRegister<TDm_Nacalc>(context, QStringLiteral("bestanden van de nacalculatie"));
    if (!opened)
        return std::nullopt;
    return OpenedPostcalc{std::move(opened->system), std::move(opened->module)};
}

// The project by its number; 0 after a message on err when there is none.
qint64 projectByNumber(CommandContext &context, TDm_Nacalc &module, const QString &number)
{
    if (!module.goToProjectNumber(number)) {
        context.err << QStringLiteral("Project %1 bestaat niet.\n").arg(number);
        return 0;
    }
    return module.currentProjectId();
}

int book(CommandContext &context, const QString &path)
{
    std::optional<OpenedPostcalc> opened = openPostcalc(context);
    if (!opened)
        return 1;
    TDm_Nacalc &module = *opened->module;
    const BookingFile file = BookingFile::read(path, module);
    if (!file.error.isEmpty()) {
        context.err << file.error << QStringLiteral("\nEr is niets geboekt.\n");
        return 1;
    }
    const TDm_Nacalc::BookingResult result = module.bookBatch(file.rows);
    if (!result.ok()) {
        const QString where = result.failedRow >= 0 ? QStringLiteral("Regel %1: ").arg(file.lineNumbers.value(result.failedRow))
                                                    : QString();
        context.err << where << result.error << QStringLiteral("\nEr is niets geboekt.\n");
        return 1;
    }
    context.out << QStringLiteral("%1 regels geboekt.\n").arg(result.booked);
    return 0;
}

int lines(CommandContext &context, const QString &projectnummer)
{
    std::optional<OpenedPostcalc> opened = openPostcalc(context);
    if (!opened)
        return 1;
    TDm_Nacalc &module = *opened->module;
    const qint64 project = projectByNumber(context, module, projectnummer);
    if (project == 0)
        return 1;
    LocalSql sql;
    sql.attach(QStringLiteral("n"), module.TbNacHlp.filePath());
    sql.attach(QStringLiteral("g"), module.wwTable_NacGrp.filePath());
    const QList<QVariantList> rows = sql.rows(
        QStringLiteral("SELECT n.records.Datum, n.records.RelatieCode, g.records.GroepNr, n.records.Uitvoerende,"
                       " n.records.Aantal, n.records.Inkoop, n.records.Verkoop, n.records.BTWCode, n.records.Omschrijving"
                       " FROM n.records LEFT JOIN g.records ON g.records.NacGrpId = n.records.NacGrpId"
                       " WHERE n.records.ProjectId = ?1 ORDER BY n.records.Datum, n.records.NacalId"),
        {project});
    enum Column { Datum, Soort, Groep, Uitvoerende, Aantal, Inkoop, Verkoop, Btw, Omschrijving };
    context.out << QStringLiteral("datum;soort;groep;uitvoerende;aantal;inkoop;verkoop;totaal;btw;omschrijving\n");
    for (const QVariantList &row : rows) {
        const int kind = row[Soort].toInt();
        const QString soort = PostcalcKind::isValid(kind) ? PostcalcKind::info(kind).csvName : QString::number(kind);
        const double quantity = row[Aantal].toDouble();
        const double cost = row[Inkoop].toDouble();
        QString text = row[Omschrijving].toString();
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        context.out << row[Datum].toString() << ';' << soort << ';' << row[Groep].toString() << ';'
                    << module.performerName(kind, row[Uitvoerende].toLongLong()) << ';' << plainNumber(quantity, 3) << ';'
                    << plainNumber(cost) << ';' << plainNumber(row[Verkoop].toDouble()) << ';'
                    << plainNumber(quantity * cost) << ';' << row[Btw].toString() << ';' << text << '\n';
    }
    return 0;
}

int postcalc(CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.size() == 2 && arguments[0] == QLatin1String("book"))
        return book(context, arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("lines"))
        return lines(context, arguments[1]);
    context.err << QStringLiteral("Gebruik: postcalc book BESTAND.csv | postcalc lines PROJECTNR\n");
    return 2;
}

int postcalcTotals(CommandContext &context)
{
    if (context.arguments.size() != 1) {
        context.err << QStringLiteral("Geef één projectnummer.\n");
        return 2;
    }
    std::optional<OpenedPostcalc> opened = openPostcalc(context);
    if (!opened)
        return 1;
    TDm_Nacalc &module = *opened->module;
    const qint64 project = projectByNumber(context, module, context.arguments[0]);
    if (project == 0)
        return 1;
    const TDm_Nacalc::FooterSums voet = module.projectSums(project);
    const auto print = [&](const char *key, double value) {
        context.out << QLatin1String(key) << '=' << plainNumber(value) << '\n';
    };
    print("Uren", voet.hours);
    print("Loon", voet.costs[PostcalcKind::Arbeid]);
    print("Materiaal", voet.costs[PostcalcKind::Materiaal]);
    print("Materieel", voet.costs[PostcalcKind::Materieel]);
    print("Derden", voet.costs[PostcalcKind::Derden]);
    for (const char *field : {"VcUren", "VcLoon", "VcMateriaal", "VcMaterieel", "VcDerden"})
        print(field, module.wwTable_Project.value(QLatin1String(field)).toDouble());
    return 0;
}

// print mandays|period PROJECTNR, print hours: the period from --from and --to (both, or
// neither for the last working week).
int printOverview(CommandContext &context, PostcalcOverview::Kind kind)
{
    QStringList arguments = context.arguments;
    QString projectnummer;
    if (kind != PostcalcOverview::Kind::AllHours) {
        const std::optional<QString> leading = takeProjectNumber(context, arguments);
        if (!leading)
            return 2;
        projectnummer = *leading;
    }
    QString error;
    const std::optional<PrintOptions> options =
        PrintOptions::parse(arguments, {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--pdf")}, &error);
    if (options && !options->has(QStringLiteral("--pdf")))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    if (options && options->has(QStringLiteral("--from")) != options->has(QStringLiteral("--to")))
        error = QStringLiteral("Geef --from en --to samen.");
    PostcalcOverview::Period period = PostcalcOverview::defaultPeriod(QDate::currentDate());
    if (error.isEmpty() && options->has(QStringLiteral("--from"))) {
        const std::optional<QDate> from = Formats::parseDate(options->value(QStringLiteral("--from")));
        const std::optional<QDate> to = Formats::parseDate(options->value(QStringLiteral("--to")));
        if (!from || !to || !from->isValid() || !to->isValid())
            error = QStringLiteral("Ongeldige datum; geef DD-MM-JJJJ.");
        else if (*to < *from)
            error = QStringLiteral("De einddatum ligt voor de begindatum.");
        else
            period = {*from, *to};
    }
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<OpenedPostcalc> opened = openPostcalc(context);
    if (!opened)
        return 1;
    TDm_Nacalc &module = *opened->module;
    qint64 project = 0;
    if (kind != PostcalcOverview::Kind::AllHours) {
        project = projectByNumber(context, module, projectnummer);
        if (project == 0)
            return 1;
    }
    PostcalcOverview overview(module, kind, period, project);
    const report::PageModel model = overview.build();
    return writePdfDocument(context, model, options->value(QStringLiteral("--pdf")), overview.title());
}

// print postcalc PROJECTNR and print postcalc-invoice PROJECTNR: the options as the print
// window starts them, then what the arguments choose.
int printReport(CommandContext &context, bool invoice)
{
    QStringList arguments = context.arguments;
    const std::optional<QString> leading = takeProjectNumber(context, arguments);
    if (!leading)
        return 2;
    const QString projectnummer = *leading;
    QString error;
    const QStringList allowed = invoice ? QStringList{QStringLiteral("--number"), QStringLiteral("--vat"), QStringLiteral("--pdf")}
                                        : QStringList{QStringLiteral("--prices"), QStringLiteral("--vat"), QStringLiteral("--options"),
                                                      QStringLiteral("--pdf")};
    const std::optional<PrintOptions> options =
        PrintOptions::parse(arguments, allowed, &error, invoice ? QStringList{QStringLiteral("--book")} : QStringList{});
    PostcalcPrintOptions chosen;
    if (options && !options->has(QStringLiteral("--pdf")))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    if (error.isEmpty()) {
        chosen.chooseReport(invoice ? PostcalcPrintOptions::Report::Factuur : PostcalcPrintOptions::Report::Nacalculatie);
        if (options->has(QStringLiteral("--vat")) && !PostcalcPrintOptions::parseVat(options->value(QStringLiteral("--vat")), &chosen.vat))
            error = QStringLiteral("Kies --vat incl, excl, verlegd of geen.");
        if (invoice) {
            chosen.choosePrices(PostcalcPrintOptions::Prices::Inkoop);
        } else if (options->has(QStringLiteral("--prices"))) {
            const QString prices = options->value(QStringLiteral("--prices")).toLower();
            if (prices == QLatin1String("inkoop") || prices == QLatin1String("verkoop"))
                chosen.choosePrices(prices == QLatin1String("inkoop") ? PostcalcPrintOptions::Prices::Inkoop
                                                                      : PostcalcPrintOptions::Prices::Verkoop);
            else
                error = QStringLiteral("Kies --prices inkoop of verkoop.");
        }
        if (error.isEmpty() && options->has(QStringLiteral("--options")))
            chosen.setCheckedItems(options->value(QStringLiteral("--options")), &error);
    }
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<OpenedPostcalc> opened = openPostcalc(context);
    if (!opened)
        return 1;
    TDm_Nacalc &module = *opened->module;
    if (projectByNumber(context, module, projectnummer) == 0)
        return 1;
    PostcalcReport report(module, chosen);
    const QString pdf = options->value(QStringLiteral("--pdf"));
    if (!invoice) {
        const report::PageModel model = report.build();
        return writePdfDocument(context, model, pdf, QStringLiteral("Nacalculatie ") + projectnummer);
    }

    InvoiceBooking booking(module.databaseFunctions(), module.system());
    PostcalcReport::Invoice details;
    details.number = options->has(QStringLiteral("--number")) ? options->value(QStringLiteral("--number")).trimmed()
                                                              : booking.proposedNumber(InvoiceBooking::Kind::Invoice);
    report.setInvoice(details);
    // The number is checked before anything is printed.
    if (const QString problem = booking.check(report.booking()); !problem.isEmpty()) {
        context.err << problem << '\n';
        return 1;
    }
    if (const QString warning = InvoiceBooking::numberWarning(details.number); !warning.isEmpty() && options->has(QStringLiteral("--book")))
        context.err << warning << '\n';
    const std::optional<report::PageModel> model = report.buildInvoice();
    if (!model)
        return 1;
    QString problem;
    if (!report::PageOutput::writePdf(*model, pdf, &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    const InvoiceBooking::Booking printed = report.booking();
    if (options->has(QStringLiteral("--book"))) {
        try {
            booking.book(printed);
        } catch (const EngineError &failure) {
            context.err << QStringLiteral("De factuur is niet geboekt: %1\n").arg(failure.message());
            return 1;
        }
    }
    context.out << QStringLiteral("Factuur %1: totaal %2, %3 in %4, %5\n")
                       .arg(details.number, Formats::formatNumber(printed.totaal(), 2))
                       .arg(pagesText(model->pageCount()), pdf, options->has(QStringLiteral("--book")) ? QStringLiteral("geboekt") : QStringLiteral("niet geboekt"));
    return 0;
}

} // namespace

QList<PrintKind> postcalcPrintKinds()
{
    using Kind = PostcalcOverview::Kind;
    return {
        {QStringLiteral("mandays"), QStringLiteral("mandays PROJECTNR [--from DD-MM-JJJJ --to DD-MM-JJJJ] --pdf OUT"),
         [](CommandContext &context) { return printOverview(context, Kind::ManDays); }},
        {QStringLiteral("hours"), QStringLiteral("hours [--from DD-MM-JJJJ --to DD-MM-JJJJ] --pdf OUT"),
         [](CommandContext &context) { return printOverview(context, Kind::AllHours); }},
        {QStringLiteral("period"), QStringLiteral("period PROJECTNR [--from DD-MM-JJJJ --to DD-MM-JJJJ] --pdf OUT"),
         [](CommandContext &context) { return printOverview(context, Kind::PeriodOverview); }},
        {QStringLiteral("postcalc"),
         QStringLiteral("postcalc PROJECTNR [--prices inkoop|verkoop] [--vat incl|excl|verlegd|geen] [--options LIJST] --pdf OUT"),
         [](CommandContext &context) { return printReport(context, false); }},
        {QStringLiteral("postcalc-invoice"),
         QStringLiteral("postcalc-invoice PROJECTNR [--number N] [--vat incl|excl|verlegd|geen] [--book] --pdf OUT"),
         [](CommandContext &context) { return printReport(context, true); }},
    };
}

QList<Command> postcalcCommands()
{
    return {
        {QStringLiteral("postcalc"),
         QStringLiteral("postcalc book BESTAND.csv | lines PROJECTNR   boekt nacalculatieregels uit een CSV-bestand "
                        "(alles of niets), of toont de regels van een project"),
         postcalc},
        {QStringLiteral("postcalc-totals"),
         QStringLiteral("postcalc-totals PROJECTNR   nagecalculeerde uren en kosten naast de voorcalculatie"), postcalcTotals},
    };
}

QList<DemoPart> postcalcDemoParts()
{
    return {
        {QStringLiteral("de nacalculatie"),
         [](DemoContext &demo) {
             // The estimate's totals are on the projects as after opening the estimate print.
             {
                 TDm_Begroten estimate(demo.dbf, demo.system);
                 const Table &projects = estimate.TbProjctHlp;
                 const int key = projects.fieldIndex(QStringLiteral("ProjectId"));
                 QList<qint64> ids;
                 for (int row = 0; row < projects.recordCount(); ++row)
                     ids << projects.valueAt(row, key).toLongLong();
                 for (qint64 id : ids) {
                     if (estimate.goToProject(id)) {
                         estimate.ZetLocatieModus(estimate.projectLocatie());
                         estimate.BerekenProjectTotalen();
                     }
                 }
             }
             TDm_Nacalc module(demo.dbf, demo.system);
             if (!module.isReady())
                 throw EngineError(EngineError::General, QStringLiteral("De bestanden van de nacalculatie zijn niet geopend."));
             const NacalcDemo::Summary summary = NacalcDemo::fill(module);
             NacalcDemo::writeInvoiceLayout(demo.system, demo.dbf.dataDirectory());
             demo.out << QStringLiteral("Nacalculatieregels: %1 in %2 projecten\n").arg(summary.lines).arg(summary.projects);
         }},
    };
}
