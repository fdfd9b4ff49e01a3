#include "database/maintenance/TableConverter.h"

#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableFile.h"
#include "database/maintenance/ConversionRule.h"
#include "database/maintenance/MaintenanceProgress.h"

#include <QDir>
#include <QFileInfo>

using Sqlite::quoted;

namespace {

const QString workTable = QStringLiteral("records_conv");

QString columnList(const FieldDefs &fields)
{
    QStringList columns;
    for (const FieldDef &field : fields)
        columns << quoted(field.name);
    return columns.join(QLatin1String(", "));
}

// CREATE TABLE text of the current structure, for a table of another name in the same file.
QString createWorkTableSql(const FieldDefs &fields)
{
    const auto model = TableFile::createInMemory(fields);
    Sqlite::Statement master = model->prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"));
    master.bind(1, TableFile::tableName);
    const QString head = QStringLiteral("CREATE TABLE ") + quoted(TableFile::tableName);
    const QString sql = master.step() ? master.text(0) : QString();
    if (!sql.startsWith(head))
        throw EngineError(EngineError::General, QStringLiteral("Onverwachte tabeldefinitie."));
    return QStringLiteral("CREATE TABLE ") + quoted(workTable) + sql.mid(head.size());
}

// A stored value as the engine reads it for the field's type.
QVariant typedValue(const Sqlite::Statement &row, int column, FieldType type)
{
    if (row.isNull(column))
        return {};
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: return row.text(column);
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc: return int(row.int64(column));
    case FieldType::Number:
    case FieldType::Money: return row.real(column);
    case FieldType::Logical: return row.int64(column) != 0;
    case FieldType::Date: {
        const QDate date = QDate::fromString(row.text(column), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    }
    return {};
}

QVariant storageValue(FieldType type, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Date: return value.toDate().toString(Qt::ISODate);
    case FieldType::Logical: return value.toBool() ? 1 : 0;
    default: return value;
    }
}

} // namespace

bool TableConverter::convert(int k, MaintenanceProgress &progress, QString *problem)
{
    const QString path = QDir(m_dbf.dataDirectory()).filePath(m_dbf.fileNameOf(k));
    if (!QFileInfo(path).isFile()) {
        Table created;
        if (m_dbf.CreateTable(created, k))
            return true;
        *problem = QStringLiteral("de tabel kan niet aangemaakt worden");
        return false;
    }
    if (ConnectionRegistry::instance().inUse(path)) {
        *problem = QStringLiteral("de tabel is in gebruik");
        return false;
    }

    const TableSchema &schema = tableSchema(k);
    const FieldDefs &newFields = schema.fields;
    try {
        Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(connection);
        const FieldDefs oldFields = TableFile::fields(connection);

        Table copy;  // the working copy's current record: the engine converts every value set in it
        copy.createInMemory(newFields);
        ConversionRule rules(m_dbf);
        QList<int> source;  // per new field, the old field of that name or -1
        for (const FieldDef &field : newFields)
            source << fieldIndexOf(oldFields, field.name);

        Sqlite::Transaction transaction(connection);
        const qint64 highWater = TableFile::autoIncHighWater(connection);
        connection.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(workTable)));
        connection.exec(createWorkTableSql(newFields));
        Sqlite::Statement insert = connection.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(workTable), columnList(newFields), QStringList(newFields.size(), QStringLiteral("?")).join(QLatin1String(", "))));

        Sqlite::Statement count = connection.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(TableFile::tableName)));
        progress.start(count.step() ? count.int64(0) : 0);
        count.reset();  // a running statement would keep the old table from being dropped
        Sqlite::Statement rows = connection.prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columnList(oldFields), quoted(TableFile::tableName)));
        QVariantList oldValues;
        const ConversionRule::OldRecord old{oldFields, oldValues};
        qint64 done = 0;
        while (rows.step()) {
            oldValues.clear();
            for (int i = 0; i < oldFields.size(); ++i)
                oldValues << typedValue(rows, i, oldFields[i].type);
            copy.append();
            for (int i = 0; i < newFields.size(); ++i) {
                if (source[i] >= 0)
                    copy.setValue(i, oldValues[source[i]]);
                else if (!rules.apply(k, newFields[i].name.toUpper(), old, copy))
                    copy.setValue(i, ConversionRule::typeDefault(newFields[i].type));
            }
            for (int i = 0; i < newFields.size(); ++i)
                insert.bind(i + 1, storageValue(newFields[i].type, copy.value(i)));
            copy.cancel();
            insert.run();
            progress.advance(++done);
            progress.keepResponsive();
        }

        connection.exec(QStringLiteral("DROP TABLE %1").arg(quoted(TableFile::tableName)));
        connection.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(workTable), quoted(TableFile::tableName)));
        for (const IndexDef &index : schema.indexes)
            TableFile::addIndex(connection, index);
        TableFile::raiseAutoIncHighWater(connection, highWater);
        TableFile::setLanguageDriver(connection, TableFile::languageDriverAnsiIntl);
        transaction.commit();
        try {
            connection.exec(QStringLiteral("VACUUM"));  // gives back the old table's pages
        } catch (const EngineError &) {
            // Only space is lost; the converted table is complete.
        }
        return true;
    } catch (const EngineError &error) {
        *problem = error.message();
        return false;
    }
}
