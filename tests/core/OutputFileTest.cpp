#include "core/OutputFile.h"

#include "support/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void put(const QString &name, const QByteArray &data) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QByteArray contents(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Everything in the folder, hidden files too.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir m_dir;
};

bool isReservedName(const QString &name) { return name.compare(QLatin1String("0Artik.db"), Qt::CaseInsensitive) == 0; }

TEST_F(OutputFileTest, ReplacesTheFileKeepingItsPermissions)
{
    put(QStringLiteral("brief.txt"), "oud");
    QFile::setPermissions(path(QStringLiteral("brief.txt")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    OutputFile out(path(QStringLiteral("brief.txt")));
    ASSERT_TRUE(out.open()) << out.errorText().toStdString();
    QTextStream stream(&out);
    stream << "nieuw " << 42;
    stream.flush();
    EXPECT_EQ(contents(QStringLiteral("brief.txt")), "oud");  // nothing in place before commit
    ASSERT_TRUE(out.commit()) << out.errorText().toStdString();

    EXPECT_EQ(contents(QStringLiteral("brief.txt")), "nieuw 42");
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("brief.txt"))) & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("brief.txt")});
}

TEST_F(OutputFileTest, RefusedTargetsStayAsTheyWere)
{
    QByteArray database("SQLite format 3\0", 16);
    database += QByteArray(84, '\1');
    put(QStringLiteral("tabel.db"), database);
    put(QStringLiteral("alleenlezen.txt"), "vast");
    QFile::setPermissions(path(QStringLiteral("alleenlezen.txt")), QFile::ReadOwner);
    QDir(m_dir.path()).mkdir(QStringLiteral("map"));
    OutputFile::protectDirectory(m_dir.path(), isReservedName);

    const struct {
        QString target;
        const char *expected;
    } cases[] = {
        {path(QStringLiteral("tabel.db")), "tabelbestand"},
        {path(QStringLiteral("tabel.db-journal")), "tabelbestand"},
        {path(QStringLiteral("tabel.db-wal")), "tabelbestand"},
        {path(QStringLiteral("0artik.db")), "tabelbestand"},  // reserved although it does not exist yet
        {path(QStringLiteral("map")), "is een map"},
        {QStringLiteral("/dev/null"), "geen gewoon bestand"},
        {path(QStringLiteral("geen/brief.txt")), "de map bestaat niet"},
        {path(QStringLiteral("alleenlezen.txt")), "alleen te lezen"},
        {QString(), "geen bestandsnaam"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        QString problem;
        EXPECT_FALSE(OutputFile::writeFile(c.target, "PDF", &problem));
        EXPECT_TRUE(problem.contains(QLatin1String(c.expected))) << problem.toStdString();
    }
    EXPECT_EQ(contents(QStringLiteral("tabel.db")), database);
    EXPECT_EQ(contents(QStringLiteral("alleenlezen.txt")), "vast");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("alleenlezen.txt"), QStringLiteral("tabel.db")}));
}

TEST_F(OutputFileTest, WritingIntoProcFailsWithAMessage)
{
    QString problem;
    EXPECT_FALSE(OutputFile::writeFile(QStringLiteral("/proc/version"), "x", &problem));
    EXPECT_TRUE(problem.contains(QLatin1String("/proc/version"))) << problem.toStdString();
}

TEST_F(OutputFileTest, FollowsALinkToTheFileItNames)
{
    put(QStringLiteral("echt.txt"), "oud");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("echt.txt")), path(QStringLiteral("link.txt"))));
    QString problem;
    ASSERT_TRUE(OutputFile::writeFile(path(QStringLiteral("link.txt")), "nieuw", &problem)) << problem.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(contents(QStringLiteral("echt.txt")), "nieuw");
}

TEST_F(OutputFileTest, AWriteCutShortKeepsTheOldFile)
{
    const QByteArray old(1000, 'o');
    put(QStringLiteral("offerte.rtf"), old);
    const QString target = path(QStringLiteral("offerte.rtf"));
    // In the child every write beyond 64 kB fails; the caller here ignores every count.
    const int code = runInChild([&target] {
        OutputFile out(target);
        if (!out.open())
            return 3;
        for (int i = 0; i < 40; ++i)
            out.write(QByteArray(4096, 'x'));
        if (out.commit())
            return 0;
        return out.errorText().contains(QLatin1String("offerte.rtf")) && out.errorText().contains(QLatin1String("te groot")) ? 1 : 2;
    }, 64 * 1024);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(contents(QStringLiteral("offerte.rtf")), old);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("offerte.rtf")});
}

TEST_F(OutputFileTest, AnotherWriterMayFillTheTemporaryFile)
{
    OutputFile out(path(QStringLiteral("archief.zip")));
    ASSERT_TRUE(out.open());
    {
        QFile replacement(out.temporaryPath() + QStringLiteral(".x"));
        ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
        replacement.write("PK");
    }
    ASSERT_TRUE(QFile::remove(out.temporaryPath()));
    ASSERT_TRUE(QFile::rename(out.temporaryPath() + QStringLiteral(".x"), out.temporaryPath()));
    ASSERT_TRUE(out.commit()) << out.errorText().toStdString();
    EXPECT_EQ(contents(QStringLiteral("archief.zip")), "PK");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("archief.zip")});
}

TEST_F(OutputFileTest, LeftoversOfAKilledRunGoAtTheNextWrite)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = QStringLiteral(".brief.txt.~wendolin-%1-0").arg(gone);
    put(stale, "half");
    put(stale + QStringLiteral(".Ab12Cd"), "half");
    const QString running = QStringLiteral(".brief.txt.~wendolin-%1-0").arg(::getppid());
    put(running, "bezig");

    QString problem;
    ASSERT_TRUE(OutputFile::writeFile(path(QStringLiteral("brief.txt")), "klaar", &problem)) << problem.toStdString();
    EXPECT_EQ(entries(), (QStringList{running, QStringLiteral("brief.txt")}));
}

TEST_F(OutputFileTest, ANewNameIsClaimedOnce)
{
    OutputFile first(path(QStringLiteral("2024031514_001.zip")), OutputFile::Mode::CreateNew);
    ASSERT_TRUE(first.open());
    OutputFile second(path(QStringLiteral("2024031514_001.zip")), OutputFile::Mode::CreateNew);
    EXPECT_FALSE(second.open());
    EXPECT_TRUE(second.nameTaken());

    // A held claim is no leftover; a claim whose writer is gone is.
    put(QStringLiteral("2024031514_002.zip"), QByteArray());
    OutputFile::removeStaleClaims(m_dir.path(), {QStringLiteral("??????????_???.zip")});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("2024031514_001.zip"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("2024031514_002.zip"))));

    first.write("PK");
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(contents(QStringLiteral("2024031514_001.zip")), "PK");

    OutputFile dropped(path(QStringLiteral("2024031514_003.zip")), OutputFile::Mode::CreateNew);
    ASSERT_TRUE(dropped.open());
    dropped.discard();
    EXPECT_EQ(entries(), QStringList{QStringLiteral("2024031514_001.zip")});
}

} // namespace
