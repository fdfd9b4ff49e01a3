#pragma once

#include <QDateTime>
#include <QString>

class MaintenanceProgress;
class TDm_DBFuncties;

// The backup before a price catalogue is read: the tables the import changes (units,
// suppliers, material groups, articles), every file of each, in "yyyymmddhhP.zip" in the data
// directory. A second import in the same hour keeps the first backup and writes
// "yyyymmddhhP_002.zip", and so on.
class PricatBackup {
public:
    explicit PricatBackup(const TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    // Empty when every name of the hour is taken.
    static QString nextPath(const QString &dataDirectory, const QDateTime &now);

    // False with problem() when the backup could not be written; the import must then stop.
    bool write(const QDateTime &now, MaintenanceProgress *progress = nullptr);
    QString path() const { return m_path; }
    QString problem() const { return m_problem; }

private:
    const TDm_DBFuncties &m_dbf;
    QString m_path;
    QString m_problem;
};
