#include "MaintenanceFixture.h"

#include "database/maintenance/DataBackup.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/SafetyBackup.h"
#include "database/maintenance/ZipReader.h"
#include "database/maintenance/ZipWriter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

class ArchiveTest : public MaintenanceFixture {
protected:
    void fillArticles(int count)
    {
        QList<QVariantMap> articles;
        for (int i = 1; i <= count; ++i)
            articles << QVariantMap{{"Artikelnr", QStringLiteral("A%1").arg(i * 7919 % 100003)},
                                    {"Omschrijving", QStringLiteral("Artikel %1 %2").arg(i).arg(i * 104729 % 1000003, 0, 36)},
                                    {"Verkoop", i * 1.37}};
        addRecords(12, articles);
    }

    QStringList entryNames(const QString &archive)
    {
        ZipReader reader(archive);
        EXPECT_TRUE(reader.isOpen()) << reader.errorText().toStdString();
        QStringList names;
        for (int i = 0; i < reader.entryCount(); ++i)
            names << reader.entryName(i);
        names.sort();
        return names;
    }

    // An archive with the given entries, written without any checks on their names.
    void writeArchive(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
    {
        ZipWriter writer(path);
        for (const auto &[name, data] : entries)
            ASSERT_TRUE(writer.addData(name, data)) << writer.errorText().toStdString();
        ASSERT_TRUE(writer.commit()) << writer.errorText().toStdString();
    }

    QString archivePath(const QString &name) const { return QDir(m_archives.path()).filePath(name); }

    QTemporaryDir m_archives;
};

} // namespace

TEST_F(ArchiveTest, SafetyBackupsWithinOneHourAreNumberedOnwards)
{
    createTable(12);
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 5));

    ASSERT_TRUE(m_maintenance.MakeSafetyBackup(now)) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(m_maintenance.safetyBackupPath(), dataPath("2024031514_001.zip"));
    ASSERT_TRUE(m_maintenance.MakeSafetyBackup(now.addSecs(50 * 60))) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(m_maintenance.safetyBackupPath(), dataPath("2024031514_002.zip"));
    EXPECT_EQ(entryNames(dataPath("2024031514_002.zip")), QStringList{"0Artik.db"});
    EXPECT_EQ(SafetyBackup::nextPath(m_dir.path(), now.addSecs(3600)), dataPath("2024031515_001.zip"));
}

TEST_F(ArchiveTest, BackupHoldsTheTickedTablesLayoutsAndLogsWithoutFolders)
{
    QTemporaryDir layout;
    m_dbf.setLayoutDirectory(layout.path());
    for (const char *name : {"offerte.RTF", "Logo.bmp", "notities.txt"})
        writeFile(QDir(layout.path()).filePath(name), "x");
    for (const char *name : {"fout.Log", "wendolin.csl", "0Artik.px", "0Artik.db-journal", "0Artikel.db", "export.csv"})
        writeFile(dataPath(name), "y");
    createTable(12);
    createTable(14);
    createTable(1);

    const ArchiveOutcome outcome = m_maintenance.Backup(archivePath("b.zip"), {12, 14, 3});

    EXPECT_TRUE(outcome.succeeded(12));
    EXPECT_TRUE(outcome.succeeded(14));
    EXPECT_FALSE(outcome.succeeded(3));  // no file: not written, so not done
    EXPECT_EQ(entryNames(archivePath("b.zip")),
              QStringList({"0Adres.db", "0Artik.db", "0Artik.px", "Logo.bmp", "fout.Log", "offerte.RTF", "wendolin.csl"}));
    if (const QString unzip = QStandardPaths::findExecutable("unzip"); !unzip.isEmpty()) {
        EXPECT_EQ(QProcess::execute(unzip, {"-tqq", archivePath("b.zip")}), 0);
    }
}

TEST_F(ArchiveTest, LayoutsAreFoundThroughTheSettingsRecordWithoutTheSettingsModule)
{
    QTemporaryDir layout;
    writeFile(QDir(layout.path()).filePath("factuur.rtf"), "{\\rtf1}");
    createTable(1);
    addRecords(1, {{{"Admin", "0"}, {"DataPath", layout.path()}}});

    ASSERT_TRUE(m_maintenance.Backup(archivePath("b.zip"), {1}).succeeded(1));

    EXPECT_EQ(entryNames(archivePath("b.zip")), QStringList({"System.db", "factuur.rtf"}));
}

