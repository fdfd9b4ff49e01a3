#include "MaintenanceFixture.h"

#include <QFileInfo>

namespace {

class ConversionTest : public MaintenanceFixture {
protected:
    // Neither a "~" file nor a working table inside the file is left behind.
    void expectNoWorkingCopy(int k)
    {
        EXPECT_FALSE(QFileInfo::exists(dataPath(m_dbf.fileNameOf(300 + k))));
        EXPECT_EQ(rawValue(tablePath(k), "SELECT count(*) FROM sqlite_master WHERE name='records_conv'").toInt(), 0);
    }

    FieldDefs storedFields(int k)
    {
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(m_dbf.fileNameOf(k));
        return table.fieldDefs();
    }

    // The key a record added after the conversion receives.
    int nextKey(int k)
    {
        Table table;
        EXPECT_TRUE(m_dbf.OpenTable(table, k));
        table.append();
        table.post();
        return table.value(0).toInt();
    }
};

FieldDefs articleFieldsWithOldMinimum()
{
    FieldDefs fields = tableSchema(12).fields;
    for (FieldDef &field : fields) {
        if (field.name == QLatin1String("MinVoorraad"))
            field.name = QStringLiteral("Min Voorraad");
    }
    fields.removeIf([](const FieldDef &field) { return field.name == QLatin1String("InleesDatum"); });
    return fields;
}

} // namespace

