#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/PrintKind.h"
#include "cli/RegisterAccess.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "estimating/TDm_Begroten.h"
#include "database/TDm_DBFuncties.h"
#include "estimating/print/DocumentDemo.h"
#include "estimating/print/EstimateCsvExport.h"
#include "estimating/print/EstimatePrint.h"
#include "invoicing/InvoiceBooking.h"

#include <QTextStream>

namespace {

const QString pdfOption = QStringLiteral("--pdf");

std::optional<double> parseSum(const QString &text)
{
    if (const std::optional<double> value = Formats::parseAmount(text))
        return value;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);  // "1234.56" as typed in a shell
    return ok && std::isfinite(value) ? std::optional<double>(Money::round(value)) : std::nullopt;
}

// Reads the options shared by printing and exporting into options; an error message otherwise.
QString readOptions(const PrintOptions &given, EstimatePrintOptions &options)
{
    const QString doc = given.value(QStringLiteral("--doc"));
    if (given.has(QStringLiteral("--doc"))) {
        if (doc == QLatin1String("werkbegroting") || doc == QLatin1String("werkblad")) {
            options.document = EstimateDocument::Begroting;
            options.werkbegroting = true;
        } else if (const std::optional<EstimateDocument> document = EstimatePrintOptions::documentFromName(doc)) {
            options.document = *document;
        } else {
            return QStringLiteral("Onbekend document \"%1\"; mogelijk zijn: begroting, offerte, opmeetstaat, detailstaat, factuur, "
                                  "werkbegroting, werkblad.")
                .arg(doc);
        }
    }
    options.amounts = EstimatePrintOptions::defaultAmounts(options.document);
    if (given.has(QStringLiteral("--amounts"))) {
        QString error;
        const auto amounts = EstimatePrintOptions::parseAmounts(given.value(QStringLiteral("--amounts")), &error);
        if (!amounts)
            return error;
        options.amounts = *amounts;
        if (options.isQuote())
            options.setAmount(AmountItem::InclusiefOpslagen, true);
        if (options.document == EstimateDocument::Begroting)
            options.setAmount(AmountItem::Aantallen, true);
    }
    if (given.has(QStringLiteral("--short")) && given.has(QStringLiteral("--pricelist")))
        return QStringLiteral("Kies --short of --pricelist, niet beide.");
    if (given.has(QStringLiteral("--short")))
        options.form = QuoteForm::Short;
    if (given.has(QStringLiteral("--pricelist")))
        options.form = QuoteForm::PriceList;
    if (given.has(QStringLiteral("--vat"))) {
        const std::optional<VatChoice> vat = EstimatePrintOptions::vatFromName(given.value(QStringLiteral("--vat")));
        if (!vat)
            return QStringLiteral("Onbekende BTW-keuze \"%1\"; mogelijk zijn: incl, excl, verlegd, geen.").arg(given.value(QStringLiteral("--vat")));
        options.vat = *vat;
    }
    if (given.has(QStringLiteral("--desired"))) {
        const std::optional<double> sum = parseSum(given.value(QStringLiteral("--desired")));
        if (!sum || *sum <= 0)
            return QStringLiteral("Ongeldige invoer: \"%1\" is geen bedrag.").arg(given.value(QStringLiteral("--desired")));
        options.aanpassen = true;
        options.desiredSum = *sum;
    }
    if (given.has(QStringLiteral("--desired-incl-btw"))) {
        if (!options.aanpassen)
            return QStringLiteral("--desired-incl-btw hoort bij --desired.");
        options.desiredInclVat = true;
    }
    options.logo = given.has(QStringLiteral("--logo"));
    options.afbreken = !given.has(QStringLiteral("--no-break"));
    if (given.has(QStringLiteral("--date"))) {
        const std::optional<QDate> date = Formats::parseDate(given.value(QStringLiteral("--date")));
        if (!date || !date->isValid())
            return QStringLiteral("Ongeldige datum \"%1\"; geef DD-MM-JJJJ.").arg(given.value(QStringLiteral("--date")));
        options.date = *date;
    }
    if (given.has(QStringLiteral("--hours-percent"))) {
        QString error;
        const std::optional<int> percent = given.integer(QStringLiteral("--hours-percent"), 0, -99, 1000, &error);
        if (!percent)
            return error;
        options.hoursPercent = *percent;
    }
    return {};
}

struct OpenedEstimate {
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<TDm_Begroten> module;
};

std::optional<OpenedEstimate> openProject(CommandContext &context, const QString &projectnummer)
{
    OpenedEstimate opened;
    opened.system = openCommandSettings(context);
    opened.module = std::make_unique<TDm_Begroten>(context.dbf, *opened.system);
    if (!opened.system->hasSettingsRecord() || !opened.module->isReady()) {
        reportFilesNotOpened(context, QStringLiteral("bestanden van de voorcalculatie"));
        return std::nullopt;
    }
    if (!opened.module->goToProjectNumber(projectnummer)) {
        context.err << QStringLiteral("Project %1 bestaat niet.\n").arg(projectnummer);
        return std::nullopt;
    }
    return opened;
}

const QStringList valueOptions{QStringLiteral("--doc"),  QStringLiteral("--vat"),  QStringLiteral("--desired"),
                               QStringLiteral("--amounts"), QStringLiteral("--date"), QStringLiteral("--hours-percent")};
const QStringList flagOptions{QStringLiteral("--short"), QStringLiteral("--pricelist"), QStringLiteral("--desired-incl-btw"),
                              QStringLiteral("--logo"), QStringLiteral("--no-break")};