TEST_F(ArchiveTest, RestoreBringsBackADeletedTableAndLeavesATableTheArchiveLacks)
{
    createTable(12);
    fillArticles(50);
    createTable(14);
    addRecords(14, {{{"Naam", "Bakker"}}});
    const QList<QVariantMap> articles = records(12);
    ASSERT_TRUE(m_maintenance.Backup(archivePath("b.zip"), {12}).succeeded(12));
    ASSERT_TRUE(QFile::remove(tablePath(12)));
    addRecords(14, {{{"Naam", "Na de backup"}}});
    const QByteArray addresses = fileBytes(tablePath(14));
    const QString currentDirectory = QDir::currentPath();

    const ArchiveOutcome outcome = m_maintenance.Restore(archivePath("b.zip"), {12, 14});

    EXPECT_TRUE(outcome.succeeded(12));
    EXPECT_EQ(records(12), articles);
    EXPECT_FALSE(outcome.succeeded(14));
    EXPECT_EQ(outcome.problems.value(14), "de tabel ontbreekt in het archief");
    EXPECT_EQ(fileBytes(tablePath(14)), addresses);
    EXPECT_EQ(QDir::currentPath(), currentDirectory);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*~wendolin*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ArchiveTest, RestoreTakesOnlyBareNamesOfTheTickedTables)
{
    // The data directory sits one level down, so anything escaping it would show up beside it.
    QTemporaryDir root;
    QDir(root.path()).mkdir("data");
    TDm_DBFuncties::Startup setup = startup(root.path() + "/data");
    TDm_DBFuncties dbf(setup);
    dbf.BuildCatalogue();
    DatabaseMaintenance maintenance(dbf);
    Table table;
    ASSERT_TRUE(dbf.OpenTable(table, 12));
    table.close();
    ASSERT_TRUE(dbf.OpenTable(table, 14));
    table.appendRecord({QVariant(), QVariant(), QVariant("Uit het archief")});
    table.close();
    const QByteArray tableBytes = fileBytes(root.path() + "/data/0Adres.db");
    ASSERT_TRUE(QFile::remove(root.path() + "/data/0Adres.db"));
    const QByteArray articles = fileBytes(root.path() + "/data/0Artik.db");

    writeArchive(archivePath("kwaad.zip"), {{"../0Artik.db", tableBytes},
                                            {"/tmp/0Artik.db", tableBytes},
                                            {"sub/0Artik.db", tableBytes},
                                            {"..\\0Artik.db", tableBytes},
                                            {"C:0Artik.db", tableBytes},
                                            {"0Adres.db", tableBytes}});
    const QFileInfo outside("/tmp/0Artik.db");
    const QDateTime outsideBefore = outside.exists() ? outside.lastModified() : QDateTime();

    const ArchiveOutcome outcome = maintenance.Restore(archivePath("kwaad.zip"), {12, 14});

    EXPECT_FALSE(outcome.succeeded(12));
    EXPECT_TRUE(outcome.succeeded(14));
    EXPECT_EQ(fileBytes(root.path() + "/data/0Artik.db"), articles);
    EXPECT_EQ(fileBytes(root.path() + "/data/0Adres.db"), tableBytes);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"data"});
    EXPECT_EQ(QDir(root.path() + "/data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"0Adres.db", "0Artik.db"}));
    EXPECT_EQ(QFileInfo("/tmp/0Artik.db").exists() ? QFileInfo("/tmp/0Artik.db").lastModified() : QDateTime(), outsideBefore);
}

TEST_F(ArchiveTest, DamagedArchivesChangeNothing)
{
    createTable(12);
    fillArticles(200);
    ASSERT_TRUE(m_maintenance.Backup(archivePath("goed.zip"), {12}).succeeded(12));
    const QByteArray good = fileBytes(archivePath("goed.zip"));
    writeFile(archivePath("half.zip"), good.left(good.size() / 2));
    writeFile(archivePath("tekst.zip"), "Dit is geen zip-bestand.\n");
    writeFile(archivePath("leeg.zip"), {});
    QByteArray flipped = good;
    flipped[200] = char(flipped[200] ^ 0x55);  // inside the compressed table
    writeFile(archivePath("omgevallen.zip"), flipped);
    addRecords(12, {{{"Omschrijving", "na de backup"}}});
    const QByteArray current = fileBytes(tablePath(12));

    for (const char *name : {"half.zip", "tekst.zip", "leeg.zip", "ontbreekt.zip", "omgevallen.zip"}) {
        SCOPED_TRACE(name);
        const ArchiveOutcome outcome = m_maintenance.Restore(archivePath(name), {12});
        EXPECT_FALSE(outcome.succeeded(12));
        const QString reason = outcome.problem.isEmpty() ? outcome.problems.value(12) : outcome.problem;
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(fileBytes(tablePath(12)), current);
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*~wendolin*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ArchiveTest, RestoreRefusesAnEntryThatIsNoSoundTable)
{
    createTable(12);
    const QByteArray current = fileBytes(tablePath(12));
    writeArchive(archivePath("rommel.zip"), {{"0Artik.db", QByteArray(8192, 'r')}});

    const ArchiveOutcome outcome = m_maintenance.Restore(archivePath("rommel.zip"), {12});

    EXPECT_FALSE(outcome.succeeded(12));
    EXPECT_EQ(outcome.problems.value(12), "het bestand in het archief is geen geldige tabel");
    EXPECT_EQ(fileBytes(tablePath(12)), current);
}

TEST_F(ArchiveTest, SystemTableIsRestoredOnlyAfterConfirmation)
{
    createTable(1);
    addRecords(1, {{{"Admin", "0"}, {"FactuurNr", 100}}});
    ASSERT_TRUE(m_maintenance.Backup(archivePath("s.zip"), {1}).succeeded(1));
    addRecords(1, {{{"Admin", "1"}, {"FactuurNr", 500}}});
    const QByteArray current = fileBytes(tablePath(1));

    m_messages.answer(Dlg::Answer::No);
    EXPECT_FALSE(m_maintenance.Restore(archivePath("s.zip"), {1}).succeeded(1));
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.lastText(), DatabaseMaintenance::systemRestoreQuestion());
    EXPECT_EQ(m_messages.messages()[0].defaultAnswer, Dlg::Answer::No);
    EXPECT_EQ(fileBytes(tablePath(1)), current);

    m_messages.answer(Dlg::Answer::Yes);
    EXPECT_TRUE(m_maintenance.Restore(archivePath("s.zip"), {1}).succeeded(1));
    EXPECT_EQ(records(1).size(), 1);
}

TEST_F(ArchiveTest, FullDiskKeepsTheOldArchiveAndTheTables)
{
    createTable(12);
    fillArticles(3000);
    writeFile(archivePath("b.zip"), "een eerdere backup");
    {
        const FileSizeLimit full(16 * 1024);
        const ArchiveOutcome outcome = m_maintenance.Backup(archivePath("b.zip"), {12});
        EXPECT_FALSE(outcome.succeeded(12));
        EXPECT_FALSE(outcome.problem.isEmpty());
    }
    EXPECT_EQ(fileBytes(archivePath("b.zip")), "een eerdere backup");
    EXPECT_EQ(QDir(m_archives.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"b.zip"});

    ASSERT_TRUE(m_maintenance.Backup(archivePath("c.zip"), {12}).succeeded(12));
    addRecords(12, {{{"Omschrijving", "na de backup"}}});
    const QByteArray current = fileBytes(tablePath(12));
    {
        const FileSizeLimit full(16 * 1024);
        EXPECT_FALSE(m_maintenance.Restore(archivePath("c.zip"), {12}).succeeded(12));
    }
    EXPECT_EQ(fileBytes(tablePath(12)), current);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*~wendolin*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ArchiveTest, AnArchiveIsNeverWrittenOverATable)
{
    createTable(1);
    createTable(12);
    fillArticles(10);
    MaintenanceProgress progress;
    for (int k : {1, 12}) {
        const QByteArray before = fileBytes(tablePath(k));
        const ArchiveOutcome outcome = DataBackup(m_dbf, QString()).write(tablePath(k), {1, 12}, progress);
        EXPECT_FALSE(outcome.anySucceeded());
        EXPECT_TRUE(outcome.problem.contains("tabelbestand")) << outcome.problem.toStdString();
        EXPECT_EQ(fileBytes(tablePath(k)), before);
    }
    EXPECT_EQ(dataFiles(), (QStringList{"0Artik.db", "System.db"}));
}
