#pragma once

#include <QString>
#include <QVariant>

#include <deque>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Thin RAII layer over the SQLite C API. Every failure becomes an EngineError.
namespace Sqlite {

class Statement;

class Connection {
public:
    enum class Mode { ReadWrite, Create, Memory };

    Connection(const QString &path, Mode mode);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void exec(const QString &sql);
    Statement prepare(const QString &sql);
    qint64 lastInsertRowid() const;
    int changes() const;
    bool inTransaction() const;
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }
    // Counts the transactions and savepoints rolled back on this connection, so a cursor can
    // tell that rows it saw change were taken back.
    qint64 rollbackCount() const { return m_rollbacks; }
    void noteRollback() { ++m_rollbacks; }

    [[noreturn]] void fail(int resultCode, const QString &context) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    qint64 m_rollbacks = 0;
};

class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds QString as text, bool/integers as integer, double as real, null/invalid as NULL.
    void bind(int index, const QVariant &value);  // 1-based
    void bindAll(const QVariantList &values);
    // Typed binding for bulk work. The text is not copied: its bytes must stay unchanged until
    // reset(). An empty view binds an empty text, not NULL.
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindUtf8(int index, QByteArrayView utf8);
    bool step();  // true while a row is available
    void reset();
    void run() { step(); reset(); }

    int columnCount() const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The stored text's UTF-8 bytes, valid until the next step() or reset().
    QByteArrayView utf8(int column) const;
    QVariant value(int column) const;  // by the stored value's own type

private:
    Connection *m_connection = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::deque<QByteArray> m_texts;  // bound text, alive until reset
};

// A transaction on one connection; nested use becomes a savepoint. Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_nested = false;
    bool m_done = false;
};

QString quoted(const QString &identifier);  // "name" with doubled quotes

} // namespace Sqlite
