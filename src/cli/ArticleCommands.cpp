#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/PrintKind.h"
#include "cli/RegisterAccess.h"

#include "database/Table.h"
#include "registers/artik/ArticleGroupsDocument.h"
#include "registers/artik/ArticleListDocument.h"
#include "registers/artik/ArtikDemo.h"
#include "registers/artik/TDm_Artik.h"

#include <QTextStream>

#include <memory>

namespace {

const QString pdfOption = QStringLiteral("--pdf");
const QString groupOption = QStringLiteral("--group");
const QString allOption = QStringLiteral("--all");
const QString priceListOption = QStringLiteral("--pricelist");
const QString inclVatOption = QStringLiteral("--incl-btw");
const QString newPageOption = QStringLiteral("--new-page");

struct ArticlePrint : OpenedRegister<TDm_Artik> {
    PrintOptions options;
};

// Parses the options and opens the modules; nullopt after a message on err, with the exit
// code in code.
std::optional<ArticlePrint> prepare(CommandContext &context, const QStringList &allowed, int *code)
{
    QString error;
    std::optional<PrintOptions> parsed =
        PrintOptions::parse(context.arguments, allowed, &error, {allOption, priceListOption, inclVatOption, newPageOption});
    if (parsed && !parsed->has(pdfOption))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    if (parsed && parsed->has(groupOption) && parsed->has(allOption))
        error = QStringLiteral("Kies --group NAAM of --all, niet beide.");
    if (parsed && parsed->has(inclVatOption) && !parsed->has(priceListOption))
        error = QStringLiteral("--incl-btw hoort bij --pricelist.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        *code = 2;
        return std::nullopt;
    }
    std::optional<OpenedRegister<TDm_Artik>> opened =
        openRegister<TDm_Artik>(context, QStringLiteral("materiaalbestanden"));
    if (!opened) {
        *code = 1;
        return std::nullopt;
    }
    return ArticlePrint{std::move(*opened), *parsed};
}

// Without --group or --all the first group is the shown one, as when the window opens.
int printArticles(CommandContext &context)
{
    int code = 0;
    std::optional<ArticlePrint> print = prepare(
        context, {pdfOption, groupOption}, &code);
    if (!print)
        return code;
    TDm_Artik &module = *print->module;
    const PrintOptions &options = print->options;
    if (options.has(groupOption)
        && !module.wwTable_ArtGroep.locate(QStringLiteral("Artikelgroep"), {options.value(groupOption)},
                                           LocateOptions{true, false})) {
        context.err << QStringLiteral("De materiaalgroep %1 bestaat niet.\n").arg(options.value(groupOption));
        return 1;
    }
    ArticleListDocument::Options document;
    document.allGroups = options.has(allOption);
    document.newPagePerGroup = options.has(newPageOption);
    document.priceList = options.has(priceListOption);
    document.inclVat = options.has(inclVatOption);
    document.firm = print->system->setting(QStringLiteral("Bedrijf")).toString();
    const ArticleListDocument list(module, document);
    return writePdfDocument(context, list.build(), options.value(pdfOption), list.title());
}

int printGroups(CommandContext &context)
{
    int code = 0;
    std::optional<ArticlePrint> print = prepare(context, {pdfOption}, &code);
    if (!print)
        return code;
    ArticleGroupsDocument::Options document;
    document.firm = print->system->setting(QStringLiteral("Bedrijf")).toString();
    const report::PageModel model = ArticleGroupsDocument(print->module->wwTable_ArtGroep, document).build();
    return writePdfDocument(context, model, print->options.value(pdfOption), QStringLiteral("Overzicht materiaalgroepen"));
}

} // namespace

QList<PrintKind> articlePrintKinds()
{
    return {
        {QStringLiteral("articles"),
         QStringLiteral("articles [--group NAAM | --all] [--pricelist [--incl-btw]] [--new-page] --pdf UIT   "
                        "materialenlijst of prijslijst"),
         printArticles},
        {QStringLiteral("article-groups"), QStringLiteral("article-groups --pdf UIT   overzicht materiaalgroepen"),
         printGroups},
    };
}

QList<DemoPart> articleDemoParts()
{
    return {
        {QStringLiteral("de materialen"),
         [](DemoContext &demo) {
             TDm_Artik module(demo.dbf, demo.system);
             const ArtikDemo::Summary summary = ArtikDemo::fill(module);
             demo.out << QStringLiteral("Materiaalgroepen: %1\n").arg(summary.groups)
                      << QStringLiteral("Materialen: %1\n").arg(summary.articles)
                      << QStringLiteral("Kleuren, hoogtes en bloeitijden: %1\n").arg(summary.pickListEntries);
         }},
    };
}
