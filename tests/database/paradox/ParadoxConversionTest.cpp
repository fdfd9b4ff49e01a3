#include "ParadoxTestWriter.h"

#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableFile.h"
#include "database/TableId.h"
#include "database/maintenance/ZipReader.h"
#include "database/maintenance/ParadoxInstallation.h"
#include "database/paradox/ParadoxTable.h"
#include "support/CliRun.h"
#include "support/ScriptedPresenter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString fixtures = QStringLiteral(WENDOLIN_FIXTURES "/paradox/");

ParadoxFieldType paradoxType(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Alpha: return ParadoxFieldType::Alpha;
    case FieldType::Integer: return ParadoxFieldType::Long;
    case FieldType::ShortInteger: return ParadoxFieldType::Short;
    case FieldType::Number: return ParadoxFieldType::Number;
    case FieldType::Money: return ParadoxFieldType::Currency;
    case FieldType::Logical: return ParadoxFieldType::Logical;
    case FieldType::Date: return ParadoxFieldType::Date;
    case FieldType::Memo: return ParadoxFieldType::Memo;
    case FieldType::AutoInc: return ParadoxFieldType::AutoInc;
    }
    return ParadoxFieldType::Alpha;
}

// Every record of one of our table files, in stored order, as text for comparing: a blank and an
// empty text are the same (Paradox knows no difference), numbers as numbers.
QStringList rows(const QString &path)
{
    Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
    const FieldDefs fields = TableFile::fields(connection);
    Sqlite::Statement select = connection.prepare(QStringLiteral("SELECT * FROM records ORDER BY rowid"));
    QStringList result;
    while (select.step()) {
        QStringList values;
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant value = select.value(i);
            if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                values << QStringLiteral("-");
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
                values << QString::number(value.toDouble(), 'g', 15);
            else
                values << value.toString();
        }
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

// Writes the tables of administration 0 of one of our data directories as the Paradox tables of
// administration admin of an older installation: same file names (some in capitals, as old installations often have them), same
// fields and values, a primary index file beside each keyed table.
void writeParadoxInstallation(const QString &ours, const QString &target, QChar admin = QLatin1Char('0'))
{
    for (int k = 1; k <= tableCount; ++k) {
        const QString fileName = k == TableId::Settings ? QStringLiteral("System.db") : QString(admin) + tableSchema(k).fileName;
        const QString source = QDir(ours).filePath(k == TableId::Settings ? fileName : QLatin1Char('0') + tableSchema(k).fileName);
        if (!QFile::exists(source))
            continue;
        Sqlite::Connection connection(source, Sqlite::Connection::Mode::ReadWrite);
        const FieldDefs fields = TableFile::fields(connection);
        QList<ParadoxTestWriter::Field> paradoxFields;
        for (const FieldDef &field : fields)
            paradoxFields << ParadoxTestWriter::Field{field.name, paradoxType(field), field.type == FieldType::Memo ? std::max(field.size, 1) : field.size};
        ParadoxTestWriter writer(paradoxFields);
        writer.autoInc = qint32(TableFile::autoIncHighWater(connection));
        writer.blockKb = k % 2 ? 2 : 4;
        Sqlite::Statement select = connection.prepare(QStringLiteral("SELECT * FROM records ORDER BY rowid"));
        while (select.step()) {
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i) {
                QVariant value = select.value(i);
                if (!value.isNull() && fields[i].type == FieldType::Date)
                    value = QDate::fromString(value.toString(), Qt::ISODate);
                else if (!value.isNull() && fields[i].type == FieldType::Logical)
                    value = value.toLongLong() != 0;
                else if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                    value = QVariant();
                values << value;
            }
            writer.addRecord(values);
        }
        const QString name = k % 3 == 0 ? fileName.toUpper() : fileName;
        writer.write(QDir(target).filePath(name));
        QFile px(QDir(target).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".PX")));
        px.open(QIODevice::WriteOnly);
        px.write(QByteArray(2048, '\1'));
    }
}

QByteArray hashOfFiles(const QString &directory)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &name : QDir(directory).entryList(QDir::Files, QDir::Name)) {
        QFile file(QDir(directory).filePath(name));
        file.open(QIODevice::ReadOnly);
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result();
}

