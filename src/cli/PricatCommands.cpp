/*
 * Provides the import-pricat command, which reads a PRICAT price list into the material register.
 * importPricat parses its arguments and opens the material module through openRegister. It then
 * drives PricatImport in a fixed order: open the file, prepareGroups and saveGroups, show the
 * supplier and the line count, ask for confirmation unless --yes is given, and only then process
 * and print the report. Exit code 2 means bad arguments, 1 a failure or refusal, and 0 success.
 */
#include "cli/Command.h"
#include "cli/RegisterAccess.h"

#include "registers/artik/TDm_Artik.h"
#include "registers/pricat/PricatImport.h"

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

const QString lowercaseOption = QStringLiteral("--lowercase");
const QString yesOption = QStringLiteral("--yes");

// Asks on the terminal; without one there is nobody to answer, so the answer is no.
bool confirmed(CommandContext &context)
{
    // Without an interactive stdin, such as a pipe or a redirected file, the answer is false, so
    // importPricat refuses unless --yes was given.
    if (!isatty(fileno(stdin)))
        return false;
    context.out << QStringLiteral("Verwerken? (j/n) ");
    // The flush makes the prompt appear before readLine blocks for input.
    context.out.flush();
    QTextStream in(stdin);
    // Accepts "j", "ja" or "y" in any case and with surrounding spaces; anything else, including
    // empty input at end of file, counts as no.
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("j") || answer == QLatin1String("ja") || answer == QLatin1String("y");
}

int importPricat(CommandContext &context)
{
    QString file;
    bool lowercase = false;
    bool yes = false;
    for (const QString &argument : context.arguments) {
        if (argument == lowercaseOption) {
            lowercase = true;
        } else if (argument == yesOption) {
            yes = true;
        } else if (argument.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            context.err << QStringLiteral("Onbekend argument %1.\n").arg(argument);
            return 2;
        } else {
            file = argument;
        }
    }
    if (file.isEmpty()) {
        context.err << QStringLiteral("Geef het PRICAT bestand.\n");
        return 2;
    }

    const std::optional<OpenedRegister<TDm_Artik>> artik =
        openRegister<TDm_Artik>(context, QStringLiteral("materiaalbestanden"));
    if (!artik)
        return 1;
    PricatImport import(*artik->module);
    // When open, prepareGroups or process reports failure, the command ends with 1 and writes no
    // message of its own here.
    if (!import.open(file))
        return 1;
    if (!import.backupPath().isEmpty())
        context.out << QStringLiteral("Backup: %1\n").arg(import.backupPath());
    if (!import.prepareGroups())
        return 1;
    import.saveGroups();
    const PricatSupplier &supplier = import.supplier();
    context.out << QStringLiteral("Leverancier: %1 (GLN %2)%3\n")
                       .arg(supplier.name, supplier.gln,
                            supplier.created ? QStringLiteral(", nieuw aangemaakt") : QString())
                << QStringLiteral("Regels: %1\n").arg(import.lines().rowCount());
    if (!yes && !confirmed(context)) {
        context.err << QStringLiteral("Niet verwerkt; geef --yes om zonder vragen te verwerken.\n");
        return 1;
    }
    const std::optional<PricatResult> result = import.process(lowercase);
    if (!result)
        return 1;
    // The report is copied so its CRLF line breaks can become LF for terminal output.
    context.out << QString(PricatImport::reportText(*result)).replace(QLatin1String("\r\n"), QLatin1String("\n")) << '\n';
    return 0;
}

} // namespace

QList<Command> pricatCommands()
{
    return {
        {QStringLiteral("import-pricat"),
         QStringLiteral("import-pricat BESTAND [--lowercase] [--yes]   leest een PRICAT prijslijst in de materialen in"),
         importPricat},
    };
}
