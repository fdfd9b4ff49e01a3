#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/PrintKind.h"
#include "cli/RegisterAccess.h"

#include "registers/normen/NormListDocument.h"
#include "registers/normen/NormenDemo.h"
#include "registers/normen/NumberListDocument.h"
#include "registers/normen/TDm_Normen.h"

#include <QTextStream>

#include <climits>
#include <memory>

namespace {

const QString pdfOption = QStringLiteral("--pdf");
const QString groupOption = QStringLiteral("--group");
const QString allOption = QStringLiteral("--all");
const QString detailsOption = QStringLiteral("--details");
const QString samePageOption = QStringLiteral("--same-page");

struct NormPrint : OpenedRegister<TDm_Normen> {
    PrintOptions options;
};

// Parses the options and opens the modules; nullopt after a message on err, with the exit
// code in code.
std::optional<NormPrint> prepare(CommandContext &context, const QStringList &allowed, const QStringList &flags, int *code)
{
    QString error;
    std::optional<PrintOptions> parsed = PrintOptions::parse(context.arguments, allowed, &error, flags);
    if (parsed && !parsed->has(pdfOption))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    if (parsed && parsed->has(groupOption) && parsed->has(allOption))
        error = QStringLiteral("Kies --group NR of --all, niet beide.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        *code = 2;
        return std::nullopt;
    }
    std::optional<OpenedRegister<TDm_Normen>> opened = openRegister<TDm_Normen>(context, QStringLiteral("normbestanden"));
    if (!opened) {
        *code = 1;
        return std::nullopt;
    }
    return NormPrint{std::move(*opened), *parsed};
}

// Without --group or --all the first group by number is the current one, as when the
// window opens.
int printNorms(CommandContext &context)
{
    int code = 0;
    std::optional<NormPrint> print =
        prepare(context, {pdfOption, groupOption}, {allOption, detailsOption, samePageOption}, &code);
    if (!print)
        return code;
    TDm_Normen &module = *print->module;
    const PrintOptions &options = print->options;
    if (options.has(groupOption)) {
        QString error;
        const std::optional<int> number = options.integer(groupOption, 0, INT_MIN, INT_MAX, &error);
        if (!number) {
            context.err << error << '\n';
            return 2;
        }
        if (!module.showGroup(*number)) {
            context.err << QStringLiteral("De groep %1 bestaat niet.\n").arg(*number);
            return 1;
        }
    }
    NormListDocument::Options document;
    document.allGroups = options.has(allOption);
    document.newPagePerGroup = !options.has(samePageOption);
    document.details = options.has(detailsOption);
    document.firm = print->system->setting(QStringLiteral("Bedrijf")).toString();
    return writePdfDocument(context, NormListDocument(module, document).build(), options.value(pdfOption),
                    NormListDocument::title());
}

int printNumberList(CommandContext &context, NumberListDocument::Subject subject)
{
    int code = 0;
    std::optional<NormPrint> print = prepare(context, {pdfOption}, {}, &code);
    if (!print)
        return code;
    NumberListDocument::Options document;
    document.firm = print->system->setting(QStringLiteral("Bedrijf")).toString();
    const NumberListDocument list(*print->module, subject, document);
    return writePdfDocument(context, list.build(), print->options.value(pdfOption), list.title());
}

} // namespace

QList<PrintKind> normPrintKinds()
{
    return {
        {QStringLiteral("norms"),
         QStringLiteral("norms [--group NR | --all] [--details] [--same-page] --pdf UIT   overzicht normen"), printNorms},
        {QStringLiteral("groups"), QStringLiteral("groups --pdf UIT   overzicht groepen"),
         [](CommandContext &context) { return printNumberList(context, NumberListDocument::Subject::Groepen); }},
        {QStringLiteral("locations"), QStringLiteral("locations --pdf UIT   overzicht locaties"),
         [](CommandContext &context) { return printNumberList(context, NumberListDocument::Subject::Locaties); }},
    };
}

QList<DemoPart> normDemoParts()
{
    return {
        {QStringLiteral("de normen"),
         [](DemoContext &demo) {
             TDm_Normen module(demo.dbf, demo.system);
             const NormenDemo::Summary summary = NormenDemo::fill(module);
             demo.out << QStringLiteral("Groepen: %1\n").arg(summary.groups)
                      << QStringLiteral("Locaties: %1\n").arg(summary.locations)
                      << QStringLiteral("Normen: %1 (met %2 materiaalregels)\n").arg(summary.norms).arg(summary.detailRows);
         }},
    };
}