TEST_F(ConversionTest, SettingsTableGetsTheRuleValuesForFieldsItLacked)
{
    createOldTable(1, schemaFieldsWithout(1, {"Decimalen", "EuroConv", "OffFontKleur", "NacFontStyle", "BD_Login"}));
    addRecords(1, {{{"Admin", "0"}, {"Bedrijf", "Hovenier de Vries"}, {"FactuurNr", 1041}}});

    ASSERT_TRUE(m_maintenance.ConvertTable(1)) << m_maintenance.lastProblem().toStdString();

    EXPECT_TRUE(matchesSchema(storedFields(1), tableSchema(1)));
    const QList<QVariantMap> converted = records(1);
    ASSERT_EQ(converted.size(), 1);
    EXPECT_EQ(converted[0]["Decimalen"], QVariant(3));
    EXPECT_EQ(converted[0]["EuroConv"], QVariant(false));
    EXPECT_EQ(converted[0]["OffFontKleur"], QVariant(0));
    EXPECT_EQ(converted[0]["NacFontStyle"], QVariant(0));
    EXPECT_TRUE(converted[0]["BD_Login"].isNull());
    EXPECT_EQ(converted[0]["Bedrijf"], QVariant("Hovenier de Vries"));
    EXPECT_EQ(converted[0]["FactuurNr"], QVariant(1041));
    EXPECT_TRUE(m_maintenance.Verify(1)) << m_maintenance.lastProblem().toStdString();
    expectNoWorkingCopy(1);
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(ConversionTest, ArticleTableKeepsMinVoorraadKeysAndNumbersAboveThem)
{
    createOldTable(12, articleFieldsWithOldMinimum());
    addRecords(12, {{{"AutoId", 5}, {"Omschrijving", "Tegel 30x30"}, {"Min Voorraad", 12.5}},
                    {{"AutoId", 9}, {"Omschrijving", "Buxus"}, {"Min Voorraad", 3}},
                    {{"AutoId", 12}, {"Omschrijving", "weg"}}});
    execRaw(tablePath(12), "DELETE FROM records WHERE AutoId = 12");  // number 12 was handed out once

    ASSERT_TRUE(m_maintenance.ConvertTable(12)) << m_maintenance.lastProblem().toStdString();

    const QList<QVariantMap> converted = records(12);
    ASSERT_EQ(converted.size(), 2);
    EXPECT_EQ(converted[0]["AutoId"], QVariant(5));
    EXPECT_EQ(converted[0]["MinVoorraad"], QVariant(12.5));
    EXPECT_EQ(converted[0]["Omschrijving"], QVariant("Tegel 30x30"));
    EXPECT_EQ(converted[1]["AutoId"], QVariant(9));
    EXPECT_EQ(converted[1]["MinVoorraad"], QVariant(3.0));
    EXPECT_TRUE(converted[1]["InleesDatum"].isNull());  // a date stays empty
    EXPECT_EQ(nextKey(12), 13);
    EXPECT_TRUE(m_maintenance.Verify(12)) << m_maintenance.lastProblem().toStdString();
    expectNoWorkingCopy(12);
}

TEST_F(ConversionTest, ProjectTableCopiesTheVatCodeAndLeavesOtherNewFieldsEmpty)
{
    createOldTable(15, schemaFieldsWithout(15, {"BtwIdMa", "BtwIdMe", "BtwIdDe", "VcUren", "Aanpassen", "Werkdagen", "Notitie"}));
    addRecords(15, {{{"ProjectId", 3}, {"BtwId", "H"}, {"Omschrijving", "Tuin Jansen"}}});

    ASSERT_TRUE(m_maintenance.ConvertTable(15)) << m_maintenance.lastProblem().toStdString();

    const QVariantMap project = records(15).value(0);
    EXPECT_EQ(project["ProjectId"], QVariant(3));
    for (const char *field : {"BtwIdMa", "BtwIdMe", "BtwIdDe"})
        EXPECT_EQ(project[field], QVariant("H")) << field;
    for (const char *field : {"VcUren", "Aanpassen", "Werkdagen", "Notitie"})
        EXPECT_TRUE(project[field].isNull()) << field << " is " << project[field].toString().toStdString();
    EXPECT_EQ(project["Omschrijving"], QVariant("Tuin Jansen"));
}

TEST_F(ConversionTest, WorkLinesTakeProjectAndVatFromTheirGroupAndProject)
{
    createTable(15);
    addRecords(15, {{{"ProjectId", 3}, {"BtwId", "L"}}});
    createTable(18);
    addRecords(18, {{{"ProGrpId", 7}, {"ProjectId", 3}}});
    // The old lines know their group only: the project comes from the group, the VAT codes from
    // the project just found.
    createOldTable(19, schemaFieldsWithout(19, {"ProjectId", "BtwLoon", "BtwMateriaal", "BtwMaterieel", "BtwDerden", "GLoon"}));
    addRecords(19, {{{"WerkId", 1}, {"ProGrpId", 7}, {"Aantal", 2.5}},
                    {{"WerkId", 2}, {"ProGrpId", 99}, {"Aantal", 1}}});

    ASSERT_TRUE(m_maintenance.ConvertTable(19)) << m_maintenance.lastProblem().toStdString();

    const QList<QVariantMap> lines = records(19);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["ProjectId"], QVariant(3));
    for (const char *field : {"BtwLoon", "BtwMateriaal", "BtwMaterieel", "BtwDerden"})
        EXPECT_EQ(lines[0][field], QVariant("L")) << field;
    EXPECT_EQ(lines[0]["GLoon"], QVariant(false));
    EXPECT_EQ(lines[0]["Aantal"], QVariant(2.5));
    // The group is gone: project 0, no VAT codes.
    EXPECT_EQ(lines[1]["ProjectId"], QVariant(0));
    EXPECT_TRUE(lines[1]["BtwLoon"].isNull());
    EXPECT_EQ(nextKey(19), 3);
}

