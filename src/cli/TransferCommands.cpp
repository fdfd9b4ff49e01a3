#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/RegisterAccess.h"

#include "core/Dlg.h"
#include "core/Money.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "estimating/ContractDocument.h"
#include "estimating/print/QuoteContract.h"
#include "estimating/EstimateCopy.h"
#include "estimating/EstimateExports.h"
#include "estimating/ProjectTransfer.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QTextStream>

#include <QHash>

#include <memory>
#include <optional>

namespace {

const QString customerOption = QStringLiteral("--customer");
const QString replaceOption = QStringLiteral("--replace");
const QString inclVatOption = QStringLiteral("--incl-btw");

// The arguments of a command: the positional ones in order, and the options it knows.
struct Arguments {
    QStringList positional;
    QString customer;
    bool replace = false;
};

std::optional<Arguments> parseArguments(CommandContext &context, qsizetype positionalCount, bool withCustomer,
                                        bool withReplace, const QString &usage)
{
    Arguments parsed;
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (withCustomer && argument == customerOption) {
            if (i + 1 >= arguments.size()) {
                context.err << QStringLiteral("--customer verwacht een relatienummer.\n");
                return std::nullopt;
            }
            parsed.customer = arguments[++i];
        } else if (withReplace && argument == replaceOption) {
            parsed.replace = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            context.err << QStringLiteral("Onbekende optie %1.\n").arg(argument);
            return std::nullopt;
        } else {
            parsed.positional << argument;
        }
    }
    if (parsed.positional.size() != positionalCount || (withCustomer && parsed.customer.isEmpty())) {
        context.err << QStringLiteral("Gebruik: ") << usage << '\n';
        return std::nullopt;
    }
    return parsed;
}

struct Estimating {
    std::unique_ptr<TDm_System> system;
    std::unique_ptr<TDm_Begroten> module;
};

std::optional<Estimating> openEstimating(CommandContext &context)
{
    Estimating opened;
    opened.system = openCommandSettings(context);
    opened.module = std::make_unique<TDm_Begroten>(context.dbf, *opened.system);
    if (!opened.system->hasSettingsRecord() || !opened.module->isReady()) {
        reportFilesNotOpened(context, QStringLiteral("bestanden van de voorcalculatie"));
        return std::nullopt;
    }
    return opened;
}

bool goToProject(CommandContext &context, TDm_Begroten &module, const QString &projectnummer)
{
    if (module.goToProjectNumber(projectnummer))
        return true;
    context.err << QStringLiteral("Project %1 bestaat niet.\n").arg(projectnummer);
    return false;
}

bool goToCustomer(CommandContext &context, TDm_Begroten &module, const QString &relnr)
{
    if (module.wwTable_Klanten.locate(QStringLiteral("Relnr"), {relnr}, LocateOptions{true, false}))
        return true;
    context.err << QStringLiteral("Klant %1 bestaat niet.\n").arg(relnr);
    return false;
}

// Pastes the clipboard's project under the customer and says which project it became.
int pasteProject(CommandContext &context, Estimating &opened, const QString &relnr, const QString &from)
{
    if (!goToCustomer(context, *opened.module, relnr))
        return 1;
    EstimateCopy copy(*opened.module);
    if (copy.pasteProject() == 0)
        return 1;
    context.out << QStringLiteral("%1 geplakt als project %2 van klant %3\n")
                       .arg(from, opened.module->wwTable_Project.value(QStringLiteral("Projectnummer")).toString(), relnr);
    return 0;
}

const QString copyProjectUsage = QStringLiteral("copy-project PROJECTNR --customer RELNR");
const QString transferOutUsage = QStringLiteral("transfer-out PROJECTNR ZIP");
const QString transferInUsage = QStringLiteral("transfer-in ZIP --customer RELNR [--replace]");

// Puts the project on the clipboard; false after the message on err.
bool copyToClipboard(CommandContext &context, TDm_Begroten &module, const QString &projectnummer)
{
    return goToProject(context, module, projectnummer) && EstimateCopy(module).copyProject();
}

int copyProject(CommandContext &context)
{
    const auto arguments = parseArguments(context, 1, true, false, copyProjectUsage);
    if (!arguments)
        return 2;
    const QString projectnummer = arguments->positional[0];
    auto opened = openEstimating(context);
    // The customer is checked first, so a wrong one leaves the clipboard as it was.
    if (!opened || !goToCustomer(context, *opened->module, arguments->customer)
        || !copyToClipboard(context, *opened->module, projectnummer))
        return 1;
    return pasteProject(context, *opened, arguments->customer, QStringLiteral("Project ") + projectnummer);
}

