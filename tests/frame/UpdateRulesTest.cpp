#include "frame/update/ClientFileName.h"
#include "frame/update/DownloadVerifier.h"
#include "frame/update/UpdateSchedule.h"
#include "frame/update/VersionComparer.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

struct VersionCase {
    const char *offered;
    const char *current;
    bool newer;
};

class VersionComparerCase : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparerCase, DecidesWhetherTheOfferIsNewer)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(VersionComparer::isNewer(QString::fromUtf8(c.offered), QString::fromUtf8(c.current)), c.newer)
        << c.offered << " vs " << c.current;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionComparerCase,
    ::testing::Values(
        // Numerically, not by characters.
        VersionCase{"Versie 1.1.0.1000", "Versie 1.1.0.958", true},
        VersionCase{"Versie 1.1.0.958", "Versie 1.1.0.1000", false},
        VersionCase{"Versie 1.10", "Versie 1.9.9", true},
        VersionCase{"Versie 1.1.0.958", "Versie 1.1.0.958", false},
        VersionCase{"Versie 1.1", "Versie 1.1.0.0", false},
        VersionCase{"Versie 1.1.0.1", "Versie 1.1", true},
        VersionCase{"1.1.0.1000", "Versie 1.1.0.958", true},
        VersionCase{" versie 2.0 ", "Versie 1.9", true},
        // Either side not a version number: character by character.
        VersionCase{"Versie 1.1b", "Versie 1.1a", true},
        VersionCase{"Versie 1.1a", "Versie 1.1b", false},
        VersionCase{"Versie 1.1.0.1000 beta", "Versie 1.1.0.958", false},
        VersionCase{"Versie 2.x", "Versie 10.0", true},
        VersionCase{"", "Versie 1.0", false}));

TEST(UpdateSchedule, ChecksWhenTheLastCheckIsMoreThanThirtyDaysOld)
{
    const QDate today(2024, 3, 15);
    EXPECT_FALSE(UpdateSchedule::isDue(today, today));
    EXPECT_FALSE(UpdateSchedule::isDue(today.addDays(-30), today));
    EXPECT_TRUE(UpdateSchedule::isDue(today.addDays(-31), today));
    EXPECT_FALSE(UpdateSchedule::isDue(today.addDays(5), today));
    EXPECT_TRUE(UpdateSchedule::isDue(QDate(), today));
    EXPECT_TRUE(UpdateSchedule::isDue(UpdateSchedule::firstLastCheck(), today));
    EXPECT_EQ(UpdateSchedule::firstLastCheck(), QDate(2018, 11, 28));
}

TEST(ClientFileName, KeepsOnlyAPlainBaseName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"wendolin-setup.bin", "wendolin-setup.bin"},
        {"../../.config/autostart/evil.desktop", "evil.desktop"},
        {"/usr/local/bin/wendolin", "wendolin"},
        {"C:\\Windows\\System32\\setup.exe", "setup.exe"},
        {"C:setup.exe", "setup.exe"},
        {"..", ""},
        {"updates/", ""},
        {"  ", ""},
        {"set\nup\t.bin", "setup.bin"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(ClientFileName::sanitize(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(DownloadVerifier, LengthMustBeAnnouncedAndComplete)
{
    EXPECT_TRUE(DownloadVerifier::isComplete(2048, 2048));
    EXPECT_FALSE(DownloadVerifier::isComplete(2048, 1025));
    EXPECT_FALSE(DownloadVerifier::isComplete(-1, 1025));
    EXPECT_FALSE(DownloadVerifier::isComplete(0, 0));
}

TEST(DownloadVerifier, ComparesTheSha256OfTheFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("setup.bin"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    const QString abc = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    EXPECT_TRUE(DownloadVerifier::checksumMatches(fileName, abc));
    EXPECT_TRUE(DownloadVerifier::checksumMatches(fileName, QLatin1String("  ") + abc.toUpper() + u'\n'));
    EXPECT_FALSE(DownloadVerifier::checksumMatches(fileName, QString(abc).replace(0, 1, u'c')));
    EXPECT_FALSE(DownloadVerifier::checksumMatches(fileName, abc.left(62)));
    EXPECT_FALSE(DownloadVerifier::checksumMatches(fileName, QString(abc).replace(0, 2, QStringLiteral("zz"))));
    EXPECT_FALSE(DownloadVerifier::checksumMatches(fileName, QString()));
    EXPECT_FALSE(DownloadVerifier::checksumMatches(folder.filePath(QStringLiteral("missing.bin")), abc));
}
