#pragma once

#include "database/maintenance/ArchiveOutcome.h"
#include "database/maintenance/VerifyReport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class MaintenanceProgress;
class TDm_DBFuncties;

// The maintenance half of the database functions module: conversion, verification, rebuild and
// re-index of one table at a time, CSV export, and backup and restore of tables with zip
// archives, including the safety backup before risky work. Operations on one table return
// whether they succeeded; lastProblem() says why not, lastNote() what the user should know.
class DatabaseMaintenance {
public:
    explicit DatabaseMaintenance(TDm_DBFuncties &dbf);

    TDm_DBFuncties &dbf() const { return m_dbf; }
    // Receives the progress of every operation; nullptr for none. The caller keeps ownership.
    void setProgress(MaintenanceProgress *progress);

    bool ConvertTable(int k);
    bool Verify(int k);
    bool Rebuild(int k);
    bool ReIndex(int k);
    bool ExportTable(int k, const QString &directory);

    ArchiveOutcome Backup(const QString &archivePath, const QList<int> &tables);
    ArchiveOutcome Restore(const QString &archivePath, const QList<int> &tables);
    // Backs up every table before re-index, rebuild or conversion. False, with lastProblem(),
    // when it could not be written; the work must then not start.
    bool MakeSafetyBackup(const QDateTime &now = QDateTime::currentDateTime());
    QString safetyBackupPath() const { return m_safetyBackupPath; }

    QString lastProblem() const { return m_problem; }
    QString lastNote() const { return m_note; }
    VerifyReport lastVerifyReport() const { return m_verifyReport; }

    // Asked before "System.db" is restored; by default a question through the message service
    // whose default answer is No.
    void setRestoreConfirmation(std::function<bool(int k)> confirm);
    static QString systemRestoreQuestion();
    static bool askToRestoreSystemTable();

    // The firm's name from the settings record of the administration; empty when unknown.
    QString firmName() const;
    // Where the layouts live: as the settings module last set it, else the settings record's
    // DataPath (the command line runs without the settings module).
    QString layoutDirectory() const;

private:
    QVariant settingsValue(const QString &field) const;
    bool finish(bool succeeded, const QString &problem);
    MaintenanceProgress &progress() const;

    TDm_DBFuncties &m_dbf;
    MaintenanceProgress *m_progress = nullptr;
    std::function<bool(int k)> m_confirmRestore;
    QString m_problem;
    QString m_note;
    QString m_safetyBackupPath;
    VerifyReport m_verifyReport;
};
