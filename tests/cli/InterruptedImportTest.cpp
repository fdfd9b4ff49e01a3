#include "support/ChildRun.h"
#include "support/CliRun.h"

#include "database/Sqlite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A price catalogue import killed with SIGKILL at moments spread over its duration.
class InterruptedImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousProfile = qgetenv("ALLUSERSPROFILE");
        qputenv("ALLUSERSPROFILE", m_profile.path().toUtf8());
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PRICAT><MessageHeader><Date>20240101</Date>"
                         "<Supplier><GLN>8712345000004</GLN><Name>Kwekerij</Name></Supplier></MessageHeader>\n";
        for (int i = 1; i <= lines; ++i)
            xml += "<PricatLine><SuppliersTradeItemIdentification>ART-" + QByteArray::number(i)
                   + "</SuppliersTradeItemIdentification><SuppliersDescription><Description>Plant " + QByteArray::number(i)
                   + "</Description></SuppliersDescription><SupplierProductGroupDescription>Heesters"
                     "</SupplierProductGroupDescription><GrossUnitPrice><Price>3,95</Price></GrossUnitPrice>"
                     "<NetUnitPrice><Price>2,10</Price></NetUnitPrice></PricatLine>\n";
        xml += "</PRICAT>\n";
        QFile file(catalogue());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    void TearDown() override { qputenv("ALLUSERSPROFILE", m_previousProfile); }

    QString catalogue() const { return m_files.filePath(QStringLiteral("prijslijst.xml")); }
    QString data(const QString &name) const { return QDir(m_data.path()).filePath(name); }

    qint64 articleCount() const
    {
        Sqlite::Connection connection(data(QStringLiteral("0Artik.db")), Sqlite::Connection::Mode::ReadWrite);
        Sqlite::Statement count = connection.prepare(QStringLiteral("SELECT count(*) FROM records"));
        return count.step() ? count.int64(0) : -1;
    }

    static constexpr int lines = 1000;
    QTemporaryDir m_data;
    QTemporaryDir m_files;
    QTemporaryDir m_profile;
    QByteArray m_previousProfile;
};

} // namespace

TEST_F(InterruptedImportTest, EveryKillLeavesTheArticlesOldOrNewAndTheNextRunCleansUp)
{
    ASSERT_EQ(runCli({"--data", m_data.path(), "create"}).code, 0);
    const QByteArray empty = [this] {
        QFile file(data(QStringLiteral("0Artik.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QStringList import{"--data", m_data.path(), "import-pricat", catalogue(), "--yes"};

    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runInChild([&import] { return runCli(import).code; }), 0);
    const qint64 duration = timer.nsecsElapsed() / 1000;
    ASSERT_EQ(articleCount(), lines);

    constexpr int moments = 6;
    for (int share = 0; share < moments; ++share) {
        SCOPED_TRACE(share);
        {
            QFile file(data(QStringLiteral("0Artik.db")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(empty);
        }
        killChildAfter([&import] { runCli(import); }, useconds_t(duration * share / moments));
        const qint64 count = articleCount();
        EXPECT_TRUE(count == 0 || count == lines) << count;
    }
    // The next run of the program finishes or clears what the killed ones left.
    const CliRun next = runCli(import);
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_EQ(articleCount(), lines);
    const QStringList scratch = QDir(m_data.path()).entryList({"*~wendolin*", "*.zip.*", "*-journal"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(scratch.isEmpty()) << scratch.join(' ').toStdString();
}
