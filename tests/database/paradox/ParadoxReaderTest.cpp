#include "ParadoxTestWriter.h"

#include "database/paradox/ParadoxError.h"
#include "database/paradox/ParadoxTable.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString fixtures = QStringLiteral(WENDOLIN_FIXTURES "/paradox/");

QList<QVariantList> records(const QString &path)
{
    const ParadoxTable table(path);
    QList<QVariantList> result;
    table.forEachRecord([&](const QVariantList &values) { result << values; });
    return result;
}

// The memo texts of the real files, checked by hand against the bytes of their ".MB" files:
// a leader-only memo, values in sub-allocated blocks and one of 56,864 bytes in a block of its own.
TEST(ParadoxReader, memoTextsOfTheRealFiles)
{
    const QList<QVariantList> memo = records(fixtures + QStringLiteral("memo.db"));
    ASSERT_EQ(memo.size(), 2);
    EXPECT_EQ(memo[0][1].toString(), QString(QStringLiteral("01234567890").repeated(10) + QLatin1Char('\n')).repeated(5));
    EXPECT_EQ(memo[1][1].toString(), QStringLiteral("01234567890\n"));

    const QList<QVariantList> customers = records(fixtures + QStringLiteral("CUSTOMER.DB"));
    ASSERT_EQ(customers.size(), 20);
    EXPECT_EQ(customers[0][8].toString(), QStringLiteral("Small comment (less 100 symbols)"));
    EXPECT_TRUE(customers[1][8].toString().startsWith(QStringLiteral("\tThe length of the leader may be zero for type B fields.")));
    EXPECT_EQ(customers[1][8].toString().size(), 518);
    EXPECT_TRUE(customers[2][8].toString().startsWith(QStringLiteral("mvn versions:set -DgenerateBackupPoms=false")));
    const QString longest = customers[3][8].toString();
    EXPECT_EQ(longest.size(), 56864);
    EXPECT_TRUE(longest.startsWith(QStringLiteral(" The PARADOX File Structure")));
    EXPECT_TRUE(longest.endsWith(QStringLiteral("Stream.Done;\r\nEnd.\r\n")));
    EXPECT_TRUE(customers[5][8].isNull());
    EXPECT_EQ(customers[0][9].toDate(), QDate(1996, 2, 2));

    // A formatted memo keeps its binary layout; the text is inside it.
    const QList<QVariantList> formatted = records(fixtures + QStringLiteral("fmemo.db"));
    ASSERT_EQ(formatted.size(), 2);
    EXPECT_EQ(formatted[1][1].typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(formatted[1][1].toByteArray().contains("01234567890012345678900123456789"));
}

TEST(ParadoxReader, valuesOfTheOtherFieldTypes)
{
    const QList<QVariantList> bcd = records(fixtures + QStringLiteral("bcd.db"));
    ASSERT_EQ(bcd.size(), 3);
    EXPECT_DOUBLE_EQ(bcd[0][0].toDouble(), 1.23);
    EXPECT_DOUBLE_EQ(bcd[1][0].toDouble(), -1.23);
    EXPECT_DOUBLE_EQ(bcd[0][2].toDouble(), 0.123);  // 32 decimals, of which pxlib reads garbage
    EXPECT_DOUBLE_EQ(bcd[1][2].toDouble(), -0.123);
    EXPECT_TRUE(bcd[2][1].isNull());

    const QList<QVariantList> stamps = records(fixtures + QStringLiteral("timestamp.db"));
    EXPECT_TRUE(stamps[0][0].isNull());
    EXPECT_EQ(stamps[1][0].toDateTime(), QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1), Qt::UTC));

    const ParadoxTable customers(fixtures + QStringLiteral("CUSTOMER.DB"));
    EXPECT_EQ(customers.version(), 70);
    EXPECT_EQ(customers.autoIncValue(), 44);
    EXPECT_EQ(customers.codePage().number(), 1252);
    EXPECT_EQ(ParadoxTable(fixtures + QStringLiteral("date4.db")).version(), 40);
}

TEST(ParadoxReader, textFromTheTablesCodePage)
{
    QTemporaryDir dir;
    const QString accents = QStringLiteral("Café € Ørsted – “ja”");
    ParadoxTestWriter ansi({{QStringLiteral("Naam"), ParadoxFieldType::Alpha, 40}});
    ansi.keyFields = 0;
    ansi.addRecord({accents});
    ansi.write(dir.filePath(QStringLiteral("ansi.db")));
    EXPECT_EQ(records(dir.filePath(QStringLiteral("ansi.db")))[0][0].toString(), accents);

    // A DOS table: "é" is 0x82 in code page 850 and 437.
    ParadoxTestWriter dos({{QStringLiteral("Naam"), ParadoxFieldType::Alpha, 10}});
    dos.keyFields = 0;
    dos.codePage = 850;
    dos.languageDriver = QStringLiteral("intl850");
    dos.addRecord({QStringLiteral("x")});
    dos.build();
    dos.dbBytes()[0x800 + 6] = char(0x82);
    dos.save(dir.filePath(QStringLiteral("dos.db")));
    EXPECT_EQ(records(dir.filePath(QStringLiteral("dos.db")))[0][0].toString(), QStringLiteral("é"));
    EXPECT_FALSE(ParadoxTable::isParadoxFile(fixtures + QStringLiteral("README.md")));
    EXPECT_FALSE(ParadoxTable::isParadoxFile(fixtures + QStringLiteral("memo.px")));
    EXPECT_TRUE(ParadoxTable::isParadoxFile(fixtures + QStringLiteral("memo.db")));
}