TEST_F(ConversionTest, LookUpRulesFindTheirRecordOrLeaveZero)
{
    createTable(5);
    addRecords(5, {{{"LocatieId", 2}, {"LocatieNummer", 10}}});
    createTable(19);
    addRecords(19, {{{"WerkId", 4}, {"ProjectId", 8}}});
    createTable(6);
    addRecords(6, {{{"GroepId", 6}, {"GroepNummer", 20}}});

    const struct {
        int k;
        const char *newField;
        const char *keyField;
        QVariant key;
        QVariant expected;
    } cases[] = {
        {16, "LocatieId", "LocatieNr", 10, 2},
        {16, "LocatieId", "LocatieNr", 11, 0},
        {17, "GroepId", "GroepNr", 20, 6},
        {18, "GroepId", "GroepNr", 20, 6},
        {20, "ProjectId", "ProWerkId", 4, 8},
        {21, "ProjectId", "ProWerkId", 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        QFile::remove(tablePath(c.k));
        createOldTable(c.k, schemaFieldsWithout(c.k, {c.newField}));
        addRecords(c.k, {{{c.keyField, c.key}}});
        ASSERT_TRUE(m_maintenance.ConvertTable(c.k)) << m_maintenance.lastProblem().toStdString();
        EXPECT_EQ(records(c.k).value(0)[c.newField], c.expected);
    }
}

TEST_F(ConversionTest, InvoiceAndPostCalculationLinesGetGLoonFalse)
{
    for (int k : {22, 25}) {
        createOldTable(k, schemaFieldsWithout(k, {"GLoon"}));
        addRecords(k, {{}});
        ASSERT_TRUE(m_maintenance.ConvertTable(k)) << m_maintenance.lastProblem().toStdString();
        EXPECT_EQ(records(k).value(0)["GLoon"], QVariant(false)) << k;
    }
}

TEST_F(ConversionTest, CurrentStructureIsCopiedUnchanged)
{
    createTable(14);
    addRecords(14, {{{"AdresId", 4}, {"Naam", "Bakker"}, {"Zoekcode", "BAK"}},
                    {{"AdresId", 17}, {"Naam", "Smit \"de tuin\""}, {"Zoekcode", "SMI"}}});
    const QList<QVariantMap> before = records(14);

    ASSERT_TRUE(m_maintenance.ConvertTable(14)) << m_maintenance.lastProblem().toStdString();

    EXPECT_EQ(records(14), before);
    EXPECT_TRUE(m_maintenance.Verify(14)) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(nextKey(14), 18);
}

TEST_F(ConversionTest, MissingTableIsCreated)
{
    ASSERT_TRUE(m_maintenance.ConvertTable(7));
    EXPECT_TRUE(m_maintenance.Verify(7)) << m_maintenance.lastProblem().toStdString();
}

TEST_F(ConversionTest, FailureLeavesTheOldTableAndNoWorkingCopy)
{
    // The project rule needs the old line's group, which this table lacks.
    createOldTable(19, schemaFieldsWithout(19, {"ProjectId", "ProGrpId"}));
    addRecords(19, {{{"WerkId", 1}, {"Aantal", 4}}});
    const FieldDefs oldFields = storedFields(19);
    const QList<QVariantMap> before = records(19);

    EXPECT_FALSE(m_maintenance.ConvertTable(19));

    EXPECT_TRUE(m_maintenance.lastProblem().contains("ProGrpId")) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(storedFields(19), oldFields);
    EXPECT_EQ(records(19), before);
    expectNoWorkingCopy(19);
}

TEST_F(ConversionTest, FullDiskLeavesTheOldTable)
{
    createOldTable(12, articleFieldsWithOldMinimum());
    QList<QVariantMap> articles;
    for (int i = 1; i <= 3000; ++i)
        articles << QVariantMap{{"Omschrijving", QStringLiteral("Artikel %1 met een lange omschrijving").arg(i)}, {"Min Voorraad", i}};
    addRecords(12, articles);
    const QList<QVariantMap> before = records(12);
    const FieldDefs oldFields = storedFields(12);

    {
        const FileSizeLimit full(QFileInfo(tablePath(12)).size() + 4096);
        EXPECT_FALSE(m_maintenance.ConvertTable(12));
    }
    EXPECT_FALSE(m_maintenance.lastProblem().isEmpty());
    EXPECT_EQ(storedFields(12), oldFields);
    EXPECT_EQ(records(12), before);
    expectNoWorkingCopy(12);
    EXPECT_FALSE(QFileInfo::exists(tablePath(12) + "-journal"));

    ASSERT_TRUE(m_maintenance.ConvertTable(12)) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(records(12).size(), 3000);
}
