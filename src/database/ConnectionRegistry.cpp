#include "database/ConnectionRegistry.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"

#include <QFileInfo>

ConnectionRegistry &ConnectionRegistry::instance()
{
    static ConnectionRegistry registry;
    return registry;
}

QString ConnectionRegistry::key(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

std::shared_ptr<Sqlite::Connection> ConnectionRegistry::acquire(const QString &path, bool exclusive)
{
    const QString name = key(path);
    Entry &entry = m_entries[name];
    if (entry.users > 0 && (exclusive || entry.exclusive))
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 is al in gebruik.").arg(QFileInfo(path).fileName()));
    std::shared_ptr<Sqlite::Connection> connection = entry.connection.lock();
    if (!connection) {
        connection = std::make_shared<Sqlite::Connection>(path, Sqlite::Connection::Mode::ReadWrite);
        if (exclusive) {
            // Hold the file's lock for as long as the connection lives, so other programs wait.
            connection->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            connection->exec(QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        }
        entry.connection = connection;
    }
    ++entry.users;
    entry.exclusive = exclusive;
    return connection;
}

void ConnectionRegistry::release(const QString &path, bool exclusive)
{
    Q_UNUSED(exclusive);
    const QString name = key(path);
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return;
    if (--it->users <= 0)
        m_entries.erase(it);
}

bool ConnectionRegistry::inUse(const QString &path) const
{
    const auto it = m_entries.constFind(key(path));
    return it != m_entries.cend() && it->users > 0;
}
