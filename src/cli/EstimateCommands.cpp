#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/EstimateDemo.h"
#include "cli/RegisterAccess.h"

#include "core/Money.h"
#include "database/TDm_DBFuncties.h"
#include "estimating/EstimateCalculation.h"
#include "estimating/TDm_Begroten.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/normen/TDm_Normen.h"
#include "settings/TDm_System.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <optional>

namespace {

const QString desiredOption = QStringLiteral("--desired");
const QString inclVatOption = QStringLiteral("--incl-btw");

struct TotalsRequest {
    QString projectnummer;
    std::optional<double> desired;
    bool inclVat = false;
};

// A positive amount with "." or "," as decimal point and no thousands separators.
std::optional<double> parseAmount(const QString &text)
{
    QString plain = text.trimmed();
    if (!plain.contains(QLatin1Char('.')))
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double amount = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(amount) || amount <= 0)
        return std::nullopt;
    return amount;
}

std::optional<TotalsRequest> parseRequest(const QStringList &arguments, QString *error)
{
    TotalsRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == desiredOption) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--desired verwacht een bedrag.");
                return std::nullopt;
            }
            request.desired = parseAmount(arguments[++i]);
            if (!request.desired) {
                *error = QStringLiteral("Ongeldig bedrag %1: geef een positief bedrag zoals 12500.00.").arg(arguments[i]);
                return std::nullopt;
            }
        } else if (argument == inclVatOption) {
            request.inclVat = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("Onbekende optie %1.").arg(argument);
            return std::nullopt;
        } else if (request.projectnummer.isEmpty()) {
            request.projectnummer = argument;
        } else {
            *error = QStringLiteral("Geef één projectnummer.");
            return std::nullopt;
        }
    }
    if (request.projectnummer.isEmpty())
        *error = QStringLiteral("Geef het projectnummer.");
    else if (request.inclVat && !request.desired)
        *error = QStringLiteral("--incl-btw hoort bij --desired.");
    if (!error->isEmpty())
        return std::nullopt;
    return request;
}

// Plain numbers for scripts: "." as decimal point, no thousands separator, never "-0".
QString number(double value, int decimals)
{
    const double rounded = Money::round(value, decimals);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

void print(QTextStream &out, const QString &key, double value, int decimals = Money::decimals)
{
    out << key << QLatin1Char('=') << number(value, decimals) << QLatin1Char('\n');
}

// As the print window does when it opens: the project's surcharges, factor 1, no print options,
// an empty VAT breakdown, then the project totals, which are stored on the project. A failure
// throws and ends the command; lines with an empty or unknown VAT code are reported on err.
void computeTotals(TDm_Begroten &module, QTextStream &err)
{
    module.resetCalculation();
    module.BerekenProjectTotalen(module.calculation());
    const QSet<QString> missing = module.ontbrekendeBtwCodes();
    QStringList codes(missing.begin(), missing.end());
    codes.sort();
    for (const QString &code : codes)
        err << (code.isEmpty() ? TDm_Begroten::btwNietIngevuldText() : TDm_Begroten::onbekendeBtwText(code)) << '\n';
}

void printTotals(QTextStream &out, const EstimateCalculation &calculation, const Table &project,
                 const std::optional<EstimateCalculation> &adjusted)
{
    print(out, QStringLiteral("Rekenbedrag"), calculation.Rekenbedrag);
    print(out, QStringLiteral("RekenBtw"), calculation.RekenBtw);
    print(out, QStringLiteral("Aanneemsom"), calculation.Aanneemsom);
    print(out, QStringLiteral("AanneemBtw"), calculation.AanneemBtw);
    print(out, QStringLiteral("Stelposten"), calculation.Stelposten);
    print(out, QStringLiteral("StelpostBtw"), calculation.StelpostBtw);
    print(out, QStringLiteral("VcUren"), project.value(QStringLiteral("VcUren")).toDouble(), 3);
    for (const char *field : {"VcLoon", "VcMateriaal", "VcMaterieel", "VcDerden"})
        print(out, QLatin1String(field), project.value(QLatin1String(field)).toDouble());
    if (adjusted) {
        print(out, QStringLiteral("Factor"), adjusted->AanpasFactor, 6);
        print(out, QStringLiteral("AangepasteAanneemsom"), adjusted->Aanneemsom);
        print(out, QStringLiteral("AangepasteAanneemBtw"), adjusted->AanneemBtw);
    }
}

int projectTotals(CommandContext &context)
{
    QString error;
    const std::optional<TotalsRequest> request = parseRequest(context.arguments, &error);
    if (!request) {
        context.err << error << '\n';
        return 2;
    }
    const std::unique_ptr<TDm_System> system = openCommandSettings(context);
    TDm_Begroten module(context.dbf, *system);
    if (!system->hasSettingsRecord() || !module.isReady()) {
        reportFilesNotOpened(context, QStringLiteral("bestanden van de voorcalculatie"));
        return 1;
    }
    if (!module.goToProjectNumber(request->projectnummer)) {
        context.err << QStringLiteral("Project %1 bestaat niet.\n").arg(request->projectnummer);
        return 1;
    }
    computeTotals(module, context.err);
    const EstimateCalculation &calculation = module.calculation();

    // The factor is computed from the totals at factor 1; the contract sum is then recomputed
    // with it, leaving the stored raw totals as they are.
    std::optional<EstimateCalculation> adjusted;
    if (request->desired) {
        adjusted = calculation;
        adjusted->Aanpassen = true;
        adjusted->GewensteAanneemsom = *request->desired;
        adjusted->GewenstInclBtw = request->inclVat;
        if (!adjusted->BerekenAanpasFactor()) {
            context.err << QStringLiteral("Project %1 bevat niets dan stelposten; de aanneemsom kan niet aangepast worden.\n")
                               .arg(request->projectnummer);
            return 1;
        }
        module.BerekenProjectTotalen(*adjusted);
    }

    printTotals(context.out, calculation, module.wwTable_Project, adjusted);
    return 0;
}

} // namespace

QList<Command> estimateCommands()
{
    return {
        {QStringLiteral("project-totals"),
         QStringLiteral("project-totals PROJECTNR [--desired BEDRAG [--incl-btw]]   berekent en bewaart de "
                        "projecttotalen, met --desired ook de aanpasfactor"),
         projectTotals},
    };
}

QList<DemoPart> estimateDemoParts()
{
    return {
        {QStringLiteral("de projecten"),
         [](DemoContext &demo) {
             TDm_Artik articles(demo.dbf, demo.system);
             NormenModuleRef norms(demo.dbf, demo.system);
             TDm_Begroten module(demo.dbf, demo.system);
             const EstimateDemo::Summary summary = EstimateDemo::fill(module, norms.module(), articles);
             demo.out << QStringLiteral("Projecten: %1\n").arg(summary.projects)
                      << QStringLiteral("Projectregels: %1\n").arg(summary.lines)
                      << QStringLiteral("Materiaaldetails: %1\n").arg(summary.details)
                      << QStringLiteral("Opmeetregels: %1\n").arg(summary.measurements);
         }},
    };
}