// A table of three blocks (2 KB, 70-byte records) with memos in both kinds of ".MB" blocks.
ParadoxTestWriter memoTable()
{
    ParadoxTestWriter writer({{QStringLiteral("Id"), ParadoxFieldType::AutoInc, 0},
                              {QStringLiteral("Naam"), ParadoxFieldType::Alpha, 50},
                              {QStringLiteral("Tekst"), ParadoxFieldType::Memo, 6}});
    for (int i = 1; i <= 70; ++i)
        writer.addRecord({i, QStringLiteral("Artikel %1").arg(i), QStringLiteral("Tekst %1 ").arg(i).repeated(i % 7 == 0 ? 400 : 3)});
    writer.autoInc = 70;
    writer.build();
    return writer;
}

struct Damage {
    const char *name;
    std::function<void(ParadoxTestWriter &, QTemporaryDir &)> apply;
    const char *reason;  // part of the message
};

void put32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

class DamagedFiles : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFiles, areRefusedWithAMessageNamingTheTable)
{
    QTemporaryDir dir;
    ParadoxTestWriter writer = memoTable();
    GetParam().apply(writer, dir);
    const QString path = dir.filePath(QStringLiteral("0Artik.db"));
    if (!QFile::exists(path))
        writer.save(path);
    try {
        const ParadoxTable table(path);
        table.forEachRecord([](const QVariantList &) {});
        FAIL() << "read without complaint";
    } catch (const ParadoxError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("0Artik.db"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QLatin1String(GetParam().reason))) << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paradox, DamagedFiles,
    ::testing::Values(
        Damage{"cutInTheHeader", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes().truncate(40); }, "te kort"},
        Damage{"cutInTheData", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes().truncate(0x800 + 3000); }, "buiten het bestand"},
        Damage{"recordCountLies", [](ParadoxTestWriter &w, QTemporaryDir &) { put32(w.dbBytes(), 0x06, 999); }, "999 records"},
        Damage{"blockSizeLies", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes()[0x05] = 4; }, "blok"},
        Damage{"chainWithALoop", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes()[0x800 + 2 * 2048] = 1; }, "lus"},
        Damage{"damagedBlock", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes()[0x800 + 4] = char(0x7F); }, "beschadigd"},
        Damage{"encrypted", [](ParadoxTestWriter &w, QTemporaryDir &) { put32(w.dbBytes(), 0x5C, 0x12345678); }, "wachtwoord"},
        Damage{"unknownFieldType", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes()[0x78 + 2] = 0x07; }, "onbekend veldtype"},
        Damage{"fieldSizesDoNotAddUp", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes()[0x78 + 3] = 49; }, "recordlengte"},
        Damage{"indexFile", [](ParadoxTestWriter &w, QTemporaryDir &) { w.dbBytes()[0x04] = 1; }, "indexbestand"},
        Damage{"memoFileMissing", [](ParadoxTestWriter &w, QTemporaryDir &) { w.mbBytes().clear(); }, "ontbreekt"},
        Damage{"memoFileShort", [](ParadoxTestWriter &w, QTemporaryDir &) { w.mbBytes().truncate(4096 + 100); }, "korter"},
        Damage{"memoSlotDeleted", [](ParadoxTestWriter &w, QTemporaryDir &) { w.mbBytes()[4096 + 12 + 5 * 63 + 4] = 0; }, "beschadigd"},
        Damage{"memoPointerIntoNowhere",
               [](ParadoxTestWriter &w, QTemporaryDir &) {
                   // the first record's memo reference (after Id 4, Naam 50 and the 6-byte leader)
                   put32(w.dbBytes(), 0x800 + 6 + 60, 0x7FFFFF00u | 0xFF);
               },
               "korter"}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

// With a place for damaged records, a damaged memo costs only its own record.
TEST(ParadoxReader, damagedMemoGoesToItsOwnVisitor)
{
    QTemporaryDir dir;
    ParadoxTestWriter writer = memoTable();
    writer.mbBytes()[4096 + 12 + 5 * 63 + 4] = 0;
    writer.save(dir.filePath(QStringLiteral("0Artik.db")));
    const ParadoxTable table(dir.filePath(QStringLiteral("0Artik.db")));
    int read = 0;
    QList<QVariantList> damaged;
    table.forEachRecord([&](const QVariantList &) { ++read; },
                        [&](const QVariantList &values, const QString &reason) {
                            damaged << values;
                            EXPECT_TRUE(reason.contains(QStringLiteral("beschadigd")));
                        });
    EXPECT_EQ(read, 69);
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_EQ(damaged[0][1].toString(), QStringLiteral("Artikel 1"));
    EXPECT_TRUE(damaged[0][2].isNull());
}

// Random damage anywhere in table and memo file: the reader either reads or refuses, and ends.
TEST(ParadoxReader, randomDamageIsReadOrRefusedNeverHangs)
{
    QTemporaryDir dir;
    const ParadoxTestWriter pristine = memoTable();
    QRandomGenerator random(20261213);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        ParadoxTestWriter writer = pristine;
        QByteArray &target = round % 3 == 0 ? writer.mbBytes() : writer.dbBytes();
        const int limit = round % 2 ? 0x900 : int(target.size());
        for (int n = 0; n < 1 + round % 8; ++n)
            target[random.bounded(limit)] = char(random.bounded(256));
        const QString path = dir.filePath(QStringLiteral("t%1.db").arg(round));
        writer.save(path);
        try {
            const ParadoxTable table(path);
            qint64 seen = 0;
            table.forEachRecord([&](const QVariantList &) { ++seen; });
            EXPECT_EQ(seen, table.recordCount());
        } catch (const ParadoxError &) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

} // namespace
