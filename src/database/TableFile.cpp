#include "database/TableFile.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using Sqlite::quoted;

namespace TableFile {
namespace {

constexpr qint64 magic = 0x57444C00;  // "WDL" + language driver in the low byte
constexpr qint64 magicMask = 0xFFFFFF00;
constexpr int driverNone = 0;
constexpr int driverAnsiIntl = 1;

qint64 pragmaInt(Sqlite::Connection &connection, const QString &pragma)
{
    Sqlite::Statement statement = connection.prepare(QStringLiteral("PRAGMA ") + pragma);
    return statement.step() ? statement.int64(0) : 0;
}

QString columnSql(const FieldDef &field, bool primaryKey)
{
    QString sql = quoted(field.name) + QLatin1Char(' ') + declaredType(field);
    if (field.type == FieldType::AutoInc)
        sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    else if (primaryKey)
        sql += QStringLiteral(" PRIMARY KEY");
    if (field.required)
        sql += QStringLiteral(" NOT NULL");
    return sql;
}

// The primary key as a table constraint, or empty when it sits on a single integer column.
QString createSql(const QString &name, const FieldDefs &fields, const QStringList &primary)
{
    QStringList columns;
    const bool integerKey = primary.size() == 1 && fieldIndexOf(fields, primary[0]) >= 0
                            && isIntegerType(fields[fieldIndexOf(fields, primary[0])].type);
    for (const FieldDef &field : fields) {
        const bool isKey = integerKey && field.name.compare(primary[0], Qt::CaseInsensitive) == 0;
        columns << columnSql(field, isKey);
    }
    bool hasAutoInc = false;
    for (const FieldDef &field : fields)
        hasAutoInc = hasAutoInc || field.type == FieldType::AutoInc;
    if (!integerKey && !hasAutoInc && !primary.isEmpty()) {
        QStringList keys;
        for (const QString &field : primary)
            keys << quoted(fields[fieldIndexOf(fields, field)].name);
        columns << QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QLatin1String(", ")));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), columns.join(QLatin1String(", ")));
}

QString indexSql(const IndexDef &index, const FieldDefs &fields)
{
    QStringList columns;
    for (const QString &name : index.fields) {
        const int at = fieldIndexOf(fields, name);
        if (at < 0)
            throw EngineError(EngineError::UnknownField, QStringLiteral("Onbekend veld in index %1: %2").arg(index.name, name));
        QString column = quoted(fields[at].name);
        if (isTextType(fields[at].type) || fields[at].type == FieldType::Date)
            column += index.caseInsensitive && fields[at].type != FieldType::Date ? QStringLiteral(" COLLATE NOCASE")
                                                                                : QStringLiteral(" COLLATE BINARY");
        columns << column;
    }
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(index.name), quoted(tableName),
             columns.join(QLatin1String(", ")));
}

void initialise(Sqlite::Connection &connection, const FieldDefs &fields)
{
    for (const FieldDef &field : fields) {
        if (field.name.isEmpty())
            throw EngineError(EngineError::General, QStringLiteral("Veld zonder naam"));
    }
    connection.exec(QStringLiteral("PRAGMA application_id=%1").arg(magic | driverNone));
    connection.exec(createSql(tableName, fields, {}));
}

QStringList primaryFields(Sqlite::Connection &connection)
{
    QMap<int, QString> ordered;
    Sqlite::Statement info = connection.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(tableName)));
    while (info.step()) {
        if (info.int64(5) > 0)
            ordered.insert(int(info.int64(5)), info.text(1));
    }
    return ordered.values();
}

