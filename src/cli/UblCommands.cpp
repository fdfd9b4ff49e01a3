#include "cli/Command.h"
#include "cli/RegisterAccess.h"

#include "core/Money.h"
#include "invoicing/UblExport.h"

#include <QDir>
#include <QTextStream>

namespace {

const QString usageText = QStringLiteral("export ubl FACTNR BESTAND.xml   e-factuur (UBL, Peppol BIS 3.0) van een geboekte "
                                         "factuur, met de factuur als pdf");

int exportUbl(CommandContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.size() != 2) {
        context.err << QStringLiteral("Gebruik: ") << usageText << '\n';
        return 2;
    }
    const std::unique_ptr<TDm_System> system = openCommandSettings(context);
    const UblExport::Result result =
        UblExport::write(context.dbf, *system, arguments[0], arguments[1], UblExport::printedPdf(context.dbf, *system));
    if (!result.ok) {
        context.err << result.error << '\n';
        return 1;
    }
    const Ubl::Totals &totals = result.invoice.totals;
    const qsizetype lines = result.invoice.lines.size();
    context.out << QStringLiteral("E-factuur %1: %2 %3, totaal %4, te betalen %5 in %6\n")
                       .arg(result.invoice.number)
                       .arg(lines)
                       .arg(lines == 1 ? QStringLiteral("regel") : QStringLiteral("regels"), Money::format(totals.taxInclusive),
                            Money::format(totals.payable), QDir::toNativeSeparators(arguments[1]));
    return 0;
}

} // namespace

QList<Command> ublExportKinds()
{
    return {{QStringLiteral("ubl"), usageText, exportUbl}};
}
