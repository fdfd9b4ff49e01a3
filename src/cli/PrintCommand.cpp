/*
 * Provides the print command and the PrintOptions parsing that the print kinds use. printCommand
 * takes the first argument as a kind name, finds that kind in printKinds by exact match, and runs
 * it with a new context that holds only the remaining arguments. The command's usage text and its
 * error messages both list each kind's usage line, built from the same printKinds list.
 */
#include "cli/Command.h"
#include "cli/PrintKind.h"

#include <QTextStream>

namespace {

QString kindUsages()
{
    QString text;
    // Each kind's usage goes on its own line, indented two spaces after "print".
    for (const PrintKind &kind : printKinds())
        text += QStringLiteral("  print ") + kind.usage + QLatin1Char('\n');
    return text;
}

int printCommand(CommandContext &context)
{
    if (context.arguments.isEmpty()) {
        context.err << QStringLiteral("Geef op wat er afgedrukt moet worden:\n") << kindUsages();
        return 2;
    }
    const QString name = context.arguments.first();
    const QList<PrintKind> kinds = printKinds();
    // The match is exact and case-sensitive; if two kinds share a name, the first one in
    // printKinds is used.
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const PrintKind &k) { return k.name == name; });
    if (kind == kinds.end()) {
        context.err << QStringLiteral("Onbekend document %1. Mogelijk zijn:\n").arg(name) << kindUsages();
        return 2;
    }
    const QStringList rest = context.arguments.mid(1);
    // The database and the out and err streams are the same, but the kind name is dropped, so a
    // kind sees "--pdf OUT" rather than "addresses --pdf OUT".
    CommandContext kindContext{context.dbf, rest, context.out, context.err};
    return kind->run(kindContext);
}

} // namespace

std::optional<PrintOptions> PrintOptions::parse(const QStringList &arguments, const QStringList &allowed, QString *error,
                                                const QStringList &flags)
{
    PrintOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Flags are checked before allowed, so a name in both lists takes no value; a flag is
        // stored with an empty value, and has() reports it as present.
        if (flags.contains(argument)) {
            options.m_values.insert(argument, QString());
            continue;
        }
        if (!allowed.contains(argument)) {
            *error = argument.startsWith(QLatin1String("--")) ? QStringLiteral("Onbekende optie %1.").arg(argument)
                                                              : QStringLiteral("Onverwacht argument %1.").arg(argument);
            return std::nullopt;
        }
        // An allowed option in last place has no value: a lone "--pdf" fails with "--pdf verwacht
        // een waarde.".
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 verwacht een waarde.").arg(argument);
            return std::nullopt;
        }
        // ++i consumes the value so it is not read as the next option:
        // ["--page","2","--pdf","x.pdf"] gives page=2 and pdf=x.pdf. A repeated option keeps its
        // last value, because insert replaces the earlier one.
        options.m_values.insert(argument, arguments[++i]);
    }
    return options;
}

std::optional<int> PrintOptions::integer(const QString &name, int fallback, int minimum, int maximum,
                                         QString *error) const
{
    // An absent option returns the fallback without checking it against minimum and maximum.
    if (!has(name))
        return fallback;
    bool ok = false;
    const int number = value(name).toInt(&ok);
    // Both bounds are inclusive: with minimum 0 and maximum 3, "3" passes, while "4" or "twee" set
    // the error and return nullopt.
    if (!ok || number < minimum || number > maximum) {
        *error = QStringLiteral("%1 verwacht een geheel getal van %2 tot en met %3, niet \"%4\".")
                     .arg(name)
                     .arg(minimum)
                     .arg(maximum)
                     .arg(value(name));
        return std::nullopt;
    }
    return number;
}

QList<PrintKind> printKinds()
{
    // The order of these lists sets the order of the usage text and decides which kind wins when
    // two share a name.
    QList<PrintKind> kinds;
    kinds << addressPrintKinds();
    kinds << articlePrintKinds();
    kinds << normPrintKinds();
    kinds << postcalcPrintKinds();
    kinds << invoicePrintKinds();
    kinds << estimatePrintKinds();
    return kinds;
}

QList<Command> printCommands()
{
    QString usage = QStringLiteral("print SOORT ...    drukt een document af als PDF:");
    for (const PrintKind &kind : printKinds())
        usage += QStringLiteral("\n    print ") + kind.usage;
    return {{QStringLiteral("print"), usage, printCommand}};
}