// Rebuilds the table with new column definitions and primary key, copying every row and
// restoring the secondary indexes, all in one transaction.
void rebuild(Sqlite::Connection &connection, const FieldDefs &newFields, const QStringList &primary)
{
    const FieldDefs oldFields = fields(connection);
    const IndexDefs oldIndexes = indexes(connection);
    const qint64 highWater = autoIncHighWater(connection);
    const QString scratch = tableName + QStringLiteral("_new");
    QStringList columns;
    for (const FieldDef &field : oldFields)
        columns << quoted(field.name);

    Sqlite::Transaction transaction(connection);
    connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(scratch)));
    connection.exec(createSql(scratch, newFields, primary));
    connection.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                        .arg(quoted(scratch), columns.join(QLatin1String(", ")), quoted(tableName)));
    connection.exec(QStringLiteral("DROP TABLE %1").arg(quoted(tableName)));
    connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(scratch), quoted(tableName)));
    for (const IndexDef &index : oldIndexes) {
        if (!index.primary)
            connection.exec(indexSql(index, newFields));
    }
    raiseAutoIncHighWater(connection, highWater);
    transaction.commit();
}

bool hasAutoInc(const FieldDefs &fields)
{
    return std::any_of(fields.begin(), fields.end(), [](const FieldDef &f) { return f.type == FieldType::AutoInc; });
}

} // namespace

void create(const QString &path, const FieldDefs &fields)
{
    const QString scratch = path + QStringLiteral(".new");
    QFile::remove(scratch);
    try {
        {
            Sqlite::Connection connection(scratch, Sqlite::Connection::Mode::Create);
            initialise(connection, fields);
        }
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw EngineError(EngineError::Locked, QStringLiteral("Het bestand %1 kan niet vervangen worden.").arg(path));
        if (!QFile::rename(scratch, path))
            throw EngineError(EngineError::General, QStringLiteral("Het bestand %1 kan niet aangemaakt worden.").arg(path));
    } catch (...) {
        QFile::remove(scratch);
        QFile::remove(scratch + QStringLiteral("-journal"));
        throw;
    }
}

std::unique_ptr<Sqlite::Connection> createInMemory(const FieldDefs &fields)
{
    auto connection = std::make_unique<Sqlite::Connection>(QString(), Sqlite::Connection::Mode::Memory);
    initialise(*connection, fields);
    return connection;
}

void checkIsTable(Sqlite::Connection &connection)
{
    const auto notOurs = [&connection] {
        return EngineError(EngineError::NotATable,
                           QStringLiteral("Het bestand is geen tabel van dit programma: %1").arg(connection.path()));
    };
    if ((pragmaInt(connection, QStringLiteral("application_id")) & magicMask) != magic)
        throw notOurs();
    Sqlite::Statement exists = connection.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    exists.bind(1, tableName);
    if (!exists.step() || exists.int64(0) != 1)
        throw notOurs();
    fields(connection);  // every column must have one of our types
}

namespace {

struct SchemaObject {
    QString type;
    QString name;
    QString table;
};

QList<SchemaObject> foreignObjects(Sqlite::Connection &connection)
{
    QList<SchemaObject> result;
    Sqlite::Statement master = connection.prepare(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master"));
    while (master.step()) {
        const SchemaObject object{master.text(0), master.text(1), master.text(2)};
        const bool ours = (object.type == QLatin1String("table")
                           && (object.name == tableName || object.name == QLatin1String("sqlite_sequence")
                               || object.name.startsWith(QLatin1String("sqlite_stat"))))
                          || (object.type == QLatin1String("index") && object.table == tableName);
        if (!ours)
            result << object;
    }
    return result;
}

QString describe(const SchemaObject &object)
{
    if (object.type == QLatin1String("trigger"))
        return QStringLiteral("De tabel bevat een trigger (%1) die er niet hoort.").arg(object.name);
    if (object.type == QLatin1String("view"))
        return QStringLiteral("De tabel bevat een view (%1) die er niet hoort.").arg(object.name);
    if (object.type == QLatin1String("index"))
        return QStringLiteral("De tabel bevat een index (%1) op een vreemde tabel.").arg(object.name);
    return QStringLiteral("Het bestand bevat een andere tabel (%1) die er niet hoort.").arg(object.name);
}

} // namespace

bool usesWriteAheadLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    // Bytes 18 and 19: file format write and read version, 2 for a write-ahead log.
    return header.size() == 20 && header.startsWith(QByteArray("SQLite format 3\0", 16)) && (header[18] == 2 || header[19] == 2);
}

