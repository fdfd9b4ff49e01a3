#include "MaintenanceFixture.h"

#include "database/maintenance/TableRebuilder.h"

#include <QFileInfo>

#include <functional>

namespace {

class RepairTest : public MaintenanceFixture {
protected:
    IndexDefs storedIndexes(int k)
    {
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(m_dbf.fileNameOf(k));
        return table.indexDefs();
    }

    void fillArticles(int count)
    {
        QList<QVariantMap> articles;
        for (int i = 1; i <= count; ++i)
            articles << QVariantMap{{"Artikelnr", QStringLiteral("A%1").arg(i)},
                                    {"Omschrijving", QStringLiteral("Artikel %1 met een omschrijving van enige lengte").arg(i)},
                                    {"Verkoop", i * 1.25}};
        addRecords(12, articles);
    }

    // Overwrites one page in the middle of the file, as a bad disk would.
    void damageMiddlePage(int k)
    {
        QFile file(tablePath(k));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = rawPageSize;
        const qint64 page = file.size() / pageSize / 2;
        file.seek(page * pageSize);
        file.write(QByteArray(int(pageSize), char(0xA5)));
    }

    static constexpr qint64 rawPageSize = 4096;
};

} // namespace

TEST_F(RepairTest, VerifyTellsSoundFromDamagedTables)
{
    const struct {
        const char *name;
        std::function<void()> prepare;
        bool sound;
        int level;
    } cases[] = {
        {"healthy", [] {}, true, VerifyReport::NoFindings},
        {"no language driver", [this] { execRaw(tablePath(12), "PRAGMA application_id=1464093696"); /* ours, no driver */ }, true,
         VerifyReport::LanguageDriver},
        {"index missing", [this] { execRaw(tablePath(12), "DROP INDEX \"Omschryving\""); }, false,
         VerifyReport::IndexMismatch},
        {"old structure",
         [this] {
             QFile::remove(tablePath(12));
             createOldTable(12, schemaFieldsWithout(12, {"EAN_Nummer"}));
         },
         false, VerifyReport::StructureMismatch},
        {"damaged page", [this] { damageMiddlePage(12); }, false, VerifyReport::DataDamaged},
        {"garbage", [this] { writeFile(tablePath(12), QByteArray(20000, 'x')); }, false, VerifyReport::Unreadable},
        {"missing", [this] { QFile::remove(tablePath(12)); }, false, VerifyReport::Unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(tablePath(12));
        createTable(12);
        fillArticles(1500);
        c.prepare();
        const QByteArray before = fileBytes(tablePath(12));

        EXPECT_EQ(m_maintenance.Verify(12), c.sound) << m_maintenance.lastProblem().toStdString();
        EXPECT_EQ(m_maintenance.lastVerifyReport().level, c.level) << m_maintenance.lastVerifyReport().findings.join(' ').toStdString();
        EXPECT_EQ(fileBytes(tablePath(12)), before);  // verify only reads
    }
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(RepairTest, ReIndexRecreatesMissingIndexes)
{
    createTable(12);
    fillArticles(20);
    execRaw(tablePath(12), "DROP INDEX \"Omschryving\"; DROP INDEX \"ArtikelGroep\"");
    ASSERT_FALSE(m_maintenance.Verify(12));

    ASSERT_TRUE(m_maintenance.ReIndex(12)) << m_maintenance.lastProblem().toStdString();

    const IndexDefs indexes = storedIndexes(12);
    ASSERT_EQ(indexes.size(), tableSchema(12).indexes.size());
    for (const IndexDef &wanted : tableSchema(12).indexes) {
        EXPECT_TRUE(std::any_of(indexes.begin(), indexes.end(), [&](const IndexDef &have) {
            return sameIndex(have, wanted, tableSchema(12).fields);
        })) << wanted.name.toStdString();
    }
    EXPECT_TRUE(m_maintenance.Verify(12)) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(records(12).size(), 20);
}

TEST_F(RepairTest, ReIndexIsRefusedWhileTheTableIsOpen)
{
    createTable(12);
    {
        Table open;
        ASSERT_TRUE(m_dbf.OpenTable(open, 12));
        EXPECT_FALSE(m_maintenance.ReIndex(12));
        EXPECT_TRUE(m_maintenance.lastProblem().contains("in gebruik")) << m_maintenance.lastProblem().toStdString();
    }
    EXPECT_TRUE(m_maintenance.ReIndex(12)) << m_maintenance.lastProblem().toStdString();
}

TEST_F(RepairTest, ReIndexThatCannotBuildAUniqueIndexKeepsTheOldIndexes)
{
    createTable(5);
    execRaw(tablePath(5), "DROP INDEX \"LocatieNr\"");
    addRecords(5, {{{"LocatieNummer", 10}}, {{"LocatieNummer", 10}}});
    const IndexDefs before = storedIndexes(5);

    EXPECT_FALSE(m_maintenance.ReIndex(5));

    EXPECT_TRUE(m_maintenance.lastProblem().contains("dubbel")) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(storedIndexes(5), before);
    EXPECT_EQ(records(5).size(), 2);
}

TEST_F(RepairTest, RebuildSetsKeyViolationsAndUnreadableRecordsAsideUnderTheTablesName)
{
    createTable(5);
    execRaw(tablePath(5), "DROP INDEX \"LocatieNr\"");
    addRecords(5, {{{"LocatieId", 1}, {"LocatieNummer", 10}, {"Omschrijving", "Voortuin"}},
                   {{"LocatieId", 2}, {"LocatieNummer", 10}, {"Omschrijving", "Dubbel"}},
                   {{"LocatieId", 3}, {"LocatieNummer", 11}, {"Omschrijving", "Achtertuin"}}});
    execRaw(tablePath(5), "INSERT INTO records (LocatieId, LocatieNummer, Omschrijving) VALUES (4, 'twaalf', 'Onleesbaar')");
    createTable(6);
    execRaw(tablePath(6), "DROP INDEX \"GroepNr\"");
    addRecords(6, {{{"GroepNummer", 1}}, {{"GroepNummer", 1}}});
    const QByteArray oldLocations = fileBytes(tablePath(5));

    ASSERT_TRUE(m_maintenance.Rebuild(5)) << m_maintenance.lastProblem().toStdString();
    EXPECT_TRUE(m_maintenance.lastNote().contains("dubbele sleutel")) << m_maintenance.lastNote().toStdString();
    ASSERT_TRUE(m_maintenance.Rebuild(6)) << m_maintenance.lastProblem().toStdString();

    const QList<QVariantMap> kept = records(5);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0]["Omschrijving"], QVariant("Voortuin"));
    EXPECT_EQ(kept[1]["Omschrijving"], QVariant("Achtertuin"));
    EXPECT_TRUE(m_maintenance.Verify(5)) << m_maintenance.lastProblem().toStdString();

    EXPECT_EQ(fileBytes(dataPath("0Locat_Backup.db")), oldLocations);
    EXPECT_EQ(rawValue(dataPath("0Locat_KeyViol.db"), "SELECT group_concat(LocatieId) FROM records"), QVariant("2"));
    EXPECT_EQ(rawValue(dataPath("0Locat_Problem.db"), "SELECT group_concat(Omschrijving) FROM records"), QVariant("Onleesbaar"));
    EXPECT_EQ(rawValue(dataPath("0Groep_KeyViol.db"), "SELECT count(*) FROM records").toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(dataPath("0Groep_Backup.db")));

    // A key handed out before stays used.
    Table table;
    ASSERT_TRUE(m_dbf.OpenTable(table, 5));
    table.append();
    table.post();
    EXPECT_EQ(table.value(0).toInt(), 5);
}

