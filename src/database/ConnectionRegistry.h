#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace Sqlite { class Connection; }

// One connection per table file in this process, shared by every table object on it, and the
// bookkeeping that lets an exclusive open refuse (and be refused by) other opens.
class ConnectionRegistry {
public:
    static ConnectionRegistry &instance();

    std::shared_ptr<Sqlite::Connection> acquire(const QString &path, bool exclusive);
    void release(const QString &path, bool exclusive);
    bool inUse(const QString &path) const;

    static QString key(const QString &path);

private:
    struct Entry {
        std::weak_ptr<Sqlite::Connection> connection;
        int users = 0;
        bool exclusive = false;
    };
    QHash<QString, Entry> m_entries;
};
