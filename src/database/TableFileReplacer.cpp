#include "database/TableFileReplacer.h"

#include "core/OutputFile.h"
#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

namespace TableFileReplacer {
namespace {

// Holds the old table file against every other program until the new one is in its place.
bool lockTarget(const QString &target, std::unique_ptr<Sqlite::Connection> *lock, QString *problem)
{
    if (ConnectionRegistry::instance().inUse(target)) {
        *problem = QStringLiteral("de tabel is in gebruik");
        return false;
    }
    if (!QFileInfo::exists(target))
        return true;
    try {
        *lock = std::make_unique<Sqlite::Connection>(target, Sqlite::Connection::Mode::ReadWrite);
        try {
            TableFile::leaveWriteAheadLog(**lock);  // its log must not outlive it beside the new file
        } catch (const EngineError &error) {
            if (error.code() == EngineError::Locked)
                throw;
        }
        (*lock)->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        (*lock)->exec(QStringLiteral("BEGIN EXCLUSIVE"));  // also rolls back a journal left by a crash
    } catch (const EngineError &error) {
        if (error.code() == EngineError::Locked) {
            *problem = QStringLiteral("de tabel is in gebruik door een ander programma");
            return false;
        }
        lock->reset();  // not a table (damaged): nothing to protect
    }
    return true;
}

void removeJournals(const QString &target)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
}

bool renameOver(const QString &replacement, const QString &target, QString *problem)
{
    removeJournals(target);
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0) {
        *problem = QStringLiteral("het bestand kan niet vervangen worden: ") + OutputFile::systemErrorText(errno);
        return false;
    }
    return true;
}

bool isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QString journalName() { return QStringLiteral(".wendolin-replace.journal"); }

bool replace(const QString &target, const QString &replacement, QString *problem)
{
    QList<Replacement> one{{target, replacement, false, {}}};
    const bool replaced = replaceAll(QFileInfo(target).absolutePath(), one);
    if (!replaced && problem)
        *problem = one.first().problem;
    return replaced;
}

bool replaceAll(const QString &directory, QList<Replacement> &replacements)
{
    const QDir dir(directory);
    std::vector<std::unique_ptr<Sqlite::Connection>> locks;
    QList<Replacement *> locked;
    QByteArray journal;
    for (Replacement &r : replacements) {
        r.done = false;
        std::unique_ptr<Sqlite::Connection> lock;
        if (!lockTarget(r.target, &lock, &r.problem))
            continue;
        locks.push_back(std::move(lock));
        locked << &r;
        journal += QFile::encodeName(QFileInfo(r.replacement).fileName()) + '\t' + QFile::encodeName(QFileInfo(r.target).fileName()) + '\n';
    }
    if (locked.isEmpty())
        return false;
    QString problem;
    if (!OutputFile::writeFile(dir.filePath(journalName()), journal, &problem)) {
        for (Replacement *r : locked)
            r->problem = problem;
        return false;
    }
    bool all = true;
    for (Replacement *r : locked) {
        r->done = renameOver(r->replacement, r->target, &r->problem);
        all = all && r->done;
    }
    OutputFile::sync(dir.absolutePath());
    // A rename that failed is tried again at the next start.
    if (all) {
        QFile::remove(dir.filePath(journalName()));
        OutputFile::sync(dir.absolutePath());
    }
    return all && locked.size() == replacements.size();
}

bool finishInterrupted(const QString &directory, QString *problem)
{
    const QDir dir(directory);
    QFile journal(dir.filePath(journalName()));
    if (journal.exists()) {
        if (!journal.open(QIODevice::ReadOnly)) {
            if (problem)
                *problem = QStringLiteral("Het journaal %1 kan niet gelezen worden.").arg(QDir::toNativeSeparators(journal.fileName()));
            return false;
        }
        const QList<QByteArray> lines = journal.readAll().split('\n');
        journal.close();
        for (const QByteArray &line : lines) {
            const QList<QByteArray> names = line.split('\t');
            if (names.size() != 2)
                continue;
            const QString replacement = QFile::decodeName(names[0]);
            const QString target = QFile::decodeName(names[1]);
            // Only our own work: a finished file beside a table of the catalogue.
            if (!isBareName(replacement) || !isBareName(target) || !TDm_DBFuncties::isTableFileName(target)
                || !QFileInfo::exists(dir.filePath(replacement)))
                continue;
            std::unique_ptr<Sqlite::Connection> lock;
            QString reason;
            if (!lockTarget(dir.filePath(target), &lock, &reason) || !renameOver(dir.filePath(replacement), dir.filePath(target), &reason)) {
                if (problem)
                    *problem = QStringLiteral("Een onderbroken terugzetting kan niet afgemaakt worden: %1: %2.").arg(target, reason);
                return false;
            }
        }
        OutputFile::sync(dir.absolutePath());
        QFile::remove(journal.fileName());
        OutputFile::sync(dir.absolutePath());
    }
    OutputFile::removeStaleScratch(dir.absolutePath());
    return true;
}

} // namespace TableFileReplacer