int transferOut(CommandContext &context)
{
    const auto arguments = parseArguments(context, 2, false, false, transferOutUsage);
    if (!arguments)
        return 2;
    const QString projectnummer = arguments->positional[0];
    auto opened = openEstimating(context);
    if (!opened || !copyToClipboard(context, *opened->module, projectnummer))
        return 1;
    QString problem;
    if (!ProjectTransfer::exportClipboard(context.dbf, arguments->positional[1], &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    context.out << QStringLiteral("Project %1 weggeschreven naar %2\n").arg(projectnummer, arguments->positional[1]);
    return 0;
}

int transferIn(CommandContext &context)
{
    const auto arguments = parseArguments(context, 1, true, true, transferInUsage);
    if (!arguments)
        return 2;
    auto opened = openEstimating(context);
    if (!opened || !goToCustomer(context, *opened->module, arguments->customer))
        return 1;
    const QString archive = arguments->positional[0];
    QString problem;
    const auto confirm = [&] {
        if (!arguments->replace)
            context.err << QStringLiteral("Er staat al een kopie klaar om te plakken; geef --replace om die te vervangen.\n");
        return arguments->replace;
    };
    switch (ProjectTransfer::importClipboard(context.dbf, archive, confirm, &problem)) {
    case ProjectTransfer::ImportResult::Imported:
        break;
    case ProjectTransfer::ImportResult::Declined:
        return 1;
    case ProjectTransfer::ImportResult::Failed:
        context.err << problem << '\n';
        return 1;
    }
    if (!EstimateCopy::hasProject(context.dbf)) {
        context.err << QStringLiteral("Het archief %1 bevat geen project; plak de groepen in het venster.\n").arg(archive);
        return 1;
    }
    return pasteProject(context, *opened, arguments->customer, archive);
}

const QString contractUsage =
    QStringLiteral("contract PROJECTNR TEMPLATE.rtf --to rtf|pdf|txt UIT [--adjust] [--incl-btw]");
const QString updatePricesUsage = QStringLiteral("update-prices PROJECTNR");

int contract(CommandContext &context)
{
    QStringList positional;
    QString format;
    bool adjust = false, inclVat = false;
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--to") && i + 1 < arguments.size())
            format = arguments[++i].toLower();
        else if (arguments[i] == QLatin1String("--adjust"))
            adjust = true;
        else if (arguments[i] == inclVatOption)
            inclVat = true;
        else if (arguments[i].startsWith(QLatin1String("--")))
            format = QStringLiteral("?");
        else
            positional << arguments[i];
    }
    const QHash<QString, ContractDocument::Format> formats{{QStringLiteral("rtf"), ContractDocument::Format::Rtf},
                                                          {QStringLiteral("pdf"), ContractDocument::Format::Pdf},
                                                          {QStringLiteral("txt"), ContractDocument::Format::Text}};
    if (positional.size() != 3 || !formats.contains(format)) {
        context.err << QStringLiteral("Gebruik: ") << contractUsage << '\n';
        return 2;
    }
    auto opened = openEstimating(context);
    if (!opened || !goToProject(context, *opened->module, positional[0]))
        return 1;
    TDm_Begroten &module = *opened->module;
    QString problem;
    const Table &project = module.wwTable_Project;
    const double desired = project.value(QStringLiteral("Aanneemsom")).toDouble();
    if (!ContractDocument::calculate(module, adjust, desired, inclVat, &problem)) {
        context.err << problem << '\n';
        return 1;
    }
    // The sums the quote of the same project prints.
    const ContractDocument::Sums sums = QuoteContract::sums(module, adjust, desired, inclVat);
    // The presets of the window go into the document; the project itself stays as it was.
    ContractDocument::presetProject(module);
    const ContractDocument::Record record =
        ContractDocument::startRecord(sums, module.wwTable_Klanten.value(QStringLiteral("Naam")).toString());
    QTextDocument document;
    int pages = 0;
    const bool written =
        ContractDocument::fill(positional[1], ContractDocument::placeholders(module, record), &document, &problem)
        && ContractDocument::write(document, positional[2], formats.value(format), &problem, &pages);
    module.wwTable_Project.cancel();
    if (!written) {
        context.err << problem << '\n';
        return 1;
    }
    context.out << QStringLiteral("Contract van project %1 geschreven naar %2 (totaal %3)\n")
                       .arg(positional[0], QDir::toNativeSeparators(positional[2]), Money::format(record.sums.totaal));
    return 0;
}

int updatePrices(CommandContext &context)
{
    const auto arguments = parseArguments(context, 1, false, false, updatePricesUsage);
    if (!arguments)
        return 2;
    auto opened = openEstimating(context);
    if (!opened || !goToProject(context, *opened->module, arguments->positional[0]))
        return 1;
    QString problem;
    const int updated = EstimateExports::updatePrices(*opened->module, &problem);
    if (updated < 0) {
        context.err << problem << '\n';
        return 1;
    }
    context.out << QStringLiteral("Project %1: %2 detailregels bijgewerkt met de inkoopprijzen\n").arg(arguments->positional[0]).arg(updated);
    return 0;
}

const QString planningUsage = QStringLiteral("export planning PROJECTNR --long|--short [MAP]");
const QString rijksformatUsage = QStringLiteral("export rijksformat PROJECTNR [MAP]");

// "export planning …" (planning set) and "export rijksformat …"; arguments after the kind.
int estimateExport(CommandContext &context, bool planning)
{
    const QStringList &arguments = context.arguments;
    QStringList positional;
    std::optional<EstimateExports::PlanningForm> form;
    bool wrong = false;
    for (const QString &argument : arguments) {
        if (planning && argument == QLatin1String("--long"))
            form = EstimateExports::PlanningForm::Long;
        else if (planning && argument == QLatin1String("--short"))
            form = EstimateExports::PlanningForm::Short;
        else if (argument.startsWith(QLatin1String("--")))
            wrong = true;
        else
            positional << argument;
    }
    if (wrong || positional.isEmpty() || positional.size() > 2 || (planning && !form)) {
        context.err << QStringLiteral("Gebruik: ") << (planning ? planningUsage : rijksformatUsage) << '\n';
        return 2;
    }
    auto opened = openEstimating(context);
    if (!opened || !goToProject(context, *opened->module, positional[0]))
        return 1;
    const QString folder = positional.size() > 1 ? positional[1] : EstimateExports::exportFolder(*opened->module);
    QString problem;
    const QString path = planning ? EstimateExports::exportPlanning(*opened->module, *form, folder, &problem)
                                  : EstimateExports::exportRijksformat(*opened->module, folder, &problem);
    if (path.isEmpty()) {
        context.err << problem << '\n';
        return 1;
    }
    context.out << (planning ? EstimateExports::planningDoneText(path) : EstimateExports::rijksformatDoneText(path)) << '\n';
    return 0;
}

} // namespace

