#include "cli/CommandLine.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

#include <QFileInfo>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

const QString usage = QStringLiteral(
    "Gebruik: wendolin-cli [--data MAP] [--admin C] OPDRACHT ...\n"
    "Opdrachten:\n"
    "  tables            toont alle tabellen van de administratie\n"
    "  create [ID ...]   maakt ontbrekende tabellen aan (alle 28 zonder ID)\n");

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

struct Context {
    TDm_DBFuncties &dbf;
    const QStringList &arguments;
    QTextStream &out;
    QTextStream &err;
};

int listTables(Context &context)
{
    for (int k = 1; k <= tableCount; ++k) {
        const dbFiles &entry = context.dbf.catalogue()[k];
        Table table;
        context.dbf.SetTable(table, k);
        QString count = QStringLiteral("-");
        const bool exists = table.exists();
        if (exists) {
            try {
                table.open();
                count = QString::number(table.recordCount());
            } catch (const EngineError &) {
                count = QStringLiteral("onleesbaar");
            }
        }
        context.out << QStringLiteral("%1  %2  %3  %4  %5\n")
                           .arg(k, 2)
                           .arg(entry.FileName, -12)
                           .arg(entry.Description, -30)
                           .arg(exists ? QStringLiteral("aanwezig ") : QStringLiteral("ontbreekt"))
                           .arg(count);
    }
    return 0;
}

int createTables(Context &context)
{
    QList<int> identifiers;
    for (const QString &argument : context.arguments) {
        bool ok = false;
        const int identifier = argument.toInt(&ok);
        if (!ok) {
            context.err << QStringLiteral("Ongeldig tabelnummer: %1\n").arg(argument);
            return 2;
        }
        identifiers << identifier;
    }
    if (identifiers.isEmpty()) {
        for (int k = 1; k <= tableCount; ++k)
            identifiers << k;
    }
    int failures = 0;
    for (int identifier : identifiers) {
        Table table;
        const QString fileName = context.dbf.fileNameOf(identifier);
        const bool existed = !fileName.isEmpty() && QFileInfo::exists(context.dbf.dataDirectory() + fileName);
        if (!context.dbf.OpenTable(table, identifier)) {
            ++failures;
            continue;
        }
        context.out << QStringLiteral("%1  %2  %3\n")
                           .arg(identifier, 3)
                           .arg(table.tableName(), -12)
                           .arg(existed ? QStringLiteral("aanwezig") : QStringLiteral("aangemaakt"));
    }
    return failures ? 1 : 0;
}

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
        out << usage;
        return 0;
    }
    static const std::map<QString, std::function<int(Context &)>> commands = {
        {QStringLiteral("tables"), listTables},
        {QStringLiteral("create"), createTables},
    };
    const auto command = commands.find(commandLine.command);
    if (command == commands.end()) {
        err << QStringLiteral("Onbekende opdracht %1.\n").arg(commandLine.command) << usage;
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
    Context context{dbf, commandLine.arguments, out, err};
    try {
        return command->second(context);
    } catch (const EngineError &error) {
        err << error.message() << '\n';
        return 1;
    }
}
