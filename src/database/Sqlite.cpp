#include "database/Sqlite.h"

#include "database/EngineError.h"

#include <QDir>

#include <sqlite3.h>

namespace Sqlite {
namespace {

constexpr int busyTimeoutMs = 5000;

int errorCodeFor(int extendedCode)
{
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
        return EngineError::KeyViolation;
    default:
        break;
    }
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EngineError::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return EngineError::NotATable;
    case SQLITE_CANTOPEN:
        return EngineError::NotFound;
    default:
        return EngineError::General;
    }
}

// The engine's common failures in Dutch, naming the file (context is the file's path).
QString messageFor(int code, int resultCode, const QString &engineText, const QString &context)
{
    const QString file = context.isEmpty() ? QStringLiteral("(in het geheugen)") : QDir::toNativeSeparators(context);
    if (code == EngineError::KeyViolation)
        return QStringLiteral("Sleutelovertreding: deze waarde bestaat al.\n") + file;
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("De tabel %1 is in gebruik door een ander programma.").arg(file);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return QStringLiteral("Het bestand %1 is geen tabel of is beschadigd.").arg(file);
    case SQLITE_CANTOPEN: return QStringLiteral("Het bestand %1 kan niet geopend worden.").arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("De tabel %1 kan niet gewijzigd worden: het bestand of de map is alleen te lezen.").arg(file);
    case SQLITE_FULL: return QStringLiteral("De tabel %1 kan niet gewijzigd worden: de schijf is vol.").arg(file);
    case SQLITE_IOERR: return QStringLiteral("Lees- of schrijffout van de schijf bij de tabel %1.").arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("Geen toestemming voor de tabel %1.").arg(file);
    case SQLITE_NOMEM: return QStringLiteral("Onvoldoende geheugen voor de tabel %1.").arg(file);
    case SQLITE_TOOBIG: return QStringLiteral("Een waarde is te groot voor de tabel %1.").arg(file);
    case SQLITE_CONSTRAINT:
        if (resultCode == SQLITE_CONSTRAINT_NOTNULL)
            return QStringLiteral("Een verplicht veld is leeg in de tabel %1.").arg(file);
        break;
    default: break;
    }
    return QStringLiteral("Fout in de tabel %1: %2").arg(file, engineText);
}

} // namespace

Connection::Connection(const QString &path, Mode mode)
    : m_path(path)
{
    static const bool configured = [] {
        // Memory statistics take a global lock on every allocation; nothing here reads them.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = mode == Mode::Memory ? QByteArray(":memory:") : path.toUtf8();
    if (mode == Mode::Memory)
        flags |= SQLITE_OPEN_CREATE;  // not SQLITE_OPEN_MEMORY: files attached later must stay files
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        const int code = errorCodeFor(rc);
        throw EngineError(code, messageFor(code, rc, text, path));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_rollback_hook(m_db, [](void *connection) { static_cast<Connection *>(connection)->noteRollback(); }, this);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // Each post must be on disk when it returns; these only touch the connection, never the file.
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

Connection::~Connection() { sqlite3_close_v2(m_db); }

void Connection::fail(int resultCode, const QString &context) const
{
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : resultCode;
    const int code = errorCodeFor(extended ? extended : resultCode);
    throw EngineError(code, messageFor(code, extended ? extended : resultCode, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(), context));
}

void Connection::exec(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        fail(rc, m_path);
}

Statement Connection::prepare(const QString &sql) { return Statement(*this, sql); }

qint64 Connection::lastInsertRowid() const { return sqlite3_last_insert_rowid(m_db); }

int Connection::changes() const { return sqlite3_changes(m_db); }

bool Connection::inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(&connection)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc, connection.path());
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement &&other) noexcept
    : m_connection(other.m_connection), m_stmt(other.m_stmt), m_texts(std::move(other.m_texts))
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_connection = other.m_connection;
        m_stmt = other.m_stmt;
        m_texts = std::move(other.m_texts);
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        default: {
            // Kept alive until reset(), so SQLite need not copy the text.
            m_texts.push_back(value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData())->toUtf8()
                                                                   : value.toString().toUtf8());
            const QByteArray &utf8 = m_texts.back();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_connection->fail(rc, m_connection->path());
}

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        m_connection->fail(rc, m_connection->path());
}

void Statement::bindInt64(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        m_connection->fail(rc, m_connection->path());
}

void Statement::bindDouble(int index, double value)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        m_connection->fail(rc, m_connection->path());
}

void Statement::bindUtf8(int index, QByteArrayView utf8)
{
    // A null pointer would bind NULL.
    const char *data = utf8.data() ? utf8.data() : "";
    if (const int rc = sqlite3_bind_text(m_stmt, index, data, int(utf8.size()), SQLITE_STATIC); rc != SQLITE_OK)
        m_connection->fail(rc, m_connection->path());
}

void Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    m_connection->fail(rc, m_connection->path());
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_texts.clear();
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

qint64 Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::utf8(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return int64(column);
    case SQLITE_FLOAT: return real(column);
    case SQLITE_TEXT: return text(column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    default: return {};
    }
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection), m_nested(connection.inTransaction())
{
    m_connection.exec(m_nested ? QStringLiteral("SAVEPOINT nested") : QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    m_connection.noteRollback();  // ROLLBACK TO a savepoint calls no rollback hook
    try {
        if (m_nested)
            m_connection.exec(QStringLiteral("ROLLBACK TO nested; RELEASE nested"));
        else
            m_connection.exec(QStringLiteral("ROLLBACK"));
    } catch (const EngineError &) {
        // The connection already rolled back (e.g. after a disk error).
    }
}

void Transaction::commit()
{
    m_connection.exec(m_nested ? QStringLiteral("RELEASE nested") : QStringLiteral("COMMIT"));
    m_done = true;
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace Sqlite
