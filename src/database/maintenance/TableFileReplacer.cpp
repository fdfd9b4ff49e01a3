#include "database/maintenance/TableFileReplacer.h"

#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/Sqlite.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace TableFileReplacer {

bool sync(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool replace(const QString &target, const QString &replacement, QString *problem)
{
    const auto fail = [problem](const QString &text) {
        if (problem)
            *problem = text;
        return false;
    };
    if (ConnectionRegistry::instance().inUse(target))
        return fail(QStringLiteral("de tabel is in gebruik"));

    std::unique_ptr<Sqlite::Connection> lock;
    if (QFileInfo::exists(target)) {
        try {
            lock = std::make_unique<Sqlite::Connection>(target, Sqlite::Connection::Mode::ReadWrite);
            lock->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            lock->exec(QStringLiteral("BEGIN EXCLUSIVE"));  // also rolls back a journal left by a crash
        } catch (const EngineError &error) {
            if (error.code() == EngineError::Locked)
                return fail(QStringLiteral("de tabel is in gebruik door een ander programma"));
            lock.reset();  // not a table (damaged): nothing to protect
        }
    }
    QFile::remove(target + QStringLiteral("-journal"));

    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(replacement).toStdString(), QFile::encodeName(target).toStdString(), renameError);
    if (renameError)
        return fail(QStringLiteral("het bestand kan niet vervangen worden: ") + QString::fromStdString(renameError.message()));
    sync(QFileInfo(target).absolutePath());
    return true;
}

} // namespace TableFileReplacer
