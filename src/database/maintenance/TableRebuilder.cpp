#include "database/maintenance/TableRebuilder.h"

#include "core/Dlg.h"
#include "core/OutputFile.h"
#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/TableFileReplacer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <memory>

using Sqlite::quoted;

namespace {

constexpr int progressEvery = 1024;
constexpr int maxConsecutiveFailures = 64;

QString baseName(const QString &tableFileName) { return QFileInfo(tableFileName).completeBaseName(); }

QString columnList(const FieldDefs &fields)
{
    QStringList columns;
    for (const FieldDef &field : fields)
        columns << quoted(field.name);
    return columns.join(QLatin1String(", "));
}

QString insertSql(const FieldDefs &fields)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(TableFile::tableName), columnList(fields), QStringList(fields.size(), QStringLiteral("?")).join(QLatin1String(", ")));
}

// True when a stored value can be read as its field's type without loss.
bool fits(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return true;
    const int type = value.typeId();
    if (type == QMetaType::QByteArray)
        return false;
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo: return true;
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc:
    case FieldType::Logical: return type == QMetaType::LongLong;
    case FieldType::Number:
    case FieldType::Money: return type == QMetaType::LongLong || type == QMetaType::Double;
    case FieldType::Date: return type == QMetaType::QString && QDate::fromString(value.toString(), Qt::ISODate).isValid();
    }
    return false;
}

// Reads every record that can still be read, in rowid order. Where a damaged page stops the
// reading, it starts again after the last record read, skipping ever further ahead.
template <typename OnRow>
void salvageRows(Sqlite::Connection &old, const FieldDefs &fields, bool *unreadableParts, OnRow onRow)
{
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ? ORDER BY rowid")
                            .arg(columnList(fields), quoted(TableFile::tableName));
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 skip = 0;
    int failures = 0;
    for (;;) {
        try {
            Sqlite::Statement rows = old.prepare(sql);
            rows.bind(1, from);
            while (rows.step()) {
                const qint64 rowid = rows.int64(0);
                QVariantList values;
                values.reserve(fields.size());
                for (int i = 0; i < fields.size(); ++i)
                    values << rows.value(i + 1);
                onRow(values);
                if (rowid == std::numeric_limits<qint64>::max())
                    return;
                from = rowid + 1;
                skip = 0;
                failures = 0;
            }
            return;
        } catch (const EngineError &error) {
            if (error.code() == EngineError::Locked || error.code() == EngineError::KeyViolation)
                throw;
            *unreadableParts = true;
            if (++failures > maxConsecutiveFailures)
                return;
            skip = skip == 0 ? 1 : skip * 2;
            if (from > std::numeric_limits<qint64>::max() - skip)
                return;
            from += skip;
        }
    }
}

// A table without keys that takes rows as they were stored, for the user to inspect.
void writeAside(const QString &path, FieldDefs fields, const QList<QVariantList> &rows)
{
    for (FieldDef &field : fields) {
        if (field.type == FieldType::AutoInc)
            field.type = FieldType::Integer;
    }
    TableFile::create(path, fields);
    Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
    Sqlite::Transaction transaction(connection);
    Sqlite::Statement insert = connection.prepare(insertSql(fields));
    for (const QVariantList &row : rows) {
        insert.bindAll(row);
        insert.run();
    }
    TableFile::setLanguageDriver(connection, TableFile::languageDriverAnsiIntl);
    transaction.commit();
}

bool copyFile(const QString &from, const QString &to)
{
    const QString scratch = OutputFile::scratchPath(to, QStringLiteral("copy"));
    QFile::remove(scratch);
    if (!QFile::copy(from, scratch))
        return false;
    std::error_code error;
    if (!OutputFile::sync(scratch))
        error = std::make_error_code(std::errc::io_error);
    if (!error)
        std::filesystem::rename(QFile::encodeName(scratch).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error) {
        QFile::remove(scratch);
        return false;
    }
    return true;
}

void removeFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

QString TableRebuilder::backupName(const QString &tableFileName) { return baseName(tableFileName) + QStringLiteral("_Backup.db"); }
QString TableRebuilder::keyViolationName(const QString &tableFileName) { return baseName(tableFileName) + QStringLiteral("_KeyViol.db"); }
QString TableRebuilder::problemName(const QString &tableFileName) { return baseName(tableFileName) + QStringLiteral("_Problem.db"); }

void TableRebuilder::writeAside(const QString &path, const FieldDefs &fields, const QList<QVariantList> &rows)
{
    ::writeAside(path, fields, rows);
}

QString TableRebuilder::Report::text() const
{
    QStringList parts{QStringLiteral("%1 records overgenomen").arg(copied)};
    if (keyViolations)
        parts << QStringLiteral("%1 met een dubbele sleutel apart gezet").arg(keyViolations);
    if (problems)
        parts << QStringLiteral("%1 onleesbaar apart gezet").arg(problems);
    if (unreadableParts)
        parts << QStringLiteral("beschadigde delen van het bestand konden niet gelezen worden");
    return parts.join(QLatin1String("; ")) + QLatin1Char('.');
}

