#pragma once

#include <QMap>
#include <QString>

// What a backup or a restore did, per catalogue index.
struct ArchiveOutcome {
    QMap<int, bool> tables;       // true once the table's files were written to or taken from the archive
    QMap<int, QString> problems;  // why a table failed
    QString problem;              // what went wrong with the archive as a whole
    QString archivePath;
    bool nameTaken = false;       // a new archive name was asked for and another file has it

    bool succeeded(int k) const { return tables.value(k, false); }
    bool anySucceeded() const
    {
        for (bool done : tables) {
            if (done)
                return true;
        }
        return false;
    }
    bool allSucceeded() const
    {
        for (bool done : tables) {
            if (!done)
                return false;
        }
        return !tables.isEmpty();
    }
    void fail(int k, const QString &reason)
    {
        tables[k] = false;
        problems[k] = reason;
    }
};
