#include "settings/window/EnvironmentMask.h"
#include "settings/window/SystemFacts.h"
#include "settings/window/TForm_SysInfo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

TEST(EnvironmentMaskTest, CredentialLikeNamesAreMasked)
{
    const struct {
        const char *name;
        bool masked;
    } cases[] = {
        {"PATH", false},    {"HOME", false},       {"DB_PASSWORD", true}, {"github_token", true},
        {"CLIENT_SECRET", true}, {"API_KEY", true}, {"SSH_AUTH_SOCK", false}, {"KEYBOARD", true},
    };
    for (const auto &c : cases) {
        const QString line = EnvironmentMask::line(QString::fromUtf8(c.name), QStringLiteral("waarde"));
        EXPECT_EQ(line.endsWith(QStringLiteral("=waarde")), !c.masked) << c.name;
        EXPECT_EQ(line.endsWith(EnvironmentMask::mask), c.masked) << c.name;
    }
}

TEST(SystemFactsTest, MemoryFromMeminfo)
{
    SystemFacts facts;
    facts.readMemory(QStringLiteral("MemTotal:       8000000 kB\nMemFree:  1000000 kB\nMemAvailable:   2000000 kB\n"
                                    "SwapTotal:      1000000 kB\nSwapFree:        250000 kB\n"
                                    "CommitLimit:    5000000 kB\nCommitted_AS:   4000000 kB\n"));
    EXPECT_EQ(facts.physical.freeKb, 2000000);
    EXPECT_EQ(facts.physical.percentFree(), 25);
    EXPECT_EQ(facts.virtualMemory.freeKb, 1000000);
    EXPECT_EQ(facts.virtualMemory.percentFree(), 20);
    EXPECT_EQ(facts.page.percentFree(), 25);
    EXPECT_EQ(SystemFacts::Memory{}.percentFree(), 0); // no swap at all
    EXPECT_EQ(SystemFacts::processorModel(QStringLiteral("processor\t: 0\nmodel name\t: Test CPU 3000\n")),
              QStringLiteral("Test CPU 3000"));
}

TEST(SysInfoWindowTest, ShowsTheFivePagesAndMasksSecrets)
{
    qputenv("WENDOLIN_TEST_API_KEY", "zeer-geheim-123");
    qputenv("WENDOLIN_TEST_PLAIN", "gewoon");
    TForm_SysInfo window;
    qunsetenv("WENDOLIN_TEST_API_KEY");
    qunsetenv("WENDOLIN_TEST_PLAIN");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Systeem-Informatie"));
    QStringList titles;
    for (int i = 0; i < window.PageControl->count(); ++i)
        titles << window.PageControl->tabText(i);
    EXPECT_EQ(titles, (QStringList{"System", "Additional", "Memory", "Printers", "Environment"}));

    const QString environment = window.Memo_Environment->toPlainText();
    EXPECT_FALSE(environment.contains(QStringLiteral("zeer-geheim-123")));
    EXPECT_TRUE(environment.contains(QStringLiteral("WENDOLIN_TEST_API_KEY=") + EnvironmentMask::mask));
    EXPECT_TRUE(environment.contains(QStringLiteral("WENDOLIN_TEST_PLAIN=gewoon")));
    EXPECT_TRUE(window.Memo_Environment->isReadOnly());
    EXPECT_TRUE(window.Memo_Printers->isReadOnly());

    EXPECT_TRUE(window.fact(QStringLiteral("Screen width")).endsWith(QStringLiteral(" Pixel")));
    EXPECT_TRUE(window.fact(QStringLiteral("Colour depth")).endsWith(QStringLiteral(" bit")));
    EXPECT_TRUE(window.fact(QStringLiteral("Difference to UTC")).endsWith(QStringLiteral(" min")));
    EXPECT_GT(window.fact(QStringLiteral("Processors")).toInt(), 0);
    EXPECT_TRUE(window.GaugeTexts[0]->text().contains(QStringLiteral("/ ")));
    EXPECT_TRUE(window.GaugeTexts[0]->text().endsWith(QStringLiteral(" kBytes")));
}

} // namespace