bool TableRebuilder::rebuild(int k, MaintenanceProgress &progress, QString *problem, Report *report)
{
    const QDir data(m_dbf.dataDirectory());
    const QString fileName = m_dbf.fileNameOf(k);
    const QString path = data.filePath(fileName);
    const auto fail = [problem](const QString &text) {
        *problem = text;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("het bestand ontbreekt"));
    if (ConnectionRegistry::instance().inUse(path))
        return fail(QStringLiteral("de tabel is in gebruik"));

    if (QString unfinished; !TableFileReplacer::finishInterrupted(data.absolutePath(), &unfinished))
        return fail(unfinished);
    // The old file stays locked against every other program, as for a restore, until the
    // fresh one has taken its place.
    std::unique_ptr<Sqlite::Connection> old;
    FieldDefs fields;
    IndexDefs indexes;
    try {
        old = std::make_unique<Sqlite::Connection>(path, Sqlite::Connection::Mode::ReadWrite);
        try {
            TableFile::leaveWriteAheadLog(*old);  // its records belong in the file first
        } catch (const EngineError &error) {
            if (error.code() == EngineError::Locked)
                throw;
        }
        old->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        // A read-only file cannot take the write lock; a read lock still keeps writers out.
        old->exec(sqlite3_db_readonly(old->handle(), "main") == 1 ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN EXCLUSIVE"));
        fields = TableFile::fields(*old);
        if (fields.isEmpty())
            throw EngineError(EngineError::NotATable, QString());
        indexes = matchesSchema(fields, tableSchema(k)) ? tableSchema(k).indexes : TableFile::indexes(*old);
    } catch (const EngineError &error) {
        if (error.code() == EngineError::Locked)
            return fail(QStringLiteral("de tabel is in gebruik door een ander programma"));
        Dlg::error(structureFailure);
        return fail(structureFailure);
    }
    QString driver = TableFile::languageDriverAnsiIntl;
    qint64 highWater = 0;
    qint64 total = 0;
    try {
        driver = TableFile::languageDriver(*old);
        highWater = TableFile::autoIncHighWater(*old);
        Sqlite::Statement count = old->prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(TableFile::tableName)));
        total = count.step() ? count.int64(0) : 0;
    } catch (const EngineError &) {
        // Damaged header or pages: the records read below decide.
    }

    const QString scratch = OutputFile::scratchPath(path, QStringLiteral("rebuild"));
    Report done;
    QList<QVariantList> keyViolations;
    QList<QVariantList> problems;
    try {
        removeFile(scratch);
        TableFile::create(scratch, fields);
        {
            Sqlite::Connection fresh(scratch, Sqlite::Connection::Mode::ReadWrite);
            Sqlite::Transaction transaction(fresh);
            for (const IndexDef &index : indexes)
                TableFile::addIndex(fresh, index);
            Sqlite::Statement insert = fresh.prepare(insertSql(fields));
            progress.start(total);
            qint64 read = 0;
            salvageRows(*old, fields, &done.unreadableParts, [&](const QVariantList &values) {
                bool fitting = true;
                for (int i = 0; i < fields.size() && fitting; ++i)
                    fitting = fits(fields[i], values[i]);
                if (!fitting) {
                    problems << values;
                } else {
                    try {
                        insert.bindAll(values);
                        insert.run();
                        ++done.copied;
                    } catch (const EngineError &error) {
                        insert.reset();
                        if (!error.isKeyViolation())
                            throw;
                        keyViolations << values;
                    }
                }
                if (++read % progressEvery == 0) {
                    progress.advance(read);
                    progress.keepResponsive();
                }
            });
            TableFile::raiseAutoIncHighWater(fresh, highWater);
            TableFile::setLanguageDriver(fresh, driver.isEmpty() ? TableFile::languageDriverAnsiIntl : driver);
            transaction.commit();
        }
        done.keyViolations = keyViolations.size();
        done.problems = problems.size();
        if (!keyViolations.isEmpty())
            writeAside(data.filePath(keyViolationName(fileName)), fields, keyViolations);
        if (!problems.isEmpty())
            writeAside(data.filePath(problemName(fileName)), fields, problems);
        if (!copyFile(path, data.filePath(backupName(fileName))))
            throw EngineError(EngineError::General, QStringLiteral("de reservekopie %1 kan niet geschreven worden").arg(backupName(fileName)));
        OutputFile::copyPermissions(path, scratch);
        std::error_code renameError;
        std::filesystem::rename(QFile::encodeName(scratch).toStdString(), QFile::encodeName(path).toStdString(), renameError);
        if (renameError)
            throw EngineError(EngineError::General, QStringLiteral("het bestand kan niet vervangen worden: ") + QString::fromStdString(renameError.message()));
        OutputFile::sync(data.absolutePath());
    } catch (const EngineError &error) {
        removeFile(scratch);
        return fail(error.message());
    }
    old.reset();
    if (report)
        *report = done;
    return true;
}
