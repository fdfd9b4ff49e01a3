#include "cli/CommandLine.h"

#include "cli/Command.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"

#include <QTextStream>

namespace {

QList<Command> allCommands()
{
    QList<Command> commands;
    commands << databaseCommands();
    commands << maintenanceCommands();
    commands << settingsCommands();
    commands << printCommands();
    commands << rtfCommands();
    commands << estimateCommands();
    commands << pricatCommands();
    commands << paradoxCommands();
    commands << invoiceCommands();
    commands << postcalcCommands();
    return commands;
}

QString usage()
{
    QString text = QStringLiteral("Gebruik: wendolin-cli [--data MAP] [--admin C] OPDRACHT ...\nOpdrachten:\n");
    for (const Command &command : allCommands())
        text += QStringLiteral("  ") + command.usage + QLatin1Char('\n');
    return text;
}

// Prints messages of the data modules on stderr, so scripts see why a command failed.
class StreamPresenter final : public Dlg::Presenter {
public:
    explicit StreamPresenter(QTextStream &err) : m_err(err) {}
    Dlg::Answer present(const Dlg::Message &message) override
    {
        m_err << message.caption << ": " << QString(message.text).replace(QLatin1String("\r\n"), QLatin1String("\n")) << '\n';
        m_err.flush();
        return message.defaultAnswer;
    }

private:
    QTextStream &m_err;
};

} // namespace

std::optional<CommandLine> CommandLine::parse(const QStringList &arguments, QString *error)
{
    CommandLine result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (result.command.isEmpty() && (argument == QLatin1String("--data") || argument == QLatin1String("--admin"))) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("%1 verwacht een waarde.").arg(argument);
                return std::nullopt;
            }
            (argument == QLatin1String("--data") ? result.dataDirectory : result.adminCode) = arguments[++i];
        } else if (result.command.isEmpty() && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            result.command = QStringLiteral("help");
        } else if (result.command.isEmpty()) {
            if (argument.startsWith(QLatin1String("--"))) {
                *error = QStringLiteral("Onbekende optie %1.").arg(argument);
                return std::nullopt;
            }
            result.command = argument;
        } else {
            result.arguments << argument;
        }
    }
    if (result.command.isEmpty()) {
        *error = QStringLiteral("Geen opdracht gegeven.");
        return std::nullopt;
    }
    if (!result.adminCode.isEmpty()
        && (result.adminCode.size() != 1 || !TDm_DBFuncties::isAdministrationCode(result.adminCode[0]))) {
        *error = QStringLiteral("Ongeldige administratiecode %1: gebruik 0-9 of A-Z.").arg(result.adminCode);
        return std::nullopt;
    }
    return result;
}

int runCommand(const CommandLine &commandLine, QTextStream &out, QTextStream &err)
{
    if (commandLine.command == QLatin1String("help")) {
        out << usage();
        return 0;
    }
    const QList<Command> commands = allCommands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const Command &c) { return c.name == commandLine.command; });
    if (command == commands.end()) {
        err << QStringLiteral("Onbekende opdracht %1.\n").arg(commandLine.command) << usage();
        return 2;
    }

    StreamPresenter presenter(err);
    Dlg::ScopedPresenter scope(&presenter);
    TDm_DBFuncties::Startup startup = TDm_DBFuncties::Startup::fromProcess();
    startup.arguments = commandLine.adminCode.isEmpty() ? QStringList() : QStringList{commandLine.adminCode};
    if (!commandLine.dataDirectory.isEmpty())
        startup.dataDirectory = commandLine.dataDirectory;
    TDm_DBFuncties dbf(startup);
    QString problem;
    if (!dbf.prepareDataDirectory(&problem)) {
        err << problem << '\n';
        return 3;
    }
    dbf.BuildCatalogue();
    CommandContext context{dbf, commandLine.arguments, out, err};
    try {
        return command->run(context);
    } catch (const EngineError &error) {
        err << error.message() << '\n';
        return 1;
    }
}
