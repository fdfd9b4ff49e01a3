#include "support/CliRun.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

TEST(CommandLine, CreateMakesEveryTableOfTheAdministration)
{
    QTemporaryDir dir;
    const CliRun created = runCli({"--data", dir.path(), "--admin", "B", "create"});
    EXPECT_EQ(created.code, 0) << created.err.toStdString();
    const QStringList files = QDir(dir.path()).entryList({"*.db"}, QDir::Files);
    EXPECT_EQ(files.size(), 28);
    EXPECT_EQ(files.filter(QRegularExpression("^B")).size(), 27);

    const CliRun listed = runCli({"--data", dir.path(), "--admin", "B", "tables"});
    EXPECT_EQ(listed.code, 0);
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 28);
    EXPECT_TRUE(lines[14].contains("BProjct.db")) << lines[14].toStdString();
    EXPECT_TRUE(lines[14].contains("Projectenbestand"));
    EXPECT_TRUE(lines[14].trimmed().endsWith("0"));

    const CliRun copy = runCli({"--data", dir.path(), "--admin", "B", "create", "315"});
    EXPECT_EQ(copy.code, 0);
    EXPECT_TRUE(QFile::exists(dir.path() + "/~Projct.db"));
}

TEST(CommandLine, EveryCommandReadsTableNumbersAlike)
{
    QTemporaryDir dir;
    for (const char *number : {"99", "0", "twee", "12x"}) {
        for (const char *command : {"create", "verify", "rebuild", "reindex"}) {
            const CliRun result = runCli({"--data", dir.path(), command, number});
            EXPECT_EQ(result.code, 2) << command << ' ' << number;
            EXPECT_TRUE(result.err.startsWith(QStringLiteral("Ongeldig tabelnummer: ") + number)) << result.err.toStdString();
            EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        }
    }
}

TEST(CommandLine, BadInputGivesAMessageAndANonZeroExit)
{
    QTemporaryDir dir;
    const struct { QStringList arguments; const char *message; } cases[] = {
        {{"--data", dir.path(), "create", "29"}, "Ongeldig tabelnummer: 29"},
        {{"--data", dir.path(), "create", "twee"}, "Ongeldig tabelnummer"},
        {{"--data", dir.path(), "--admin", "b", "tables"}, "Ongeldige administratiecode"},
        {{"--data", dir.path(), "onzin"}, "Onbekende opdracht"},
        {{"--data"}, "verwacht een waarde"},
        {{}, "Geen opdracht"},
        {{"--data", "/proc/wendolin-test/Data", "create"}, "De gegevensmap"},
    };
    for (const auto &c : cases) {
        const CliRun result = runCli(c.arguments);
        EXPECT_NE(result.code, 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
}