int printEstimate(CommandContext &context)
{
    QStringList arguments = context.arguments;
    const std::optional<QString> leading = takeProjectNumber(context, arguments);
    if (!leading)
        return 2;
    const QString projectnummer = *leading;
    QString error;
    const std::optional<PrintOptions> given = PrintOptions::parse(
        arguments, valueOptions + QStringList{pdfOption, QStringLiteral("--number")}, &error, flagOptions + QStringList{QStringLiteral("--book")});
    EstimatePrintOptions options;
    if (given && error.isEmpty())
        error = readOptions(*given, options);
    if (given && error.isEmpty() && !given->has(pdfOption))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    const bool book = given && given->has(QStringLiteral("--book"));
    if (given && error.isEmpty() && (book || given->has(QStringLiteral("--number"))) && !options.isInvoice())
        error = QStringLiteral("--number en --book horen bij --doc factuur.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<OpenedEstimate> opened = openProject(context, projectnummer);
    if (!opened)
        return 1;
    TDm_Begroten &module = *opened->module;
    if (options.isInvoice()) {
        InvoiceBooking booking(context.dbf, *opened->system);
        options.invoiceNumber = given->has(QStringLiteral("--number")) ? given->value(QStringLiteral("--number")).trimmed()
                                                                      : booking.proposedNumber(InvoiceBooking::Kind::Invoice);
    }
    EstimatePrint print(module, options);
    if (book) {
        // The number is checked before anything is printed or written.
        if (const QString problem = print.checkInvoice(); !problem.isEmpty()) {
            context.err << problem << '\n';
            return 1;
        }
        if (const QString warning = InvoiceBooking::numberWarning(options.invoiceNumber); !warning.isEmpty())
            context.err << warning << '\n';
    }
    const std::optional<report::PageModel> model = print.build();
    if (!model)
        return 1;
    const QString what = EstimatePrintOptions::documentCaption(options.document)
                         + (options.werkbegroting ? QStringLiteral(" (werkbegroting)") : QString());
    const bool statement = options.document == EstimateDocument::Opmeetstaat || options.document == EstimateDocument::Detailstaat;
    QString contents = statement ? QString() : QStringLiteral("totaal %1").arg(Money::format(print.sheet().estimate.Totaal));
    if (options.isInvoice())
        contents = QStringLiteral("nummer %1, ").arg(options.invoiceNumber) + contents;
    if (const int code = writePdfDocument(context, *model, given->value(pdfOption), what, contents); code != 0)
        return code;
    if (options.isInvoice()) {
        if (!book)
            return 0;
        if (!print.bookInvoice())
            return 1;
        context.out << QStringLiteral("Factuur %1 geboekt.\n").arg(options.invoiceNumber);
        return 0;
    }
    return print.storeContractSum() ? 0 : 1;
}

int exportProjectCsv(CommandContext &context)
{
    QStringList arguments = context.arguments;
    if (arguments.size() < 2 || arguments[0].startsWith(QLatin1String("--")) || arguments[1].startsWith(QLatin1String("--"))) {
        context.err << QStringLiteral("Gebruik: export estimate-csv PROJECTNR UIT.csv [--doc …] [--vat …] [--desired BEDRAG]\n");
        return 2;
    }
    const QString projectnummer = arguments.takeFirst();
    const QString path = arguments.takeFirst();
    QString error;
    const std::optional<PrintOptions> given = PrintOptions::parse(arguments, valueOptions, &error, flagOptions);
    EstimatePrintOptions options;
    if (given)
        error = readOptions(*given, options);
    if (!error.isEmpty()) {
        context.err << error << '\n';
        return 2;
    }
    std::optional<OpenedEstimate> opened = openProject(context, projectnummer);
    if (!opened)
        return 1;
    EstimatePrint print(*opened->module, options);
    EstimateCsvExport csv(*opened->module, print.sheet(), options);
    QString problem;
    if (!csv.write(path, &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    context.out << EstimateCsvExport::doneText(options.document, path) << '\n';
    return print.storeContractSum() ? 0 : 1;
}

} // namespace

QList<PrintKind> estimatePrintKinds()
{
    return {{QStringLiteral("estimate"),
             QStringLiteral("estimate PROJECTNR --doc begroting|offerte|opmeetstaat|detailstaat|factuur|werkbegroting|werkblad"
                            " [--short | --pricelist] [--vat incl|excl|verlegd|geen] [--desired BEDRAG [--desired-incl-btw]]"
                            " [--amounts LIJST] [--logo] [--no-break] [--date DD-MM-JJJJ] [--hours-percent P] [--number N --book] --pdf UIT"),
             printEstimate}};
}

QList<Command> estimateExportKinds()
{
    return {{QStringLiteral("estimate-csv"),
             QStringLiteral("export estimate-csv PROJECTNR UIT.csv [--doc …] [--vat incl|excl|verlegd|geen] [--desired BEDRAG]"
                            "   een begroting, offerte of staat als CSV-bestand"),
             exportProjectCsv}};
}

QList<DemoPart> estimatePrintDemoParts()
{
    return {{QStringLiteral("het briefpapier"), [](DemoContext &demo) {
                 TDm_Begroten module(demo.dbf, demo.system);
                 const DocumentDemo::Summary summary = DocumentDemo::install(demo.system, module, demo.dbf.dataDirectory());
                 demo.out << QStringLiteral("Lay-outbestanden: %1\n").arg(summary.files)
                          << QStringLiteral("Projectteksten: %1\n").arg(summary.projects);
             }}};
}