QList<Command> planningExportKinds()
{
    return {
        {QStringLiteral("planning"), planningUsage + QStringLiteral("   uren per regel of per groep voor een planningprogramma"),
         [](CommandContext &context) { return estimateExport(context, true); }},
        {QStringLiteral("rijksformat"), rijksformatUsage + QStringLiteral("   kosten per groep en locatie in Rijksformat"),
         [](CommandContext &context) { return estimateExport(context, false); }},
    };
}

QList<DemoPart> transferDemoParts()
{
    return {
        {QStringLiteral("de contractsjablonen en het klembord"),
         [](DemoContext &demo) {
             TDm_Begroten module(demo.dbf, demo.system);
             const QString folder = ContractDocument::templateFolder(module);
             for (const ContractDocument::Template &document : ContractDocument::templates()) {
                 QFile source(QStringLiteral(":/demo/") + document.fileName);
                 QString problem;
                 if (!source.open(QIODevice::ReadOnly)
                     || !OutputFile::writeFile(ContractDocument::templatePath(folder, document.fileName), source.readAll(), &problem))
                     throw EngineError(EngineError::General, problem);
             }
             demo.out << QStringLiteral("Contractsjablonen: %1 in %2\n")
                             .arg(ContractDocument::templates().size())
                             .arg(QDir::toNativeSeparators(folder));
             // A project on the clipboard, ready for "Plakken" and "Bestand".
             const QString copied = QStringLiteral("1004");
             if (!module.goToProjectNumber(copied) || !EstimateCopy(module).copyProject())
                 throw EngineError(EngineError::General, QStringLiteral("Het demoproject %1 is niet gekopieerd.").arg(copied));
             demo.out << QStringLiteral("Gekopieerd project: %1\n").arg(copied);
         }},
    };
}

QList<Command> transferCommands()
{
    return {
        {QStringLiteral("copy-project"), copyProjectUsage + QStringLiteral("   kopieert een project naar een klant"), copyProject},
        {QStringLiteral("transfer-out"), transferOutUsage + QStringLiteral("   schrijft een project weg naar een zip-archief"),
         transferOut},
        {QStringLiteral("transfer-in"), transferInUsage + QStringLiteral("   leest een project uit een zip-archief in"), transferIn},
        {QStringLiteral("contract"), contractUsage + QStringLiteral("   vult een contractsjabloon met de gegevens van een project"),
         contract},
        {QStringLiteral("update-prices"), updatePricesUsage + QStringLiteral("   zet de inkoopprijzen uit het artikelbestand in de detailstaten"),
         updatePrices},
    };
}
