#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/PrintKind.h"
#include "cli/RegisterAccess.h"

#include "database/Table.h"
#include "registers/adres/AddressListDocument.h"
#include "registers/adres/AdresDemo.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/LabelDocument.h"
#include "registers/adres/LabelSheet.h"
#include "registers/adres/TDm_Adres.h"

#include <QTextStream>

#include <memory>

namespace {

const QString pageOption = QStringLiteral("--page");
const QString pdfOption = QStringLiteral("--pdf");

struct AddressPrint : OpenedRegister<TDm_Adres> {
    int page = AdresPage::Klanten;
    QString pdf;
};

// Parses the options shared by the address prints and opens the modules; nullopt after a
// message on err. code receives the exit code then.
std::optional<AddressPrint> prepare(CommandContext &context, const QStringList &allowed, PrintOptions &options,
                                    int *code)
{
    QString error;
    const std::optional<PrintOptions> parsed = PrintOptions::parse(context.arguments, allowed, &error);
    std::optional<int> page;
    if (parsed)
        page = parsed->integer(pageOption, AdresPage::Klanten, AdresPage::Klanten, AdresPage::Derden, &error);
    if (parsed && page && !parsed->has(pdfOption))
        error = QStringLiteral("Geef met --pdf UIT op waar het document heen moet.");
    if (!error.isEmpty()) {
        context.err << error << '\n';
        *code = 2;
        return std::nullopt;
    }
    options = *parsed;

    std::optional<OpenedRegister<TDm_Adres>> opened = openRegister<TDm_Adres>(context, QStringLiteral("adresbestanden"));
    if (!opened) {
        *code = 1;
        return std::nullopt;
    }
    return AddressPrint{std::move(*opened), *page, options.value(pdfOption)};
}

// The address prints say how many addresses they hold.
int writePdf(CommandContext &context, const report::PageModel &model, const QString &path, const QString &what,
             int addresses)
{
    return writePdfDocument(context, model, path, what, QStringLiteral("%1 adressen").arg(addresses));
}

int printAddresses(CommandContext &context)
{
    PrintOptions options;
    int code = 0;
    std::optional<AddressPrint> print = prepare(context, {pageOption, pdfOption}, options, &code);
    if (!print)
        return code;
    TDm_Adres &module = *print->module;
    const Table &table = module.pageTable(print->page);
    AddressListDocument::Options document;
    document.group = module.pageGroup(print->page);
    document.firm = print->system->setting(QStringLiteral("Bedrijf")).toString();
    const report::PageModel model = AddressListDocument(table, document).build();
    return writePdf(context, model, print->pdf, AddressListDocument::title(document.group), table.recordCount());
}

int printLabels(CommandContext &context)
{
    const QString rowsOption = QStringLiteral("--rows");
    const QString columnsOption = QStringLiteral("--cols");
    const QString verticalOption = QStringLiteral("--margin-v");
    const QString horizontalOption = QStringLiteral("--margin-h");
    PrintOptions options;
    int code = 0;
    std::optional<AddressPrint> print = prepare(
        context, {pageOption, pdfOption, rowsOption, columnsOption, verticalOption, horizontalOption}, options, &code);
    if (!print)
        return code;

    QString error;
    const auto rows = options.integer(rowsOption, LabelSheet::minRows, LabelSheet::minRows, LabelSheet::maxRows, &error);
    const auto columns =
        options.integer(columnsOption, LabelSheet::minColumns, LabelSheet::minColumns, LabelSheet::maxColumns, &error);
    const auto vertical = options.integer(verticalOption, 0, 0, int(LabelSheet::sheetHeight), &error);
    const auto horizontal = options.integer(horizontalOption, 0, 0, int(LabelSheet::sheetWidth), &error);
    if (!rows || !columns || !vertical || !horizontal) {
        context.err << error << '\n';
        return 2;
    }
    const LabelSheet sheet(*rows, *columns, *vertical, *horizontal);
    if (const QString problem = sheet.problem(); !problem.isEmpty()) {
        context.err << problem << '\n';
        return 2;
    }
    const Table &table = print->module->pageTable(print->page);
    const report::PageModel model = LabelDocument(table, sheet).build();
    return writePdf(context, model, print->pdf,
                    QStringLiteral("Etiketten ") + print->module->pageGroup(print->page).toLower(), table.recordCount());
}

} // namespace

QList<PrintKind> addressPrintKinds()
{
    return {
        {QStringLiteral("addresses"), QStringLiteral("addresses [--page 0|1|2|3] --pdf UIT   adreslijst (0 klanten, "
                                                     "1 werknemers, 2 leveranciers, 3 derden)"),
         printAddresses},
        {QStringLiteral("labels"),
         QStringLiteral("labels [--page N] [--rows 6-9] [--cols 1-3] [--margin-v MM] [--margin-h MM] --pdf UIT   "
                        "adresetiketten op A4"),
         printLabels},
    };
}

QList<DemoPart> addressDemoParts()
{
    return {
        {QStringLiteral("de adressen"),
         [](DemoContext &demo) {
             TDm_Adres module(demo.dbf, demo.system);
             const AdresDemo::Summary summary = AdresDemo::fill(module);
             demo.out << QStringLiteral("Klanten: %1\n").arg(summary.customers)
                      << QStringLiteral("Werknemers: %1\n").arg(summary.employees)
                      << QStringLiteral("Leveranciersgroepen: %1\n").arg(summary.supplierGroups)
                      << QStringLiteral("Leveranciers: %1\n").arg(summary.suppliers)
                      << QStringLiteral("Onderaannemers: %1\n").arg(summary.subcontractors);
         }},
    };
}
