/*
 * Runs the command-line program's import-pricat command against temporary data and profile
 * folders, and checks its printed counts, its exit codes and the articles it stores. SetUp points
 * ALLUSERSPROFILE at a temporary folder, so the cross table file lands there, and TearDown puts
 * the earlier value back. Each test calls runCli with --data pointing at its own data folder.
 */
#include "support/CliRun.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cross table file lives in the all-users folder; each test gets its own.
class PricatCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(m_profile.isValid());
        // Kept so TearDown can restore the environment for later tests in the same process.
        m_previousProfile = qgetenv("ALLUSERSPROFILE");
        qputenv("ALLUSERSPROFILE", m_profile.path().toUtf8());
    }
    void TearDown() override { qputenv("ALLUSERSPROFILE", m_previousProfile); }

    static QString fixture(const QString &name)
    {
        return QDir(QStringLiteral(WENDOLIN_FIXTURES)).filePath(QStringLiteral("pricat/") + name);
    }

    QTemporaryDir m_data;
    QTemporaryDir m_profile;
    QByteArray m_previousProfile;
};

TEST_F(PricatCliTest, ImportsACatalogueAndPrintsTheCounts)
{
    const CliRun run = runCli({"--data", m_data.path(), "import-pricat", fixture(QStringLiteral("insbou_plants.xml")), "--yes"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The fixture has four lines and one of them lacks a description, so three articles are added.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Leverancier: 8712345000004vervangen aub (GLN 8712345000004)"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Regels: 4")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Bijgewerkt: 0\nToegevoegd: 3\nNaar Vervallen: 0"))) << run.out.toStdString();
    // The cross table file is written into the redirected all-users folder, not into the data
    // folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(m_profile.path()).filePath(QStringLiteral("wendolin.pri"))));

    // Opens the data folder the command wrote to as a separate reader, to check the articles as
    // stored on disk.
    TDm_DBFuncties::Startup startup;
    startup.arguments = {QStringLiteral("0")};
    startup.dataDirectory = m_data.path();
    TDm_DBFuncties dbf(startup);
    dbf.BuildCatalogue();
    Table articles;
    dbf.SetTable(articles, 12);
    articles.open();
    EXPECT_EQ(articles.recordCount(), 3);
    EXPECT_DOUBLE_EQ(articles.lookup(QStringLiteral("Artikelnr"), {QStringLiteral("BUX-30")}, QStringLiteral("Verkoop")).toDouble(), 1.25);

    // Importing the same file again finds all three articles and updates them; --lowercase does
    // not change which articles match.
    const CliRun again = runCli({"--data", m_data.path(), "import-pricat", fixture(QStringLiteral("insbou_plants.xml")),
                                 "--yes", "--lowercase"});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Bijgewerkt: 3\nToegevoegd: 0"))) << again.out.toStdString();
}

TEST_F(PricatCliTest, RefusesAWrongFileAndMissingArguments)
{
    // Without a file argument the command exits with 2. A file that is not a catalogue exits with
    // 1 and prints the message on stderr.
    const CliRun missing = runCli({"--data", m_data.path(), "import-pricat"});
    EXPECT_EQ(missing.code, 2);
    const QString wrong = QDir(m_data.path()).filePath(QStringLiteral("wrong.xml"));
    QFile file(wrong);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("geen prijslijst");
    file.close();
    const CliRun run = runCli({"--data", m_data.path(), "import-pricat", wrong, "--yes"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Dit is waarschijnlijk een onjuist PRICAT bestand!"))) << run.err.toStdString();
}

} // namespace