void copyDirectory(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// The demo administration, and the same data as the Paradox tables of an older installation.
class OldInstallation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_ours = new QTemporaryDir;
        s_paradox = new QTemporaryDir;
        const CliRun demo = runCli({"--data", s_ours->path(), "demo"});
        ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
        writeParadoxInstallation(s_ours->path(), s_paradox->path());
        {
            Sqlite::Connection projects(QDir(s_ours->path()).filePath(QStringLiteral("0Projct.db")), Sqlite::Connection::Mode::ReadWrite);
            Sqlite::Statement first = projects.prepare(QStringLiteral("SELECT Projectnummer FROM records ORDER BY rowid"));
            ASSERT_TRUE(first.step());
            s_project = first.text(0);
        }
        for (int k = 1; k <= tableCount; ++k) {
            const QString fileName = k == TableId::Settings ? QStringLiteral("System.db") : QLatin1Char('0') + tableSchema(k).fileName;
            s_rows[k] = rows(QDir(s_ours->path()).filePath(fileName));
        }
        s_totals = runCli({"--data", s_ours->path(), "project-totals", s_project}).out;
    }
    static void TearDownTestSuite()
    {
        delete s_ours;
        delete s_paradox;
    }

    // The converted administration holds what went in: every record of every table, a clean
    // verification and the same project totals.
    static void expectSameAdministration(const QString &directory)
    {
        const CliRun verify = runCli({"--data", directory, "verify"});
        EXPECT_EQ(verify.code, 0) << verify.out.toStdString() << verify.err.toStdString();
        for (int k = 1; k <= tableCount; ++k) {
            const QString fileName = k == TableId::Settings ? QStringLiteral("System.db") : QLatin1Char('0') + tableSchema(k).fileName;
            EXPECT_EQ(rows(QDir(directory).filePath(fileName)), s_rows[k]) << fileName.toStdString();
        }
        EXPECT_EQ(runCli({"--data", directory, "project-totals", s_project}).out, s_totals);
    }

    static inline QTemporaryDir *s_ours = nullptr;
    static inline QTemporaryDir *s_paradox = nullptr;
    static inline QString s_project;
    static inline QMap<int, QStringList> s_rows;
    static inline QString s_totals;
};

TEST_F(OldInstallation, demoDataReachesEveryTable)
{
    int filled = 0;
    for (const QStringList &table : s_rows)
        filled += table.isEmpty() ? 0 : 1;
    EXPECT_GE(filled, 10);
    EXPECT_FALSE(s_totals.isEmpty());
}

TEST_F(OldInstallation, importParadoxTakesTheWholeInstallationOver)
{
    QTemporaryDir data;
    const CliRun run = runCli({"--data", data.path(), "import-paradox", s_paradox->path()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("Uitgevoerd")), tableCount) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("records gelezen")));
    expectSameAdministration(data.path());

    // A second import finds the administration there and changes nothing.
    const QByteArray before = hashOfFiles(data.path());
    const CliRun again = runCli({"--data", data.path(), "import-paradox", s_paradox->path()});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("0Artik.db"))) << again.err.toStdString();
    EXPECT_EQ(hashOfFiles(data.path()), before);
}

TEST_F(OldInstallation, convertReplacesTheParadoxTablesInPlace)
{
    QTemporaryDir data;
    copyDirectory(s_paradox->path(), data.path());
    const CliRun run = runCli({"--data", data.path(), "convert"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out.count(QStringLiteral("Uitgevoerd")), tableCount);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Paradox-tabel")));
    expectSameAdministration(data.path());

    // The safety backup holds the originals; the data directory no longer does.
    const QStringList zips = QDir(data.path()).entryList({QStringLiteral("*.zip")});
    ASSERT_EQ(zips.size(), 1);
    ZipReader zip(QDir(data.path()).filePath(zips[0]));
    QStringList entries;
    for (int i = 0; i < zip.entryCount(); ++i)
        entries << zip.entryName(i);
    for (const QString &original : QDir(s_paradox->path()).entryList(QDir::Files))
        EXPECT_TRUE(entries.contains(original)) << original.toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("0ARTIK.PX")));
    EXPECT_TRUE(QDir(data.path()).entryList({QStringLiteral("*.PX"), QStringLiteral("*.MB")}).isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("0Artik.db"))));
}

