#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/PrintKind.h"
#include "cli/RegisterAccess.h"

#include "core/Formats.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "documents/report/PageOutput.h"
#include "invoicing/AccountingExport.h"
#include "invoicing/InvoiceBooking.h"
#include "invoicing/InvoiceDocument.h"
#include "invoicing/InvoiceLayoutDemo.h"
#include "invoicing/InvoiceReports.h"
#include "settings/TDm_System.h"

#include <QDir>
#include <QTextStream>

#include <optional>

namespace {

const QString pdfOption = QStringLiteral("--pdf");
const QString numberOption = QStringLiteral("--number");
const QString bookFlag = QStringLiteral("--book");
const QString vatOption = QStringLiteral("--vat");
const QString dateOption = QStringLiteral("--date");
const QString levelOption = QStringLiteral("--level");
const QString fromOption = QStringLiteral("--from");
const QString toOption = QStringLiteral("--to");

QString money(double amount)
{
    return Formats::formatNumber(amount, 2);
}

std::optional<QDate> parseDay(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy"));
    if (date.isValid())
        return date;
    const std::optional<QDate> parsed = Formats::parseDate(text);
    return parsed && parsed->isValid() ? parsed : std::nullopt;
}

// The first argument (a number that names something) and the options after it.
struct Parsed {
    QString subject;
    PrintOptions options;
};

std::optional<Parsed> parse(CommandContext &context, bool withSubject, const QString &subjectText,
                            const QStringList &allowed, const QStringList &flags, bool pdfRequired)
{
    QStringList arguments = context.arguments;
    Parsed parsed;
    if (withSubject) {
        if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--"))) {
            context.err << subjectText << '\n';
            return std::nullopt;
        }
        parsed.subject = arguments.takeFirst();
    }
    QString error;
    std::optional<PrintOptions> options = PrintOptions::parse(arguments, allowed, &error, flags);
    if (options && pdfRequired && !options->has(pdfOption))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return std::nullopt;
    }
    parsed.options = *options;
    return parsed;
}

qint64 customerByRelnr(CommandContext &context, const QString &relnr)
{
    Table customers;
    if (context.dbf.OpenTable(customers, TableId::Customers)
        && customers.locate(QStringLiteral("Relnr"), {relnr}, LocateOptions{true, false}))
        return customers.value(QStringLiteral("AdresId")).toLongLong();
    context.err << QStringLiteral("Klant %1 bestaat niet.\n").arg(relnr);
    return 0;
}

std::optional<VatTreatment> parseVat(const QString &text)
{
    if (text == QLatin1String("incl"))
        return VatTreatment::Inclusive;
    if (text == QLatin1String("excl"))
        return VatTreatment::Exclusive;
    if (text == QLatin1String("verlegd"))
        return VatTreatment::Shifted;
    if (text == QLatin1String("geen"))
        return VatTreatment::None;
    return std::nullopt;
}