TEST_F(RepairTest, RebuildRecoversTheReadableRecordsOfADamagedFile)
{
    createOldTable(12, tableSchema(12).fields);  // no secondary indexes: every middle page holds records
    fillArticles(1500);
    damageMiddlePage(12);

    ASSERT_TRUE(m_maintenance.Rebuild(12)) << m_maintenance.lastProblem().toStdString();

    const qsizetype recovered = records(12).size();
    EXPECT_GT(recovered, 1000);  // one page of records is lost, not the table
    EXPECT_LT(recovered, 1500);
    EXPECT_TRUE(m_maintenance.lastNote().contains("beschadigde delen")) << m_maintenance.lastNote().toStdString();
    EXPECT_TRUE(m_maintenance.Verify(12)) << m_maintenance.lastProblem().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dataPath("0Artik_Backup.db")));
}

TEST_F(RepairTest, RebuildOfAnUnreadableStructureFailsAndChangesNothing)
{
    writeFile(tablePath(12), QByteArray(20000, 'x'));
    const QStringList filesBefore = dataFiles();

    EXPECT_FALSE(m_maintenance.Rebuild(12));

    EXPECT_EQ(m_maintenance.lastProblem(), TableRebuilder::structureFailure);
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_EQ(m_messages.messages()[0].kind, Dlg::Kind::Error);
    EXPECT_EQ(m_messages.lastText(), "Fout bij overname tabelstructuur");
    EXPECT_EQ(fileBytes(tablePath(12)), QByteArray(20000, 'x'));
    EXPECT_EQ(dataFiles(), filesBefore);
}

TEST_F(RepairTest, RebuildKeepsTheFilesPermissions)
{
    createTable(12);
    fillArticles(20);
    for (const QFile::Permissions permissions : {QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup),
                                                 QFile::Permissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)}) {
        SCOPED_TRACE(int(permissions));
        ASSERT_TRUE(QFile::setPermissions(tablePath(12), permissions));
        ASSERT_TRUE(m_maintenance.Rebuild(12)) << m_maintenance.lastProblem().toStdString();
        EXPECT_EQ(QFile::permissions(tablePath(12)) & 0x7077, permissions);
        EXPECT_EQ(records(12).size(), 20);
    }
}