TEST_F(OldInstallation, aDamagedTableIsRefusedAndLeftAsItWas)
{
    QTemporaryDir data;
    copyDirectory(s_paradox->path(), data.path());
    const QString damaged = QDir(data.path()).filePath(QStringLiteral("0Norm.db"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(0x06);
    file.write(QByteArray("\x40\x42\x0F\x00", 4));  // the header claims a million records
    file.close();
    const QByteArray before = hashOfFiles(data.path());

    // Importing refuses the whole installation and names the table.
    QTemporaryDir target;
    const CliRun import = runCli({"--data", target.path(), "import-paradox", data.path()});
    EXPECT_EQ(import.code, 1);
    EXPECT_TRUE(import.err.contains(QStringLiteral("0Norm.db"))) << import.err.toStdString();
    EXPECT_TRUE(import.err.contains(QStringLiteral("1000000 records")));
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(hashOfFiles(data.path()), before);

    // Converting takes the other tables and leaves the damaged one untouched.
    QFile original(damaged);
    original.open(QIODevice::ReadOnly);
    const QByteArray bytes = original.readAll();
    original.close();
    const CliRun run = runCli({"--data", data.path(), "convert"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.count(QStringLiteral("Uitgevoerd")), tableCount - 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("De Paradox-tabel 0Norm.db kan niet gelezen worden"))) << run.out.toStdString();
    original.open(QIODevice::ReadOnly);
    EXPECT_EQ(original.readAll(), bytes);
}

TEST(ParadoxConversion, aTableOfAnotherProgramUnderACatalogueNameIsRefused)
{
    QTemporaryDir data;
    QFile::copy(fixtures + QStringLiteral("CUSTOMER.DB"), QDir(data.path()).filePath(QStringLiteral("0Adres.db")));
    QFile::copy(fixtures + QStringLiteral("CUSTOMER.MB"), QDir(data.path()).filePath(QStringLiteral("0Adres.mb")));
    const CliRun run = runCli({"--data", data.path(), "convert", "14"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("0Adres.db"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("AdresId"))) << run.out.toStdString();
    QFile converted(QDir(data.path()).filePath(QStringLiteral("0Adres.db")));
    converted.open(QIODevice::ReadOnly);
    QFile original(fixtures + QStringLiteral("CUSTOMER.DB"));
    original.open(QIODevice::ReadOnly);
    EXPECT_EQ(converted.readAll(), original.readAll());
}

// An older structure: fields missing on both sides, a conversion rule, a high-water mark above
// the highest key, a duplicate key and a value that does not fit.
TEST(ParadoxConversion, olderStructureKeysAndRecordsSetAside)
{
    QTemporaryDir data;
    ParadoxTestWriter articles({{QStringLiteral("AutoId"), ParadoxFieldType::AutoInc, 0},
                                {QStringLiteral("Omschrijving"), ParadoxFieldType::Alpha, 50},
                                {QStringLiteral("Min Voorraad"), ParadoxFieldType::Number, 0},
                                {QStringLiteral("Oude Code"), ParadoxFieldType::Alpha, 10},
                                {QStringLiteral("OmschrijvingLang"), ParadoxFieldType::Memo, 1}});
    articles.autoInc = 500;
    articles.addRecord({7, QStringLiteral("Tegel 30x30 antraciet"), 12.5, QStringLiteral("T1"), QStringLiteral("Lang verhaal. ").repeated(300)});
    articles.addRecord({9, QStringLiteral("Grind"), QVariant(), QStringLiteral("G"), QStringLiteral("kort")});
    articles.addRecord({9, QStringLiteral("Grind dubbel"), 1.0, QStringLiteral("G2"), QVariant()});
    articles.write(QDir(data.path()).filePath(QStringLiteral("0Artik.db")));

    ParadoxTestWriter locations({{QStringLiteral("LocatieId"), ParadoxFieldType::AutoInc, 0},
                                 {QStringLiteral("LocatieNummer"), ParadoxFieldType::Alpha, 10}});
    locations.addRecord({1, QStringLiteral("12")});
    locations.addRecord({2, QStringLiteral("twaalf")});
    locations.write(QDir(data.path()).filePath(QStringLiteral("0Locat.db")));

    const CliRun run = runCli({"--data", data.path(), "convert", "12", "5"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("3 records gelezen, 2 geschreven"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("1 met een dubbele sleutel")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Oude Code")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("MinVoorraad")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("1 onleesbaar of met waarden die niet passen"))) << run.out.toStdString();

    EXPECT_EQ(rows(QDir(data.path()).filePath(QStringLiteral("0Artik_KeyViol.db"))).size(), 1);
    EXPECT_EQ(rows(QDir(data.path()).filePath(QStringLiteral("0Locat_Problem.db"))).size(), 1);

    TDm_DBFuncties::Startup startup;
    startup.dataDirectory = data.path();
    TDm_DBFuncties dbf(startup);
    dbf.BuildCatalogue();
    Table table;
    ASSERT_TRUE(dbf.OpenTable(table, 12));
    ASSERT_TRUE(table.locate(QStringLiteral("AutoId"), {7}));
    EXPECT_DOUBLE_EQ(table.value(QStringLiteral("MinVoorraad")).toDouble(), 12.5);
    EXPECT_EQ(table.value(QStringLiteral("OmschrijvingLang")).toString(), QStringLiteral("Lang verhaal. ").repeated(300));
    EXPECT_EQ(table.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Tegel 30x30 antraciet"));
    table.append();
    table.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Nieuw"));
    table.post();
    EXPECT_EQ(table.value(QStringLiteral("AutoId")).toInt(), 501);
}

// A damaged memo reference costs its record, not the table.
TEST(ParadoxConversion, aDamagedMemoSetsItsRecordAside)
{
    QTemporaryDir data;
    ParadoxTestWriter articles({{QStringLiteral("AutoId"), ParadoxFieldType::AutoInc, 0},
                                {QStringLiteral("Omschrijving"), ParadoxFieldType::Alpha, 50},
                                {QStringLiteral("OmschrijvingLang"), ParadoxFieldType::Memo, 1},
                                {QStringLiteral("MinVoorraad"), ParadoxFieldType::Number, 0}});
    for (int i = 1; i <= 3; ++i)
        articles.addRecord({i, QStringLiteral("Artikel %1").arg(i), QStringLiteral("Beschrijving %1").arg(i).repeated(5), 1.0});
    articles.build();
    articles.mbBytes()[4096 + 12 + 5 * 62 + 4] = 0;  // the second memo's slot reads as deleted
    articles.save(QDir(data.path()).filePath(QStringLiteral("0Artik.db")));

    const CliRun run = runCli({"--data", data.path(), "convert", "12"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("3 records gelezen, 2 geschreven"))) << run.out.toStdString();
    const QStringList aside = rows(QDir(data.path()).filePath(QStringLiteral("0Artik_Problem.db")));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith(QStringLiteral("2|"))) << aside[0].toStdString();
    EXPECT_TRUE(aside[0].contains(QStringLiteral("|Artikel 2|-|"))) << aside[0].toStdString();  // the memo blank
    EXPECT_EQ(rows(QDir(data.path()).filePath(QStringLiteral("0Artik.db"))).size(), 2);
}

TEST(ParadoxConversion, importOfAnotherAdministrationAddsItsSettings)
{
    QTemporaryDir ours;
    ASSERT_EQ(runCli({"--data", ours.path(), "demo"}).code, 0);
    QTemporaryDir paradox;
    writeParadoxInstallation(ours.path(), paradox.path(), QLatin1Char('B'));
    // The old settings table holds the record of administration B as well as the one of 0.
    ParadoxTestWriter settings({{QStringLiteral("Admin"), ParadoxFieldType::Alpha, 1},
                                {QStringLiteral("Bedrijf"), ParadoxFieldType::Alpha, 40}});
    settings.addRecord({QStringLiteral("0"), QStringLiteral("Hoofdkantoor")});
    settings.addRecord({QStringLiteral("B"), QStringLiteral("Vestiging Breda")});
    QFile::remove(QDir(paradox.path()).filePath(QStringLiteral("SYSTEM.DB")));
    settings.write(QDir(paradox.path()).filePath(QStringLiteral("System.db")));

    const CliRun run = runCli({"--data", ours.path(), "import-paradox", paradox.path(), "--admin", "B"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(ours.path()).filePath(QStringLiteral("BArtik.db"))));
    EXPECT_EQ(rows(QDir(ours.path()).filePath(QStringLiteral("BArtik.db"))), rows(QDir(ours.path()).filePath(QStringLiteral("0Artik.db"))));
    const QStringList system = rows(QDir(ours.path()).filePath(QStringLiteral("System.db")));
    ASSERT_EQ(system.size(), 2);
    EXPECT_TRUE(system[1].startsWith(QStringLiteral("B|")));
    EXPECT_TRUE(system[1].contains(QStringLiteral("Vestiging Breda")));
}

TEST(ParadoxConversion, paradoxCsvWritesAnyTable)
{
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("klanten.csv"));
    const CliRun run = runCli({"paradox-csv", fixtures + QStringLiteral("CUSTOMER.DB"), csv});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("20 records")));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines[0].trimmed(), QByteArray("\"CustNo\",\"FirstName\",\"LastName\",\"EMail\",\"Street\",\"City\",\"State/Prov\","
                                             "\"Zip/Postal Code\",\"Comments\",\"DateEntered\""));
    EXPECT_EQ(lines[1].trimmed(), QByteArray("\"1\",\"Luke\",\"Justice\",\"luke@fun.com\",\"4-976 Sugarloaf Hwy\",\"Santa Cruz\",\"CA\","
                                             "\"94766\",\"Small comment (less 100 symbols)\",\"02/02/1996\""));
    EXPECT_EQ(lines.size(), 22);  // header, 20 records, the empty rest after the last line break

    const CliRun money = runCli({"paradox-csv", fixtures + QStringLiteral("bcd.db"), csv});
    ASSERT_EQ(money.code, 0);
    file.close();
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(file.readAll().contains("\"-1,23\",\"-1\",\"-0,123\""));

    const CliRun refused = runCli({"paradox-csv", fixtures + QStringLiteral("memo.px"), csv});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("memo.px"))) << refused.err.toStdString();
}

} // namespace

