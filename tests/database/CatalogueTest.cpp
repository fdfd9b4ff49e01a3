#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString convertWarning = QStringLiteral("Ga als eerste de bestanden converteren via\r\nbeheer  - > converteren - > ");

class CatalogueTest : public ::testing::Test {
protected:
    TDm_DBFuncties module(const QStringList &arguments = {})
    {
        TDm_DBFuncties::Startup startup;
        startup.arguments = arguments;
        startup.currentDirectory = m_dir.path();
        startup.programDirectory = m_dir.path();
        startup.dataDirectory = m_dir.path();
        TDm_DBFuncties result(startup);
        result.BuildCatalogue();
        return result;
    }

    QByteArray fileBytes(const QString &name) const
    {
        QFile file(QDir(m_dir.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    ScriptedPresenter m_messages;
};

} // namespace

TEST(AdministrationCode, TakesTheFirstCharacterWhenDigitOrCapital)
{
    const struct { QStringList arguments; char expected; } cases[] = {
        {{}, '0'}, {{"B"}, 'B'}, {{"b"}, '0'}, {{"-x"}, '0'}, {{"7extra"}, '7'}, {{"Zeta"}, 'Z'}, {{""}, '0'}, {{"é"}, '0'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDm_DBFuncties::administrationCode(c.arguments), QLatin1Char(c.expected)) << c.arguments.join(',').toStdString();
}

TEST(DataLocation, PrefersTheCurrentDirectoryWhenItHoldsTheSettingsTable)
{
    QTemporaryDir current, profile;
    TDm_DBFuncties::Startup startup;
    startup.currentDirectory = current.path();
    startup.programDirectory = current.path();
    startup.allUsersProfile = profile.path();
    startup.userDataHome = QStringLiteral("/nonexistent");
    EXPECT_EQ(TDm_DBFuncties(startup).dataDirectory(), profile.path() + "/wendolin/Data/");

    QFile settings(current.path() + "/SYSTEM.DB");  // any case
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.close();
    const TDm_DBFuncties module(startup);
    EXPECT_EQ(module.dataDirectory(), current.path() + "/");
    EXPECT_EQ(module.programDirectory(), current.path() + "/");

    startup.currentDirectory = profile.path();
    startup.allUsersProfile.clear();
    startup.userDataHome = profile.path() + "/share";
    TDm_DBFuncties fallback(startup);
    EXPECT_EQ(fallback.dataDirectory(), profile.path() + "/share/wendolin/Data/");
    EXPECT_TRUE(fallback.prepareDataDirectory());
    EXPECT_TRUE(QDir(fallback.dataDirectory()).exists());
}

TEST(DataLocation, ReportsADirectoryThatCannotBeWritten)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TDm_DBFuncties::Startup startup;
    startup.dataDirectory = dir.path() + "/file/Data";  // below a plain file
    QString problem;
    EXPECT_FALSE(TDm_DBFuncties(startup).prepareDataDirectory(&problem));
    EXPECT_TRUE(problem.startsWith(QStringLiteral("De gegevensmap"))) << problem.toStdString();
}

TEST_F(CatalogueTest, NamesEveryTableByIdentifier)
{
    TDm_DBFuncties b = module({QStringLiteral("B")});
    EXPECT_TRUE(b.catalogue()[0].FileName.isEmpty());
    EXPECT_EQ(b.catalogue()[1].FileName, "System.db");
    EXPECT_EQ(b.catalogue()[2].FileName, "BLoon.db");
    EXPECT_EQ(b.catalogue()[14].Description, "Klantenbestand ");
    EXPECT_EQ(b.catalogue()[18].Description, "Projectgroepen 2 ");
    EXPECT_EQ(b.catalogue()[28].FileName, "BHoog.db");
    const struct { int identifier; const char *fileName; int index; } cases[] = {
        {15, "BProjct.db", 15}, {115, "BProjct.db", 15}, {315, "~Projct.db", 15}, {301, "~ystem.db", 1}, {101, "System.db", 1},
    };
    for (const auto &c : cases) {
        Table table;
        EXPECT_EQ(b.SetTable(table, c.identifier), c.index);
        EXPECT_EQ(table.tableName(), c.fileName);
        EXPECT_EQ(table.databaseName(), b.dataDirectory());
    }
}

TEST_F(CatalogueTest, RefusesIdentifiersOutsideTheCatalogue)
{
    TDm_DBFuncties dbf = module();
    for (int identifier : {0, 29, 99, 100, 129, 200, 215, 329, 400, -1, 1000}) {
        m_messages.clear();
        Table table;
        EXPECT_FALSE(dbf.OpenTable(table, identifier)) << identifier;
        EXPECT_FALSE(table.isOpen());
        ASSERT_EQ(m_messages.messages().size(), 1);
        EXPECT_EQ(m_messages.messages()[0].caption, "Waarschuwing");
        EXPECT_TRUE(m_messages.lastText().startsWith(convertWarning));
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CatalogueTest, CreatesEveryTableWithItsSchema)
{
    TDm_DBFuncties dbf = module({QStringLiteral("B")});
    for (int k = 1; k <= tableCount; ++k) {
        Table table;
        ASSERT_TRUE(dbf.OpenTable(table, k)) << k;
        EXPECT_TRUE(table.isOpen());
        EXPECT_EQ(table.recordCount(), 0);
        const TableSchema &schema = tableSchema(k);
        EXPECT_EQ(table.fieldDefs().size(), schema.fields.size());
        for (qsizetype i = 0; i < schema.fields.size(); ++i)
            EXPECT_EQ(table.fieldDefs()[i], schema.fields[i]) << k << ' ' << schema.fields[i].name.toStdString();
        const IndexDefs indexes = table.indexDefs();
        ASSERT_EQ(indexes.size(), schema.indexes.size()) << k;
        for (qsizetype i = 0; i < indexes.size(); ++i)
            EXPECT_TRUE(sameIndex(indexes[i], schema.indexes[i], schema.fields)) << k << ' ' << indexes[i].name.toStdString();
        table.close();
        EXPECT_EQ(table.languageDriver(), "ANSIINTL");
    }
    EXPECT_TRUE(m_messages.messages().isEmpty());
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 28);
    EXPECT_TRUE(files.contains("System.db"));
    EXPECT_TRUE(files.contains("BNacal.db"));

    // Identifier 315 is a working copy with the project structure.
    Table copy;
    ASSERT_TRUE(dbf.OpenTable(copy, 315));
    EXPECT_EQ(copy.tableName(), "~Projct.db");
    EXPECT_EQ(copy.fieldDefs().size(), 81);
}

TEST_F(CatalogueTest, SchemaIndexesWorkAsDocumented)
{
    TDm_DBFuncties dbf = module();
    Table units;
    ASSERT_TRUE(dbf.OpenTable(units, 4));
    units.appendRecord({QVariant(), QStringLiteral("m2"), QStringLiteral("vierkante meter")});
    units.append();
    units.setValue(QStringLiteral("EhAfkorting"), QStringLiteral("M2"));
    try {
        units.post();
        FAIL() << "EhAfk accepted a second unit differing only in case";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.code(), EngineError::KeyViolation);
    }
    units.cancel();

    Table norms;
    ASSERT_TRUE(dbf.OpenTable(norms, 7));
    norms.appendRecord({QVariant(), 1, 10});
    norms.appendRecord({QVariant(), 2, 10});
    norms.append();
    norms.setValue(QStringLiteral("GroepId"), 1);
    norms.setValue(QStringLiteral("Werknummer"), 10);
    EXPECT_THROW(norms.post(), EngineError);
    norms.cancel();

    Table settings;
    ASSERT_TRUE(dbf.OpenTable(settings, 1));
    settings.appendRecord({QStringLiteral("0")});
    settings.append();
    settings.setValue(QStringLiteral("Admin"), QStringLiteral("0"));
    EXPECT_THROW(settings.post(), EngineError);
    settings.cancel();
    EXPECT_TRUE(settings.locate(QStringLiteral("Admin"), {QStringLiteral("0")}));
}

TEST_F(CatalogueTest, NeverReplacesAFileThatIsNotOurTable)
{
    {  // another program's SQLite database
        Sqlite::Connection other(QDir(m_dir.path()).filePath("0Btw.db"), Sqlite::Connection::Mode::Create);
        other.exec(QStringLiteral("CREATE TABLE records (BtwId TEXT)"));
    }
    writeFile(QStringLiteral("0Loon.db"), QByteArray("this is not a table\x00\x01\x02", 22));
    writeFile(QStringLiteral("0Eenh.db"), QByteArray());
    {  // one of our tables, but with fields missing
        Table old;
        old.setDatabaseName(m_dir.path());
        old.setTableName(QStringLiteral("0Artik.db"));
        old.createTable({{QStringLiteral("AutoId"), FieldType::AutoInc}, {QStringLiteral("Artikelnr"), FieldType::Alpha, 25}});
    }
    const QStringList names = {"0Btw.db", "0Loon.db", "0Eenh.db", "0Artik.db"};
    QList<QByteArray> before;
    for (const QString &name : names)
        before << fileBytes(name);

    TDm_DBFuncties dbf = module();
    const struct { int identifier; const char *description; } cases[] = {
        {3, "BTW-codes & percentages"}, {2, "Uurlonen"}, {4, "Standaardeenheden"}, {12, "Materialenbestand"},
    };
    for (const auto &c : cases) {
        m_messages.clear();
        Table table;
        EXPECT_FALSE(dbf.OpenTable(table, c.identifier)) << c.identifier;
        EXPECT_FALSE(table.isOpen());
        EXPECT_EQ(m_messages.lastText(), convertWarning + QString::fromUtf8(c.description));
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(fileBytes(names[i]), before[i]) << names[i].toStdString();
}

TEST_F(CatalogueTest, ExclusiveOpenIsRefusedWhileTheTableIsInUse)
{
    TDm_DBFuncties dbf = module();
    Table shared, exclusive;
    ASSERT_TRUE(dbf.OpenTable(shared, 14));
    EXPECT_FALSE(dbf.OpenTable(exclusive, 14, true));
    EXPECT_EQ(m_messages.lastText(), convertWarning + "Klantenbestand ");
    shared.close();
    EXPECT_TRUE(dbf.OpenTable(exclusive, 14, true));
    EXPECT_TRUE(exclusive.exclusive());
}

TEST_F(CatalogueTest, KeyHelpersRestructureThroughTheModule)
{
    TDm_DBFuncties dbf = module();
    Table lines;
    ASSERT_TRUE(dbf.OpenTable(lines, 319, true));
    EXPECT_EQ(dbf.GetAutoIncVeld(lines), "WerkId");
    lines.appendRecord({QVariant(), 1, 2});
    dbf.SetKeyAutoIncrement(lines, QStringLiteral("WerkId"), false);
    EXPECT_EQ(dbf.GetAutoIncVeld(lines), QString());
    dbf.SetKeyAutoIncrement(lines, QStringLiteral("Bestaat niet"), true);  // nothing happens
    dbf.SetKeyAutoIncrement(lines, QStringLiteral("WerkId"), true);
    EXPECT_EQ(dbf.GetAutoIncVeld(lines), "WerkId");
    EXPECT_EQ(lines.recordCount(), 1);
}
