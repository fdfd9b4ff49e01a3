#include "database/LocalSql.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TableFile.h"

#include <QFileInfo>
#include <QRegularExpression>

LocalSql::LocalSql()
    : m_connection(std::make_unique<Sqlite::Connection>(QString(), Sqlite::Connection::Mode::Memory))
{
}

LocalSql::~LocalSql() = default;

void LocalSql::attach(const QString &schema, const QString &filePath)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!name.match(schema).hasMatch())
        throw EngineError(EngineError::General, QStringLiteral("Ongeldige naam voor een tabel in een query: %1").arg(schema));
    if (!QFileInfo(filePath).isFile())
        throw EngineError(EngineError::NotFound, QStringLiteral("De tabel %1 bestaat niet.").arg(filePath));
    Sqlite::Statement attach = m_connection->prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(Sqlite::quoted(schema)));
    attach.bind(1, filePath);
    attach.run();
    m_connection->exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(Sqlite::quoted(schema)));
    Sqlite::Statement check = m_connection->prepare(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?").arg(Sqlite::quoted(schema)));
    check.bind(1, TableFile::tableName);
    if (!check.step() || check.int64(0) != 1) {
        check.reset();
        m_connection->exec(QStringLiteral("DETACH DATABASE %1").arg(Sqlite::quoted(schema)));
        throw EngineError(EngineError::NotATable, QStringLiteral("Het bestand is geen tabel van dit programma: %1").arg(filePath));
    }
}

QList<QVariantList> LocalSql::rows(const QString &sql, const QVariantList &params)
{
    Sqlite::Statement statement = m_connection->prepare(sql);
    statement.bindAll(params);
    QList<QVariantList> result;
    while (statement.step()) {
        QVariantList row;
        for (int column = 0; column < statement.columnCount(); ++column)
            row << statement.value(column);
        result << row;
    }
    return result;
}

QVariant LocalSql::value(const QString &sql, const QVariantList &params)
{
    const QList<QVariantList> result = rows(sql, params);
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

int LocalSql::execute(const QString &sql, const QVariantList &params)
{
    Sqlite::Statement statement = m_connection->prepare(sql);
    statement.bindAll(params);
    statement.run();
    return m_connection->changes();
}