namespace {

// Starting on a directory of an older installation asks once, then converts every table.
TEST_F(OldInstallation, startOnAnOldInstallationOffersTheConversionOnce)
{
    QTemporaryDir data;
    copyDirectory(s_paradox->path(), data.path());
    TDm_DBFuncties::Startup startup;
    startup.dataDirectory = data.path();

    {
        ScriptedPresenter presenter;
        presenter.answer(Dlg::Answer::No);
        TDm_DBFuncties dbf(startup);
        EXPECT_EQ(ParadoxInstallation::offerConversion(dbf), 0);
        ASSERT_EQ(presenter.messages().size(), 2);
        EXPECT_EQ(presenter.messages()[0].text, ParadoxInstallation::startupQuestion(dbf.dataDirectory(), tableCount));
        EXPECT_TRUE(ParadoxTable::isParadoxFile(QDir(data.path()).filePath(QStringLiteral("0Norm.db"))));  // left as it was
    }

    ScriptedPresenter presenter;
    presenter.answer(Dlg::Answer::Yes);
    TDm_DBFuncties dbf(startup);
    EXPECT_EQ(ParadoxInstallation::offerConversion(dbf), tableCount);
    ASSERT_EQ(presenter.messages().size(), 2);
    EXPECT_EQ(presenter.messages()[1].kind, Dlg::Kind::Information);
    EXPECT_TRUE(presenter.messages()[1].text.startsWith(QStringLiteral("28 van de 28 tabellen zijn geconverteerd")));
    expectSameAdministration(data.path());

    presenter.clear();
    EXPECT_EQ(ParadoxInstallation::offerConversion(dbf), 0);  // nothing old left: no question
    EXPECT_TRUE(presenter.messages().isEmpty());
}

} // namespace
