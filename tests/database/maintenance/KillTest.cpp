#include "MaintenanceFixture.h"

#include "support/ChildRun.h"

#include <QElapsedTimer>

#include <map>

namespace {

// Work killed with SIGKILL at moments spread over its own duration.
class KillTest : public MaintenanceFixture {
protected:
    // Runs work in a child to its end once, and returns how long it took in microseconds.
    static qint64 fullRun(const std::function<void()> &work)
    {
        QElapsedTimer timer;
        timer.start();
        runInChild([&work] {
            work();
            return 0;
        });
        return timer.nsecsElapsed() / 1000;
    }

    static QList<useconds_t> moments(qint64 duration)
    {
        QList<useconds_t> result;
        for (int share = 0; share < 6; ++share)
            result << useconds_t(duration * share / 6);
        return result;
    }

    // Tables and files of the data directory, without the work files that are allowed to stay.
    QStringList leftovers(const QStringList &allowed) const
    {
        QStringList files = dataFiles();
        files.removeIf([&allowed](const QString &name) { return allowed.contains(name); });
        return files;
    }

    QTemporaryDir m_archives;
};

} // namespace

TEST_F(KillTest, ARestoreOfAllTablesLeavesEveryTableOldOrNewAndTheNextStartFinishesIt)
{
    QList<int> all;
    QStringList tableNames;
    for (int k = 1; k <= tableCount; ++k) {
        createTable(k);
        all << k;
        tableNames << m_dbf.fileNameOf(k);
    }
    addRecords(1, {{{"Admin", "0"}}});
    addRecords(12, {{{"Artikelnr", "N1"}}});
    const QString archive = QDir(m_archives.path()).filePath("alles.zip");
    ASSERT_TRUE(m_maintenance.Backup(archive, all).allSucceeded());
    std::map<int, QByteArray> restored, old;
    for (int k : all)
        restored[k] = fileBytes(tablePath(k));
    addRecords(12, {{{"Artikelnr", "O2"}}});
    addRecords(14, {{{"Naam", "Oud"}}});
    addRecords(1, {{{"Admin", "1"}}});
    for (int k : all)
        old[k] = fileBytes(tablePath(k));

    const QString directory = m_dir.path();
    const auto restore = [directory, all, archive] {
        TDm_DBFuncties dbf(startup(directory));
        dbf.BuildCatalogue();
        DatabaseMaintenance maintenance(dbf);
        maintenance.setRestoreConfirmation([](int) { return true; });
        maintenance.Restore(archive, all);
    };
    for (useconds_t moment : moments(fullRun(restore))) {
        SCOPED_TRACE(moment);
        for (int k : all)
            writeFile(tablePath(k), old[k]);
        ASSERT_TRUE(leftovers(tableNames).isEmpty());

        killChildAfter(restore, moment);
        int fresh = 0;
        for (int k : all) {
            const QByteArray now = fileBytes(tablePath(k));
            EXPECT_TRUE(now == old[k] || now == restored[k]) << tableNames[k - 1].toStdString();
            fresh += now == restored[k] && now != old[k] ? 1 : 0;
        }

        TDm_DBFuncties restarted(startup(directory));
        QString problem;
        ASSERT_TRUE(restarted.prepareDataDirectory(&problem)) << problem.toStdString();
        const bool allNew = fileBytes(tablePath(12)) == restored[12];
        EXPECT_TRUE(allNew || fresh == 0);
        for (int k : all)
            EXPECT_EQ(fileBytes(tablePath(k)), allNew ? restored[k] : old[k]) << tableNames[k - 1].toStdString();
        EXPECT_TRUE(leftovers(tableNames).isEmpty()) << leftovers(tableNames).join(' ').toStdString();
    }
}

TEST_F(KillTest, ARebuildLeavesTheTableWholeAndTheNextRunCleansUp)
{
    createTable(12);
    QList<QVariantMap> articles;
    for (int i = 0; i < 4000; ++i)
        articles << QVariantMap{{"Artikelnr", QStringLiteral("A%1").arg(i)}, {"Omschrijving", QStringLiteral("Artikel %1").arg(i)}};
    addRecords(12, articles);
    const QList<QVariantMap> before = records(12);
    const QByteArray old = fileBytes(tablePath(12));

    const QString directory = m_dir.path();
    const auto rebuild = [directory] {
        TDm_DBFuncties dbf(startup(directory));
        dbf.BuildCatalogue();
        DatabaseMaintenance(dbf).Rebuild(12);
    };
    const QStringList allowed{"0Artik.db", "0Artik_Backup.db"};
    for (useconds_t moment : moments(fullRun(rebuild))) {
        SCOPED_TRACE(moment);
        writeFile(tablePath(12), old);
        killChildAfter(rebuild, moment);
        EXPECT_EQ(records(12), before);
        EXPECT_FALSE(QFile::exists(tablePath(12) + "-journal"));
    }
    ASSERT_TRUE(m_maintenance.Rebuild(12)) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(records(12), before);
    EXPECT_TRUE(leftovers(allowed).isEmpty()) << leftovers(allowed).join(' ').toStdString();
}
