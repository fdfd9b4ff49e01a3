#include "ParadoxTestWriter.h"
#include "PxlibReader.h"

#include "database/paradox/ParadoxTable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString fixtures = QStringLiteral(WENDOLIN_FIXTURES "/paradox/");

QList<QVariantList> records(const ParadoxTable &table)
{
    QList<QVariantList> result;
    table.forEachRecord([&](const QVariantList &values) { result << values; });
    return result;
}

bool same(const QVariant &ours, const QVariant &theirs)
{
    if (ours.isNull() || theirs.isNull())
        return ours.isNull() == theirs.isNull();
    if (ours.typeId() == QMetaType::Double)
        return std::fabs(ours.toDouble() - theirs.toDouble()) < 1e-9;
    return ours == theirs;
}

// Every value our reader gives equals the one pxlib gives, for the fields pxlib reads.
void expectSameAsPxlib(const QString &path, int *compared)
{
    const ParadoxTable table(path);
    PxlibReader pxlib(path);
    ASSERT_TRUE(pxlib.isOpen()) << path.toStdString();
    ASSERT_EQ(table.recordCount(), pxlib.recordCount());
    ASSERT_EQ(table.fields().size(), pxlib.fieldCount());
    for (int i = 0; i < pxlib.fieldCount(); ++i) {
        EXPECT_EQ(table.fields()[i].name, pxlib.fieldName(i));
        EXPECT_EQ(int(table.fields()[i].type), pxlib.fieldType(i));
    }
    const QList<QVariantList> ours = records(table);
    ASSERT_EQ(ours.size(), pxlib.recordCount());
    for (int r = 0; r < ours.size(); ++r) {
        const QList<std::optional<QVariant>> theirs = pxlib.record(r, table.codePage());
        ASSERT_EQ(theirs.size(), ours[r].size());
        for (int i = 0; i < theirs.size(); ++i) {
            if (!theirs[i])
                continue;
            EXPECT_TRUE(same(ours[r][i], *theirs[i]))
                << QFileInfo(path).fileName().toStdString() << " record " << r << " field " << table.fields()[i].name.toStdString()
                << ": ours " << ours[r][i].toString().toStdString() << ", pxlib " << theirs[i]->toString().toStdString();
            ++*compared;
        }
    }
}

class RealFiles : public ::testing::TestWithParam<const char *> {};

TEST_P(RealFiles, readsEveryFieldAsPxlibDoes)
{
    int compared = 0;
    expectSameAsPxlib(fixtures + QLatin1String(GetParam()), &compared);
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Paradox, RealFiles,
                         ::testing::Values("bcd.db", "bytes.db", "date4.db", "date7.db", "logical.db", "long.db", "time.db",
                                           "timestamp.db", "CUSTOMER.DB", "GENERAL.DB", "memo.db", "fmemo.db"));

// Our test writer, given the structure and values our reader finds in a real file, writes a file
// that pxlib reads to the same values and whose memo texts read back unchanged.
TEST_P(RealFiles, testWriterMakesFilesPxlibReadsTheSame)
{
    const ParadoxTable original(fixtures + QLatin1String(GetParam()));
    QList<ParadoxTestWriter::Field> fields;
    for (const ParadoxField &field : original.fields()) {
        const int size = field.type == ParadoxFieldType::Bcd ? field.decimals : field.isBlob() ? field.size - 10 : field.size;
        fields << ParadoxTestWriter::Field{field.name, field.type, size};
    }
    ParadoxTestWriter writer(fields);
    writer.version = original.version();
    writer.keyFields = original.keyFieldCount();
    writer.codePage = original.codePage().number();
    writer.languageDriver = original.languageDriver();
    writer.autoInc = qint32(original.autoIncValue());
    const QList<QVariantList> values = records(original);
    for (const QVariantList &record : values)
        writer.addRecord(record);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    writer.write(copy);

    const ParadoxTable rewritten(copy);
    EXPECT_EQ(rewritten.version(), original.version());
    EXPECT_EQ(rewritten.keyFieldCount(), original.keyFieldCount());
    EXPECT_EQ(rewritten.autoIncValue(), original.autoIncValue());
    EXPECT_EQ(records(rewritten), values);

    PxlibReader theirsOriginal(fixtures + QLatin1String(GetParam()));
    PxlibReader theirsCopy(copy);
    ASSERT_TRUE(theirsCopy.isOpen());
    EXPECT_EQ(theirsCopy.recordSize(), theirsOriginal.recordSize());
    EXPECT_EQ(theirsCopy.version(), theirsOriginal.version());
    for (int r = 0; r < theirsOriginal.recordCount(); ++r) {
        const auto a = theirsOriginal.record(r, original.codePage());
        const auto b = theirsCopy.record(r, original.codePage());
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            if (a[i] && b[i]) {
                EXPECT_TRUE(same(*a[i], *b[i])) << GetParam() << " record " << r << " field " << i;
            }
        }
    }
}

} // namespace
