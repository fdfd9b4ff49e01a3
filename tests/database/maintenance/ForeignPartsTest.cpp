#include "MaintenanceFixture.h"

#include "database/TableFileReplacer.h"
#include "database/maintenance/ZipWriter.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

class ForeignPartsTest : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        createTable(12);
        addRecords(12, {{{"Artikelnr", "T1"}, {"Omschrijving", "Tegel"}}, {{"Artikelnr", "B2"}, {"Omschrijving", "Buxus"}}});
    }

    QString archivePath(const QString &name) const { return QDir(m_archives.path()).filePath(name); }

    void writeArchive(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
    {
        ZipWriter writer(path);
        for (const auto &[name, data] : entries)
            ASSERT_TRUE(writer.addData(name, data)) << writer.errorText().toStdString();
        ASSERT_TRUE(writer.commit()) << writer.errorText().toStdString();
    }

    QTemporaryDir m_archives;
};

// The number of a process that has ended.
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

struct ForeignPart {
    const char *sql;
    const char *finding;
};

const ForeignPart foreignParts[] = {
    {"CREATE TRIGGER leeg AFTER UPDATE ON records BEGIN DELETE FROM records; END", "trigger"},
    {"CREATE VIEW alles AS SELECT * FROM records", "view"},
    {"CREATE TABLE extra (x); CREATE INDEX extra_x ON extra (x)", "andere tabel"},
    {"PRAGMA journal_mode=WAL", "schrijflogboek"},
};

} // namespace

TEST_F(ForeignPartsTest, AForeignPartIsReportedRefusedByRestoreAndRemovedByRebuild)
{
    const QByteArray sound = fileBytes(tablePath(12));
    for (const ForeignPart &part : foreignParts) {
        SCOPED_TRACE(part.sql);
        writeFile(tablePath(12), sound);
        execRaw(tablePath(12), QString::fromLatin1(part.sql));
        const QByteArray foreign = fileBytes(tablePath(12));

        EXPECT_FALSE(m_maintenance.Verify(12));
        EXPECT_TRUE(m_maintenance.lastProblem().contains(QLatin1String(part.finding))) << m_maintenance.lastProblem().toStdString();

        writeFile(tablePath(12), sound);
        writeArchive(archivePath("kwaad.zip"), {{"0Artik.db", foreign}});
        const ArchiveOutcome outcome = m_maintenance.Restore(archivePath("kwaad.zip"), {12});
        EXPECT_FALSE(outcome.succeeded(12));
        EXPECT_FALSE(outcome.problems.value(12).isEmpty());
        EXPECT_EQ(fileBytes(tablePath(12)), sound);

        writeFile(tablePath(12), foreign);
        ASSERT_TRUE(m_maintenance.Rebuild(12)) << m_maintenance.lastProblem().toStdString();
        EXPECT_TRUE(m_maintenance.Verify(12)) << m_maintenance.lastProblem().toStdString();
        EXPECT_EQ(records(12).size(), 2);
    }
}

TEST_F(ForeignPartsTest, RecordsInAWriteAheadLogReachTheBackup)
{
    // A program that switched the table to a write-ahead log and died before it was written back.
    const QString table = tablePath(12);
    const pid_t child = ::fork();
    if (child == 0) {
        auto *connection = new Sqlite::Connection(table, Sqlite::Connection::Mode::ReadWrite);
        connection->exec("PRAGMA journal_mode=WAL");
        connection->exec("PRAGMA wal_autocheckpoint=0");
        connection->exec("INSERT INTO records (Artikelnr, Omschrijving) VALUES ('W3', 'Alleen in het logboek')");
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(QFile::exists(table + "-wal"));

    const ArchiveOutcome outcome = m_maintenance.Backup(archivePath("b.zip"), {12});
    ASSERT_TRUE(outcome.succeeded(12)) << outcome.problems.value(12).toStdString();
    for (const char *file : {"", "-wal", "-shm"})
        QFile::remove(table + file);
    ASSERT_TRUE(m_maintenance.Restore(archivePath("b.zip"), {12}).succeeded(12));
    EXPECT_EQ(records(12).size(), 3);
}

TEST_F(ForeignPartsTest, RestoreTakesOnlyEntriesNamedExactlyAsATable)
{
    const QByteArray table = fileBytes(tablePath(12));
    QByteArray cut = table;
    cut.chop(512);
    writeArchive(archivePath("namen.zip"), {{"0Artik.db.sh", "#!/bin/sh\n"},
                                            {"0Artik.db ", table},
                                            {"0Artik.px", table},
                                            {"0Adres.db", cut}});
    const ArchiveOutcome outcome = m_maintenance.Restore(archivePath("namen.zip"), {12, 14});
    EXPECT_FALSE(outcome.succeeded(12));
    EXPECT_EQ(outcome.problems.value(12), "de tabel ontbreekt in het archief");
    EXPECT_FALSE(outcome.succeeded(14));
    EXPECT_EQ(outcome.problems.value(14), "de tabel in het archief is onvolledig of beschadigd");
    EXPECT_EQ(dataFiles(), QStringList{"0Artik.db"});
}

TEST_F(ForeignPartsTest, AnInterruptedRestoreIsFinishedAtTheNextStart)
{
    createTable(14);
    const QByteArray addresses = fileBytes(tablePath(14));
    // What a run killed between its renames leaves: the journal, one table done, one to go.
    const QString killed = QString::number(endedProcess());
    addRecords(12, {{{"Artikelnr", "N3"}}});
    ASSERT_TRUE(QFile::copy(tablePath(14), dataPath(".0Adres.db.~wendolin-" + killed + "-restore")));
    writeFile(dataPath(TableFileReplacer::journalName()),
              QString(".0Artik.db.~wendolin-%1-restore\t0Artik.db\n.0Adres.db.~wendolin-%1-restore\t0Adres.db\n"
                      "x\t../buiten.db\n").arg(killed).toUtf8());
    writeFile(dataPath(".0Kleur.db.~wendolin-" + killed + "-restore"), "half uitgepakt");
    addRecords(14, {{{"Naam", "later"}}});

    TDm_DBFuncties restarted(startup(m_dir.path()));
    QString problem;
    ASSERT_TRUE(restarted.prepareDataDirectory(&problem)) << problem.toStdString();

    EXPECT_EQ(records(12).size(), 3);  // not on the list's done part: stays
    EXPECT_EQ(fileBytes(tablePath(14)), addresses);
    EXPECT_EQ(dataFiles(), (QStringList{"0Adres.db", "0Artik.db"}));
}