void leaveWriteAheadLog(Sqlite::Connection &connection)
{
    if (!usesWriteAheadLog(connection.path()))
        return;
    Sqlite::Statement mode = connection.prepare(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (!mode.step() || mode.text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 kan niet van het schrijflogboek af: ze is in gebruik.")
                                                   .arg(QDir::toNativeSeparators(connection.path())));
}

QStringList foreignParts(Sqlite::Connection &connection)
{
    QStringList findings;
    for (const SchemaObject &object : foreignObjects(connection))
        findings << describe(object);
    if (usesWriteAheadLog(connection.path()))
        findings << QStringLiteral("De tabel gebruikt een schrijflogboek (WAL) in plaats van het gewone journaal.");
    return findings;
}

void removeForeignParts(Sqlite::Connection &connection)
{
    leaveWriteAheadLog(connection);
    const QList<SchemaObject> objects = foreignObjects(connection);
    if (objects.isEmpty())
        return;
    Sqlite::Transaction transaction(connection);
    // Triggers and views first: dropping a table takes its own triggers and indexes along.
    for (const char *type : {"trigger", "view", "index", "table"}) {
        for (const SchemaObject &object : objects) {
            if (object.type == QLatin1String(type) && !object.name.startsWith(QLatin1String("sqlite_")))
                connection.exec(QStringLiteral("DROP %1 IF EXISTS %2").arg(object.type.toUpper(), quoted(object.name)));
        }
    }
    transaction.commit();
}

FieldDefs fields(Sqlite::Connection &connection)
{
    Sqlite::Statement master = connection.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"));
    master.bind(1, tableName);
    const bool autoIncrement = master.step() && master.text(0).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    FieldDefs result;
    Sqlite::Statement info = connection.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(tableName)));
    while (info.step()) {
        FieldDef field;
        field.name = info.text(1);
        field.required = info.int64(3) != 0;
        if (!parseDeclaredType(info.text(2), autoIncrement && info.int64(5) == 1, field))
            throw EngineError(EngineError::NotATable,
                              QStringLiteral("Onbekend veldtype %1 van veld %2 in %3").arg(info.text(2), field.name, connection.path()));
        result << field;
    }
    return result;
}

IndexDefs indexes(Sqlite::Connection &connection)
{
    IndexDefs result;
    const QStringList primary = primaryFields(connection);
    if (!primary.isEmpty())
        result << IndexDef{QString(), primary, true, true, false};

    struct Listed { QString name; bool unique; };
    QList<Listed> listed;
    Sqlite::Statement list = connection.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(tableName)));
    while (list.step()) {
        if (list.text(3) == QLatin1String("c"))
            listed.prepend({list.text(1), list.int64(2) != 0});  // index_list runs newest first
    }
    for (const Listed &entry : listed) {
        IndexDef index{entry.name, {}, false, entry.unique, false};
        Sqlite::Statement info = connection.prepare(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoted(entry.name)));
        while (info.step()) {
            if (info.int64(5) == 0)
                continue;  // the trailing rowid
            index.fields << info.text(2);
            index.caseInsensitive = index.caseInsensitive || info.text(4).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
        }
        result << index;
    }
    return result;
}