// An invoice or packing slip of the customer's open lines; with --book written as the print
// window books it after "Yes".
int printNew(CommandContext &context, InvoiceBooking::Kind kind)
{
    const bool invoice = kind == InvoiceBooking::Kind::Invoice;
    QStringList allowed{pdfOption, numberOption};
    if (invoice)
        allowed << vatOption << dateOption;
    const std::optional<Parsed> parsed =
        parse(context, true, QStringLiteral("Geef het relatienummer van de klant."), allowed, {bookFlag}, true);
    if (!parsed)
        return 2;
    const PrintOptions &options = parsed->options;
    InvoicePrintOptions print;
    print.kind = kind;
    print.date = QDate::currentDate();
    // A packing slip goes with the goods: without prices, with a place to sign.
    print.prices = invoice;
    print.signature = !invoice;
    if (options.has(vatOption)) {
        const std::optional<VatTreatment> vat = parseVat(options.value(vatOption));
        if (!vat) {
            context.err << QStringLiteral("--vat verwacht incl, excl, verlegd of geen.\n");
            return 2;
        }
        print.vat = *vat;
    }
    if (options.has(dateOption)) {
        const std::optional<QDate> date = parseDay(options.value(dateOption));
        if (!date) {
            context.err << QStringLiteral("Ongeldige datum; geef DD-MM-JJJJ.\n");
            return 2;
        }
        print.date = *date;
    }
    std::unique_ptr<TDm_System> system = openCommandSettings(context);
    if (!system->hasSettingsRecord()) {
        reportFilesNotOpened(context, QStringLiteral("instellingen"));
        return 1;
    }
    const qint64 klantId = customerByRelnr(context, parsed->subject);
    if (klantId == 0)
        return 1;
    InvoiceBooking booking(context.dbf, *system);
    print.number = options.has(numberOption) ? options.value(numberOption) : booking.proposedNumber(kind);
    InvoiceDocument document(context.dbf, *system);
    const std::optional<report::PageModel> model = document.build(klantId, print);
    if (!model)
        return 1;
    if (document.booking().lineIds.isEmpty()) {
        context.err << QStringLiteral("Klant %1 heeft geen regels om af te drukken.\n").arg(parsed->subject);
        return 1;
    }
    // The number is checked before anything is written, also without --book.
    if (const QString problem = booking.check(document.booking()); !problem.isEmpty()) {
        context.err << problem << '\n';
        return 1;
    }
    if (const QString warning = InvoiceBooking::numberWarning(print.number); !warning.isEmpty() && invoice)
        context.err << warning << '\n';
    QString problem;
    if (!report::PageOutput::writePdf(*model, options.value(pdfOption), &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    const QString what = invoice ? QStringLiteral("Factuur") : QStringLiteral("Pakbon");
    QString booked = QStringLiteral("niet geboekt");
    if (options.has(bookFlag)) {
        try {
            booking.book(document.booking());
            booked = QStringLiteral("geboekt");
        } catch (const EngineError &error) {
            context.err << error.message() << '\n';
            return 1;
        }
    }
    context.out << what << ' ' << print.number.trimmed() << ": " << document.booking().lineIds.size()
                << QStringLiteral(" regels");
    if (invoice)
        context.out << QStringLiteral(", totaal ") << money(document.totals().total);
    context.out << ", " << booked << ", " << pagesText(model->pageCount()) << QStringLiteral(" in ") << options.value(pdfOption)
                << '\n';
    return 0;
}

int printCopy(CommandContext &context)
{
    const std::optional<Parsed> parsed =
        parse(context, true, QStringLiteral("Geef het factuurnummer."), {pdfOption}, {}, true);
    if (!parsed)
        return 2;
    std::unique_ptr<TDm_System> system = openCommandSettings(context);
    QString problem;
    Table overview, customers;
    InvoicePrintOptions print;
    if (context.dbf.OpenTable(overview, TableId::InvoiceOverview) && context.dbf.OpenTable(customers, TableId::Customers)
        && overview.locate(QStringLiteral("FactNr"), {parsed->subject})
        && customers.locate(QStringLiteral("AdresId"), {overview.value(QStringLiteral("KlantId"))}))
        print.vat = InvoiceDocument::bookedTreatment(overview.value(QStringLiteral("BtwSpec")).toString(),
                                                     customers.value(QStringLiteral("BTWnr")).toString());
    InvoiceDocument document(context.dbf, *system);
    const std::optional<report::PageModel> model = document.buildCopy(parsed->subject, print);
    if (!model)
        return 1;
    return writePdfDocument(context, *model, parsed->options.value(pdfOption),
                            QStringLiteral("Kopiefactuur %1").arg(parsed->subject),
                            QStringLiteral("totaal %1").arg(money(document.totals().total)));
}

int printReminders(CommandContext &context)
{
    const std::optional<Parsed> parsed = parse(context, false, {}, {pdfOption, levelOption}, {bookFlag}, true);
    if (!parsed)
        return 2;
    QString error;
    const std::optional<int> level = parsed->options.integer(levelOption, 1, 1, 3, &error);
    if (!level) {
        context.err << error << '\n';
        return 2;
    }
    std::unique_ptr<TDm_System> system = openCommandSettings(context);
    InvoiceReports reports(context.dbf, *system);
    const QList<qint64> customers = reports.customersToRemind(*level);
    if (customers.isEmpty()) {
        context.out << QStringLiteral("Herinneringen niveau %1: geen facturen om te herinneren\n").arg(*level);
        return 0;
    }
    // All letters in one document, each starting on a page of its own.
    std::vector<report::Page> pages;
    report::PageSetup setup;
    QList<qint64> listed;
    for (const qint64 klantId : customers) {
        const std::optional<report::PageModel> letter = reports.reminder(klantId, *level, *level - 2);
        if (!letter)
            return 1;
        setup = letter->setup();
        pages.insert(pages.end(), letter->pages().begin(), letter->pages().end());
        listed << reports.openFigures().invoices;
    }
    setup.jobTitle = QStringLiteral("Herinneringen");
    const report::PageModel model(setup, std::move(pages));
    QString problem;
    if (!report::PageOutput::writePdf(model, parsed->options.value(pdfOption), &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    QString booked = QStringLiteral("niet geboekt");
    if (parsed->options.has(bookFlag)) {
        try {
            reports.bookReminder(listed, *level);
            booked = QStringLiteral("geboekt");
        } catch (const EngineError &e) {
            context.err << e.message() << '\n';
            return 1;
        }
    }
    context.out << QStringLiteral("Herinneringen niveau %1: %2 klanten, %3 facturen, %4, %5 in %6\n")
                       .arg(*level)
                       .arg(customers.size())
                       .arg(listed.size())
                       .arg(booked)
                       .arg(pagesText(model.pageCount()), parsed->options.value(pdfOption));
    return 0;
}

int printOpenItems(CommandContext &context)
{
    const std::optional<Parsed> parsed = parse(context, false, {}, {pdfOption}, {QStringLiteral("--address")}, false);
    if (!parsed)
        return 2;
    std::unique_ptr<TDm_System> system = openCommandSettings(context);
    InvoiceReports reports(context.dbf, *system);
    const report::PageModel model = reports.openItems(parsed->options.has(QStringLiteral("--address")));
    const InvoiceReports::OpenFigures &figures = reports.openFigures();
    const QString summary = QStringLiteral("%1 facturen, open %2, gemiddeld %3 dagen")
                                .arg(figures.invoices.size())
                                .arg(money(figures.openTotal))
                                .arg(figures.averageDays);
    if (parsed->options.has(pdfOption))
        return writePdfDocument(context, model, parsed->options.value(pdfOption),
                                QStringLiteral("Overzicht openstaande facturen"), summary);
    context.out << QStringLiteral("Openstaande facturen: ") << summary << '\n';
    return 0;
}

int printVatOverview(CommandContext &context)
{
    const std::optional<Parsed> parsed = parse(context, false, {}, {pdfOption, fromOption, toOption}, {}, true);
    if (!parsed)
        return 2;
    const PrintOptions &options = parsed->options;
    auto [from, to] = InvoiceReports::previousMonth(QDate::currentDate());
    if (options.has(fromOption) != options.has(toOption)) {
        context.err << QStringLiteral("Geef --from en --to samen.\n");
        return 2;
    }
    if (options.has(fromOption)) {
        const std::optional<QDate> begin = parseDay(options.value(fromOption));
        const std::optional<QDate> end = parseDay(options.value(toOption));
        if (!begin || !end) {
            context.err << QStringLiteral("Ongeldige datum; geef DD-MM-JJJJ.\n");
            return 2;
        }
        if (*end < *begin) {
            context.err << QStringLiteral("De einddatum ligt voor de begindatum.\n");
            return 2;
        }
        from = *begin;
        to = *end;
    }
    std::unique_ptr<TDm_System> system = openCommandSettings(context);
    InvoiceReports reports(context.dbf, *system);
    const report::PageModel model = reports.vatOverview(from, to);
    const InvoiceReports::VatFigures &figures = reports.vatFigures();
    return writePdfDocument(context, model, options.value(pdfOption), QStringLiteral("BTW-overzicht"),
                            QStringLiteral("%1 facturen, omzet %2, btw %3")
                                .arg(figures.invoices)
                                .arg(money(figures.bedrExcl))
                                .arg(money(figures.btwBedrag)));
}

int exportAccounting(CommandContext &context)
{
    if (context.arguments.size() != 1) {
        context.err << QStringLiteral("Geef de map voor het exportbestand.\n");
        return 2;
    }
    const QString folder = context.arguments.first();
    if (!QDir(folder).exists()) {
        context.err << QStringLiteral("De map %1 bestaat niet.\n").arg(QDir::toNativeSeparators(folder));
        return 1;
    }
    const AccountingExport::Result result = AccountingExport::run(context.dbf, folder);
    if (!result.ok) {
        context.err << result.error << '\n';
        return 1;
    }
    const AccountingExport::Summary &summary = result.summary;
    context.out << QStringLiteral("Boekingen: %1 regels in %2, %3 facturen gemarkeerd (%4 zonder btw-regels), %5 "
                                  "overgeslagen (klant bestaat niet meer)\n")
                       .arg(summary.records)
                       .arg(summary.file.isEmpty() ? QStringLiteral("geen bestand") : QDir::toNativeSeparators(summary.file))
                       .arg(summary.invoices)
                       .arg(summary.invoicesWithoutRecords)
                       .arg(summary.skipped);
    return 0;
}

} // namespace

QList<PrintKind> invoicePrintKinds()
{
    return {
        {QStringLiteral("packing-slip"), QStringLiteral("packing-slip RELNR [--number N] [--book] --pdf OUT"),
         [](CommandContext &c) { return printNew(c, InvoiceBooking::Kind::PackingSlip); }},
        {QStringLiteral("invoice"),
         QStringLiteral("invoice RELNR [--number N] [--vat incl|excl|verlegd|geen] [--date DD-MM-JJJJ] [--book] --pdf OUT"),
         [](CommandContext &c) { return printNew(c, InvoiceBooking::Kind::Invoice); }},
        {QStringLiteral("copy-invoice"), QStringLiteral("copy-invoice FACTNR --pdf OUT"), printCopy},
        {QStringLiteral("reminders"), QStringLiteral("reminders [--level 1|2|3] [--book] --pdf OUT"), printReminders},
        {QStringLiteral("open-items"), QStringLiteral("open-items [--address] [--pdf OUT]"), printOpenItems},
        {QStringLiteral("vat-overview"), QStringLiteral("vat-overview [--from DD-MM-JJJJ --to DD-MM-JJJJ] --pdf OUT"),
         printVatOverview},
    };
}

QList<Command> invoiceExportKinds()
{
    return {{QStringLiteral("accounting"),
             QStringLiteral("export accounting MAP   schrijft de geselecteerde facturen naar het boekhoudbestand "
                            "(jjjjmmdd_NN.exp)"),
             exportAccounting}};
}

QList<DemoPart> invoicePrintDemoParts()
{
    return {{QStringLiteral("de pakbon- en herinneringslay-outs"), [](DemoContext &demo) {
                 const QStringList written = InvoiceLayoutDemo::write(demo.system);
                 demo.out << QStringLiteral("Pakbon- en herinneringslay-outs: %1\n").arg(written.size());
             }}};
}
