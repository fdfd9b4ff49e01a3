#include "database/TDm_DBFuncties.h"

#include "core/Dlg.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Table.h"
#include "database/TableFile.h"
#include "database/TableFileReplacer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString programName = QStringLiteral("wendolin");

QString withSeparator(const QString &directory)
{
    if (directory.isEmpty())
        return directory;
    const QString clean = QDir::cleanPath(QDir(directory).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

bool holdsSettingsTable(const QString &directory)
{
    const QStringList entries = QDir(directory).entryList(QDir::Files);
    return std::any_of(entries.begin(), entries.end(), [](const QString &name) {
        return name.compare(QLatin1String("system.db"), Qt::CaseInsensitive) == 0;
    });
}

// The view order of a table object, cleared while its file is rebuilt and put back afterwards.
struct IndexSettings {
    QString indexName;
    QStringList indexFields;

    static IndexSettings takeFrom(Table &table)
    {
        IndexSettings settings;
        if (table.indexName().isEmpty())
            settings.indexFields = table.indexFieldNames();
        else
            settings.indexName = table.indexName();
        table.close();
        table.setIndexName(QString());
        return settings;
    }

    void restoreTo(Table &table) const
    {
        if (!indexFields.isEmpty())
            table.setIndexFieldNames(indexFields.join(QLatin1Char(';')));
        else
            table.setIndexName(indexName);
    }
};

} // namespace

TDm_DBFuncties::Startup TDm_DBFuncties::Startup::fromProcess()
{
    Startup startup;
    startup.arguments = QCoreApplication::arguments().mid(1);
    startup.currentDirectory = QDir::currentPath();
    startup.programDirectory = QCoreApplication::applicationDirPath();
    startup.allUsersProfile = qEnvironmentVariable("ALLUSERSPROFILE");
    startup.userDataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return startup;
}

TDm_DBFuncties::TDm_DBFuncties(const Startup &startup)
    : m_adminCode(administrationCode(startup.arguments)),
      m_programDirectory(withSeparator(startup.programDirectory))
{
    if (!startup.dataDirectory.isEmpty()) {
        m_dataDirectory = withSeparator(startup.dataDirectory);
    } else if (holdsSettingsTable(startup.currentDirectory)) {
        m_dataDirectory = withSeparator(startup.currentDirectory);
    } else {
        const QString profile = startup.allUsersProfile.isEmpty() ? startup.userDataHome : startup.allUsersProfile;
        m_dataDirectory = withSeparator(QDir(profile).filePath(programName + QStringLiteral("/Data")));
    }
    OutputFile::protectDirectory(m_dataDirectory, isTableFileName);
}

bool TDm_DBFuncties::isTableFileName(const QString &fileName)
{
    QString name = fileName;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            name.chop(qsizetype(qstrlen(suffix)));
            break;
        }
    }
    if (name.size() < 2)
        return false;
    const QString rest = name.mid(1);
    for (int k = 1; k <= tableCount; ++k) {
        const QString &schemaName = tableSchema(k).fileName;
        if (k == 1 && name.compare(schemaName, Qt::CaseInsensitive) == 0)
            return true;
        const QString copyName = k == 1 ? schemaName.mid(1) : schemaName;
        if (name.at(0) == QLatin1Char('~') && rest.compare(copyName, Qt::CaseInsensitive) == 0)
            return true;
        if (k > 1 && isAdministrationCode(name.at(0).toUpper()) && rest.compare(schemaName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QChar TDm_DBFuncties::administrationCode(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return QLatin1Char('0');
    const QChar first = arguments.first().at(0);
    return isAdministrationCode(first) ? first : QLatin1Char('0');
}

bool TDm_DBFuncties::isAdministrationCode(QChar code)
{
    return (code >= QLatin1Char('0') && code <= QLatin1Char('9')) || (code >= QLatin1Char('A') && code <= QLatin1Char('Z'));
}

void TDm_DBFuncties::setLayoutDirectory(const QString &directory) { m_layoutDirectory = withSeparator(directory); }

void TDm_DBFuncties::setExportDirectory(const QString &directory) { m_exportDirectory = withSeparator(directory); }

bool TDm_DBFuncties::prepareDataDirectory(QString *problem) const
{
    const auto fail = [&](const QString &text) {
        if (problem)
            *problem = text;
        return false;
    };
    QDir directory(m_dataDirectory);
    if (!directory.exists() && !QDir().mkpath(m_dataDirectory))
        return fail(QStringLiteral("De gegevensmap %1 kan niet aangemaakt worden.").arg(m_dataDirectory));
    QTemporaryFile probe(directory.filePath(QStringLiteral(".schrijftest-XXXXXX")));
    if (!probe.open())
        return fail(QStringLiteral("In de gegevensmap %1 kan niet geschreven worden.").arg(m_dataDirectory));
    // Work that a killed run left halfway is finished, and its scratch files go.
    return TableFileReplacer::finishInterrupted(m_dataDirectory, problem);
}

void TDm_DBFuncties::BuildCatalogue()
{
    m_catalogue = {};
    for (int k = 1; k <= tableCount; ++k) {
        const TableSchema &schema = tableSchema(k);
        m_catalogue[k].FileName = k == 1 ? schema.fileName : QString(m_adminCode) + schema.fileName;
        m_catalogue[k].Description = schema.description;
    }
}

int TDm_DBFuncties::catalogueIndex(int identifier)
{
    while (identifier >= 100)
        identifier -= 100;
    return identifier;
}

bool TDm_DBFuncties::isValidIdentifier(int identifier)
{
    const int k = catalogueIndex(identifier);
    const int kind = identifier - k;
    return k >= 1 && k <= tableCount && (kind == 0 || kind == 100 || kind == 300);
}

QString TDm_DBFuncties::fileNameOf(int identifier) const
{
    if (!isValidIdentifier(identifier))
        return {};
    const QString fileName = m_catalogue[catalogueIndex(identifier)].FileName;
    if (fileName.isEmpty())
        return {};
    return identifier >= 300 ? QLatin1Char('~') + fileName.mid(1) : fileName;
}

QString TDm_DBFuncties::descriptionOf(int identifier) const
{
    const int k = catalogueIndex(identifier);
    return k >= 1 && k <= tableCount ? m_catalogue[k].Description : QString();
}

int TDm_DBFuncties::SetTable(Table &table, int identifier)
{
    const QString fileName = fileNameOf(identifier);
    if (fileName.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("Onbekende tabel %1.").arg(identifier));
    const bool wasOpen = table.isOpen();
    table.close();
    table.setDatabaseName(m_dataDirectory);
    table.setTableName(fileName);
    if (wasOpen)
        table.open();
    return catalogueIndex(identifier);
}

QString TDm_DBFuncties::openFailureText(const QString &description)
{
    return QStringLiteral("Ga als eerste de bestanden converteren via\r\nbeheer  - > converteren - > ") + description;
}

bool TDm_DBFuncties::OpenTable(Table &table, int identifier, bool exclusive)
{
    try {
        const int k = SetTable(table, identifier);
        if (!table.exists())
            CreateTable(table, identifier);
        table.close();
        table.setExclusive(exclusive);
        table.open();
        if (!matchesSchema(table.fieldDefs(), tableSchema(k))) {
            table.close();
            throw EngineError(EngineError::NotATable, QStringLiteral("Verouderde structuur: %1").arg(table.filePath()));
        }
        return true;
    } catch (const EngineError &) {
        table.close();
        Dlg::warning(openFailureText(descriptionOf(identifier)));
        return false;
    }
}

bool TDm_DBFuncties::CreateTable(Table &table, int identifier)
{
    BuildCatalogue();
    const IndexSettings remembered = IndexSettings::takeFrom(table);
    bool created = false;
    try {
        const int k = SetTable(table, identifier);
        table.close();
        table.createTable(tableSchema(k).fields);
        BuildIndexes(table, identifier);
        SetLanguageDriver(table);
        created = true;
    } catch (const EngineError &) {
        created = false;
    }
    table.close();
    table.setExclusive(true);
    remembered.restoreTo(table);
    return created;
}

void TDm_DBFuncties::BuildIndexes(Table &table, int identifier)
{
    const IndexSettings remembered = IndexSettings::takeFrom(table);
    const int k = SetTable(table, identifier);
    table.close();
    table.setExclusive(true);
    table.open();
    try {
        const IndexDefs existing = table.indexDefs();
        for (auto it = existing.crbegin(); it != existing.crend(); ++it) {
            if (!it->primary)
                table.deleteIndex(it->name);
        }
        for (const IndexDef &index : tableSchema(k).indexes)
            table.addIndex(index);
    } catch (...) {
        table.close();
        remembered.restoreTo(table);
        throw;
    }
    table.close();
    remembered.restoreTo(table);
}

void TDm_DBFuncties::SetLanguageDriver(Table &table)
{
    const bool wasOpen = table.isOpen();
    table.close();
    table.setLanguageDriver(TableFile::languageDriverAnsiIntl);
    if (wasOpen)
        table.open();
}

void TDm_DBFuncties::SetKeyAutoIncrement(Table &table, const QString &field, bool autoIncrement)
{
    if (table.isOpen() && !table.exclusive()) {
        table.close();
        table.setExclusive(true);
        table.open();
    }
    table.setKeyAutoIncrement(field, autoIncrement);
}

QString TDm_DBFuncties::GetAutoIncVeld(Table &table) { return table.autoIncField(); }