void addIndex(Sqlite::Connection &connection, const IndexDef &index)
{
    const FieldDefs current = fields(connection);
    if (index.primary || index.name.isEmpty()) {
        const QStringList existing = primaryFields(connection);
        if (!existing.isEmpty()) {
            bool same = existing.size() == index.fields.size();
            for (int i = 0; same && i < existing.size(); ++i)
                same = existing[i].compare(index.fields[i], Qt::CaseInsensitive) == 0;
            if (same)
                return;
            throw EngineError(EngineError::General, QStringLiteral("De tabel heeft al een primaire index."));
        }
        for (const QString &name : index.fields) {
            if (fieldIndexOf(current, name) < 0)
                throw EngineError(EngineError::UnknownField, QStringLiteral("Onbekend veld in de primaire index: %1").arg(name));
        }
        rebuild(connection, current, index.fields);
        return;
    }
    connection.exec(indexSql(index, current));
}

void deleteIndex(Sqlite::Connection &connection, const QString &name)
{
    for (const IndexDef &index : indexes(connection)) {
        if (!index.primary && index.name.compare(name, Qt::CaseInsensitive) == 0) {
            connection.exec(QStringLiteral("DROP INDEX %1").arg(quoted(index.name)));
            return;
        }
    }
    throw EngineError(EngineError::General, QStringLiteral("Index %1 bestaat niet.").arg(name));
}

QString languageDriver(Sqlite::Connection &connection)
{
    return (pragmaInt(connection, QStringLiteral("application_id")) & 0xFF) == driverAnsiIntl ? languageDriverAnsiIntl
                                                                                             : QString();
}

void setLanguageDriver(Sqlite::Connection &connection, const QString &driver)
{
    int code = driverNone;
    if (driver.compare(languageDriverAnsiIntl, Qt::CaseInsensitive) == 0)
        code = driverAnsiIntl;
    else if (!driver.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("Onbekende taaldriver: %1").arg(driver));
    connection.exec(QStringLiteral("PRAGMA application_id=%1").arg(magic | code));
}

void setKeyAutoIncrement(Sqlite::Connection &connection, const QString &field, bool autoIncrement)
{
    FieldDefs current = fields(connection);
    const int at = fieldIndexOf(current, field);
    if (at < 0)
        return;
    const bool isAutoInc = current[at].type == FieldType::AutoInc;
    if (isAutoInc == autoIncrement)
        return;
    if (autoIncrement && (hasAutoInc(current) || at != 0))
        throw EngineError(EngineError::General, QStringLiteral("Alleen het eerste veld kan een autonummering zijn."));
    if (!autoIncrement && !isAutoInc)
        return;
    current[at].type = autoIncrement ? FieldType::AutoInc : FieldType::Integer;
    rebuild(connection, current, {current[at].name});
}

qint64 autoIncHighWater(Sqlite::Connection &connection)
{
    qint64 highWater = pragmaInt(connection, QStringLiteral("user_version"));
    Sqlite::Statement hasSequence = connection.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"));
    if (hasSequence.step() && hasSequence.int64(0) > 0) {
        Sqlite::Statement sequence = connection.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"));
        sequence.bind(1, tableName);
        if (sequence.step())
            highWater = std::max(highWater, sequence.int64(0));
    }
    return highWater;
}

void raiseAutoIncHighWater(Sqlite::Connection &connection, qint64 value)
{
    const bool autoIncrement = hasAutoInc(fields(connection));
    if (!autoIncrement) {
        // Kept in the header while the key is a plain integer, so no number is handed out twice later.
        connection.exec(QStringLiteral("PRAGMA user_version=%1").arg(std::max<qint64>(0, std::min<qint64>(value, INT32_MAX))));
        return;
    }
    connection.exec(QStringLiteral("PRAGMA user_version=0"));
    Sqlite::Statement current = connection.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"));
    current.bind(1, tableName);
    if (current.step()) {
        if (current.int64(0) >= value)
            return;
        Sqlite::Statement update = connection.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"));
        update.bindAll({value, tableName});
        update.run();
    } else if (value > 0) {
        Sqlite::Statement insert = connection.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
        insert.bindAll({tableName, value});
        insert.run();
    }
}

} // namespace TableFile
