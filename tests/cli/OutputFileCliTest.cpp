#include "support/ChildRun.h"
#include "support/CliRun.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// An administration with every table created.
class OutputFileCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const CliRun created = runCli({"--data", m_dir.path(), "create"});
        ASSERT_EQ(created.code, 0) << created.err.toStdString();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QByteArray bytes(const QString &file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    void put(const QString &file, const QByteArray &data) const
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }

    // A letter of the given number of paragraphs.
    QString letter(int paragraphs)
    {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
        for (int i = 1; i <= paragraphs; ++i)
            rtf += "Alinea " + QByteArray::number(i) + " van de offerte voor de tuin.\\par ";
        rtf += "}";
        const QString file = m_out.filePath(QStringLiteral("in.rtf"));
        put(file, rtf);
        return file;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_out;
};

} // namespace

TEST_F(OutputFileCliTest, NoCommandWritesOverATableFile)
{
    const QString input = letter(3);
    const struct {
        QStringList arguments;
        QString table;
    } cases[] = {
        {{"print", "addresses", "--pdf", path("0Adres.db")}, "0Adres.db"},
        {{"rtf", input, "--to", "txt", path("0Werkn.db")}, "0Werkn.db"},
        {{"rtf", input, "--to", "pdf", path("0Projct.db")}, "0Projct.db"},
        {{"rtf", input, "--to", "rtf", path("0Adres.db-journal")}, "0Adres.db"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QByteArray before = bytes(path(c.table));
        ASSERT_FALSE(before.isEmpty());
        const CliRun run = runCli(QStringList{"--data", m_dir.path()} + c.arguments);
        EXPECT_NE(run.code, 0);
        EXPECT_TRUE(run.err.contains("tabelbestand")) << run.err.toStdString();
        EXPECT_EQ(bytes(path(c.table)), before);
    }
    EXPECT_FALSE(QFile::exists(path("0Adres.db-journal")));
    // A table of another administration that does not exist yet is no place for a file either.
    const CliRun other = runCli({"--data", m_dir.path(), "rtf", input, "--to", "txt", path("1Artik.db")});
    EXPECT_NE(other.code, 0);
    EXPECT_FALSE(QFile::exists(path("1Artik.db")));
}

TEST_F(OutputFileCliTest, ABackupNameWithoutExtensionGetsZip)
{
    const CliRun run = runCli({"--data", m_dir.path(), "backup", m_out.filePath("kopie"), "12"});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(m_out.filePath("kopie.zip")));
    EXPECT_FALSE(QFile::exists(m_out.filePath("kopie")));

    // "Back up the article table" names no archive: the table stays and the archive lands beside it.
    for (const QString table : {"0Artik.db", "System.db"}) {
        const QByteArray before = bytes(path(table));
        const CliRun named = runCli({"--data", m_dir.path(), "backup", path(table)});
        EXPECT_EQ(named.code, 0) << named.err.toStdString();
        EXPECT_EQ(bytes(path(table)), before);
        EXPECT_TRUE(QFile::exists(path(table + ".zip")));
    }
}

TEST_F(OutputFileCliTest, AWriteCutShortKeepsTheOldFileAndFails)
{
    const QString input = letter(400);
    const QByteArray old = "{\\rtf1 De goede offerte.}";
    for (const char *format : {"txt", "rtf", "pdf"}) {
        SCOPED_TRACE(format);
        const QString target = m_out.filePath(QStringLiteral("Offerte.") + format);
        put(target, old);
        const QStringList arguments{"--data", m_dir.path(), "rtf", input, "--to", format, target};
        const int code = runInChild([&arguments] { return runCli(arguments).code; }, 8 * 1024);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(bytes(target), old);
        EXPECT_TRUE(QDir(m_out.path()).entryList({"*~wendolin*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(OutputFileCliTest, WritingIntoTheSystemsOwnFilesFails)
{
    const CliRun run = runCli({"--data", m_dir.path(), "rtf", letter(1), "--to", "txt", "/proc/version"});
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.out.contains("geschreven"));
    EXPECT_TRUE(run.err.contains("/proc/version")) << run.err.toStdString();
}
