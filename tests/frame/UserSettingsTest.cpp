#include "frame/UserSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class UserSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    const QString m_fileName = m_folder.filePath(QStringLiteral("Pendrako.ini"));
};

TEST_F(UserSettingsTest, ReadsLogicalValuesInTheirSeveralSpellings)
{
    writeFile(m_fileName, "[Form_Test]\na=TRUE\nb=yes\nc=Y\nd=FALSE\ne=No\nf=n\ng=1\nh=misschien\n");
    const UserSettings settings(m_fileName);
    const std::pair<const char *, bool> expected[] = {
        {"a", true}, {"b", true}, {"c", true}, {"d", false}, {"e", false}, {"f", false},
    };
    for (const auto &[key, value] : expected) {
        EXPECT_EQ(settings.readBool(QStringLiteral("Form_Test"), QString::fromUtf8(key), !value), value) << key;
    }
    for (const char *key : {"g", "h", "absent"}) {
        EXPECT_TRUE(settings.readBool(QStringLiteral("Form_Test"), QString::fromUtf8(key), true)) << key;
        EXPECT_FALSE(settings.readBool(QStringLiteral("Form_Test"), QString::fromUtf8(key), false)) << key;
    }
}

TEST_F(UserSettingsTest, KeepsPlacementAndDatesPerWindow)
{
    {
        UserSettings settings(m_fileName);
        settings.writePlacement(QStringLiteral("Form_Main"), {QRect(10, 20, 800, 600), true});
        settings.writeDate(QStringLiteral("Form_Main"), QStringLiteral("RzDateTimePicker.Date"), QDate(2024, 5, 1));
        settings.writePlacement(QStringLiteral("Form_Adres"), {QRect(5, 6, 300, 200), false});
        ASSERT_TRUE(settings.save());
    }
    const QByteArray file = contents(m_fileName);
    EXPECT_TRUE(file.contains("[Form_Main]\n")) << file.constData();
    EXPECT_TRUE(file.contains("RzDateTimePicker.Date=2024-05-01\n")) << file.constData();
    EXPECT_TRUE(file.contains("Maximized=TRUE\n")) << file.constData();

    UserSettings settings(m_fileName);
    const auto main = settings.readPlacement(QStringLiteral("Form_Main"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->normalGeometry, QRect(10, 20, 800, 600));
    EXPECT_TRUE(main->maximized);
    EXPECT_EQ(settings.readPlacement(QStringLiteral("Form_Adres"))->normalGeometry, QRect(5, 6, 300, 200));
    EXPECT_FALSE(settings.readPlacement(QStringLiteral("Form_Norm")));
    EXPECT_EQ(settings.readDate(QStringLiteral("Form_Main"), QStringLiteral("RzDateTimePicker.Date"), {}),
              QDate(2024, 5, 1));

    settings.eraseSection(QStringLiteral("Form_Adres"));
    EXPECT_FALSE(settings.readPlacement(QStringLiteral("Form_Adres")));
    EXPECT_TRUE(settings.readPlacement(QStringLiteral("Form_Main")));
}

TEST_F(UserSettingsTest, ReadsDutchDatesAndFallsBackOnNonsense)
{
    writeFile(m_fileName, "[Form_Main]\nDatum=03/02/2021\nKapot=31/02/2021\n");
    const UserSettings settings(m_fileName);
    const QDate fallback(2018, 11, 28);
    EXPECT_EQ(settings.readDate(QStringLiteral("Form_Main"), QStringLiteral("Datum"), fallback), QDate(2021, 2, 3));
    EXPECT_EQ(settings.readDate(QStringLiteral("Form_Main"), QStringLiteral("Kapot"), fallback), fallback);
    EXPECT_EQ(settings.readDate(QStringLiteral("Form_Main"), QStringLiteral("Geen"), fallback), fallback);
}

TEST_F(UserSettingsTest, DamagedFileIsIgnoredAndRewritten)
{
    writeFile(m_fileName, QByteArray("[Form_Main\nRzDateTimePicker.Date=2020-01-01\n\xff\xfe\x00\x01", 48));
    {
        UserSettings settings(m_fileName);
        EXPECT_FALSE(settings.readDate(QStringLiteral("Form_Main"), QStringLiteral("RzDateTimePicker.Date"), {})
                         .isValid());
        settings.writeInteger(QStringLiteral("Form_Main"), QStringLiteral("Left"), 7);
        ASSERT_TRUE(settings.save());
    }
    EXPECT_EQ(contents(m_fileName), "[Form_Main]\nLeft=7\n");
}

TEST_F(UserSettingsTest, FailedSaveIsReported)
{
    writeFile(m_folder.filePath(QStringLiteral("geen-map")), "een bestand");
    UserSettings settings(m_folder.filePath(QStringLiteral("geen-map/Pendrako.ini")));
    settings.writeInteger(QStringLiteral("Form_Main"), QStringLiteral("Left"), 7);
    EXPECT_FALSE(settings.save());
}
