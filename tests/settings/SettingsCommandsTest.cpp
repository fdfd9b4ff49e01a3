/*
 * Runs the command-line tool through runCli against a fresh temporary data folder and checks the
 * settings and demo commands. The cli helper always passes the folder with --data and adds --admin
 * only when a code is given, so the default administration is the one listed as Admin=0.
 * settingsOf turns a listing into field/value pairs. countOf and direct Table access check what
 * really landed in the table files, such as System.db, which holds one record per administration,
 * and per-administration files like 0Eenh.db.
 */
#include "support/CliRun.h"

#include "database/Table.h"
#include "settings/SettingsFields.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The Field=value lines of a settings listing.
QHash<QString, QString> settingsOf(const CliRun &listing)
{
    // The split is at the first '=' so a value may itself contain '='. A line without '=' gets
    // indexOf -1, which makes the whole line both key and value. A repeated key keeps its last
    // value.
    QHash<QString, QString> values;
    for (const QString &line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

class SettingsCommandsTest : public ::testing::Test {
protected:
    CliRun cli(QStringList arguments, const QString &admin = QString())
    {
        // An empty admin leaves out --admin, so the tool falls back to its default administration.
        QStringList full{QStringLiteral("--data"), m_dir.path()};
        if (!admin.isEmpty())
            full << QStringLiteral("--admin") << admin;
        return runCli(full + arguments);
    }

    int countOf(const QString &fileName)
    {
        // A fresh Table is opened on the data folder for each count, so it reads what the CLI
        // process left on disk.
        Table table;
        table.setDatabaseName(m_dir.path());
        table.setTableName(fileName);
        table.open();
        return table.recordCount();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsCommandsTest, SettingsPrintsEveryFieldOfTheRecordOfTheAdministration)
{
    const CliRun listing = cli({QStringLiteral("settings")});
    ASSERT_EQ(listing.code, 0) << listing.err.toStdString();
    EXPECT_TRUE(listing.err.isEmpty()) << listing.err.toStdString();
    const QStringList lines = listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing is ordered, with one line per field: 94 in total, starting with Admin=0 and
    // ending with BD_Levcode.
    ASSERT_EQ(lines.size(), 94);
    EXPECT_EQ(lines.first(), QStringLiteral("Admin=0"));
    EXPECT_EQ(lines.last(), QStringLiteral("BD_Levcode="));
    const QHash<QString, QString> values = settingsOf(listing);
    EXPECT_EQ(values.value("Decimalen"), "3");
    EXPECT_EQ(values.value("OfferteFont"), "Arial");
    EXPECT_EQ(values.value("NacfontGrootte"), "10");
    EXPECT_EQ(values.value("FacFontKleur"), "0");
    EXPECT_EQ(values.value("Locaties"), "nee");
    EXPECT_EQ(values.value("BD_Password"), "");
}

TEST_F(SettingsCommandsTest, SettingsSetsTypedFieldsInOnePost)
{
    // All these assignments go in one command. They include a value with '&', comma decimals, ja
    // for a yes/no field, an IBAN written with spaces, and a literal backslash-n.
    const CliRun set = cli({"settings", "Bedrijf=Groen & Grond", "Decimalen=2", "GPercentage=12,5", "Locaties=ja",
                            "BankRek=NL91 ABNA 0417 1643 00", "UurLoon=45,50", "SlotTekst=Met vriendelijke groet,\\nJan"});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains("Decimalen=2\n"));
    EXPECT_TRUE(set.out.contains("opgeslagen"));

    const QHash<QString, QString> values = settingsOf(cli({"settings"}));
    EXPECT_EQ(values.value("Bedrijf"), "Groen & Grond");
    EXPECT_EQ(values.value("Decimalen"), "2");
    EXPECT_EQ(values.value("GPercentage"), "12,5");
    EXPECT_EQ(values.value("Locaties"), "ja");
    // The IBAN is stored without its spaces, and the \n escape stays as two literal characters.
    EXPECT_EQ(values.value("BankRek"), "NL91ABNA0417164300");
    EXPECT_EQ(values.value("UurLoon"), "45,50");
    EXPECT_EQ(values.value("SlotTekst"), "Met vriendelijke groet,\\nJan");

    // An empty value clears a field.
    ASSERT_EQ(cli({"settings", "Bedrijf="}).code, 0);
    EXPECT_EQ(settingsOf(cli({"settings"})).value("Bedrijf"), "");
}

TEST_F(SettingsCommandsTest, BadAssignmentsChangeNothing)
{
    ASSERT_EQ(cli({"settings", "Bedrijf=Voor", "Decimalen=1"}).code, 0);
    // Each bad case is paired with the valid "Bedrijf=Na", so the checks below show that one bad
    // assignment blocks the whole command. Field names match without regard to case, so "bedrijf"
    // collides with "Bedrijf". 5 decimals is out of range while 1 and 2 pass. A point is refused
    // in GPercentage, and an IBAN with check digits 00 fails.
    const struct { QStringList arguments; const char *message; } cases[] = {
        {{"settings", "Bedrijf=Na", "Onzin=1"}, "Onbekend veld Onzin"},
        {{"settings", "Bedrijf=Na", "Decimalen=5"}, "Ongeldige waarde voor Decimalen"},
        {{"settings", "Bedrijf=Na", "Locaties=wellicht"}, "gebruik ja of nee"},
        {{"settings", "Bedrijf=Na", "GPercentage=1.5"}, "komma"},
        {{"settings", "Bedrijf=Na", "Decimalen"}, "gebruik VELD=WAARDE"},
        {{"settings", "Bedrijf=Na", "=3"}, "zonder veldnaam"},
        {{"settings", "Bedrijf=Na", "bedrijf=Twee keer"}, "meer dan eens"},
        {{"settings", "Admin=B"}, "administratiecode"},
        {{"settings", "BankRek=NL00ABNA0417164300"}, "IBAN"},
    };
    for (const auto &c : cases) {
        const CliRun result = cli(c.arguments);
        EXPECT_NE(result.code, 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("Er is niets gewijzigd")) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    const QHash<QString, QString> values = settingsOf(cli({"settings"}));
    EXPECT_EQ(values.value("Bedrijf"), "Voor");
    EXPECT_EQ(values.value("Decimalen"), "1");
}

TEST_F(SettingsCommandsTest, ThePasswordDigestIsNeverShown)
{
    // The digest is stored exactly as given but shown only as asterisks. A value three times as
    // long is refused without echoing the digest on either stream.
    const QString digest = QStringLiteral("5e884898da28047151d0e56f8dc62927");
    const CliRun set = cli({"settings", "BD_Password=" + digest, "BD_Login=jan"});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_FALSE(set.out.contains(digest));
    EXPECT_TRUE(set.out.contains("BD_Password=********\n"));

    const CliRun listing = cli({"settings"});
    EXPECT_FALSE(listing.out.contains(digest));
    EXPECT_EQ(settingsOf(listing).value("BD_Password"), "********");
    EXPECT_EQ(settingsOf(listing).value("BD_Login"), "jan");

    const CliRun tooLong = cli({"settings", "BD_Password=" + digest.repeated(3)});
    EXPECT_NE(tooLong.code, 0);
    EXPECT_FALSE(tooLong.err.contains(digest));
    EXPECT_FALSE(tooLong.out.contains(digest));

    // It is stored as given.
    Table settings;
    settings.setDatabaseName(m_dir.path());
    settings.setTableName("System.db");
    settings.open();
    EXPECT_EQ(settings.value("BD_Password").toString(), digest);
}

TEST_F(SettingsCommandsTest, DemoFillsAnEmptyAdministrationOnce)
{
    const CliRun demo = cli({"demo"});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains("Groen & Grond Hoveniers B.V.")) << demo.out.toStdString();
    // The demo reports its company name and that it created 4 VAT codes.
    EXPECT_TRUE(demo.out.contains("BTW-codes: 4"));

    const CliRun listing = cli({"settings"});
    ASSERT_EQ(listing.code, 0);
    const QHash<QString, QString> values = settingsOf(listing);
    EXPECT_EQ(values.value("Bedrijf"), "Groen & Grond Hoveniers B.V.");
    EXPECT_EQ(values.value("Adres"), "Kwekerijweg 12");
    EXPECT_EQ(values.value("Postcode"), "3721 AB");
    EXPECT_EQ(values.value("Plaats"), "Bilthoven");
    EXPECT_TRUE(SettingsFields::isValidIban(values.value("BankRek")));
    EXPECT_TRUE(SettingsFields::isValidIban(values.value("GRek")));
    EXPECT_EQ(values.value("BTWNummer"), "NL812345678B01");
    EXPECT_EQ(values.value("KvKNummer"), "30123456");
    EXPECT_EQ(values.value("Conditie"), "30");
    EXPECT_EQ(values.value("OfferteFont"), "Arial");
    EXPECT_EQ(values.value("Decimalen"), "2");

    Table vat;
    vat.setDatabaseName(m_dir.path());
    vat.setTableName("0Btw.db");
    vat.open();
    QHash<QString, double> percentages;
    // Each VAT code must point at a positive ledger account. The codes H, L and N must carry 21, 9
    // and 0 percent.
    for (vat.first(); !vat.eof(); vat.next()) {
        percentages.insert(vat.value("BtwId").toString(), vat.value("Percentage").toDouble());
        EXPECT_GT(vat.value("Grootboek").toDouble(), 0) << vat.value("BtwId").toString().toStdString();
    }
    EXPECT_EQ(percentages.value("H", -1), 21.0);
    EXPECT_EQ(percentages.value("L", -1), 9.0);
    EXPECT_EQ(percentages.value("N", -1), 0.0);

    Table units;
    units.setDatabaseName(m_dir.path());
    units.setTableName("0Eenh.db");
    units.open();
    QStringList abbreviations;
    for (units.first(); !units.eof(); units.next())
        abbreviations << units.value("EhAfkorting").toString();
    for (const char *unit : {"m1", "m2", "m3", "st", "uur", "kg", "ton"})
        EXPECT_TRUE(abbreviations.contains(QLatin1String(unit))) << unit;

    Table rates;
    rates.setDatabaseName(m_dir.path());
    rates.setTableName("0Loon.db");
    rates.open();
    rates.setFilter("ProjectId = 0");  // the standard rates; the demo projects have rates of their own
    rates.setFiltered(true);
    EXPECT_GE(rates.recordCount(), 3);
    for (rates.first(); !rates.eof(); rates.next()) {
        EXPECT_EQ(rates.value("ProjectId"), QVariant(0));
        EXPECT_GT(rates.value("Uurloon").toDouble(), 0);
    }

    // A second demo run on the same administration is refused and lists every part that already
    // holds data. The unit file must still have the same number of records as after the first run.
    const CliRun again = cli({"demo"});
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.contains("Administratie 0 bevat al gegevens (Systeeminstellingen, Uurlonen, "
                                   "BTW-codes & percentages, Standaardeenheden")) << again.err.toStdString();
    EXPECT_EQ(countOf("0Eenh.db"), abbreviations.size());

    // Another administration in the same folder is still empty.
    const CliRun other = cli({"demo"}, "B");
    EXPECT_EQ(other.code, 0) << other.err.toStdString();
    // Administration B gets its own record in the shared System.db, so after the second demo it
    // holds two.
    EXPECT_EQ(countOf("System.db"), 2);
}

TEST_F(SettingsCommandsTest, DemoRefusesAnAdministrationThatHoldsData)
{
    // Only a setting changed.
    ASSERT_EQ(cli({"settings", "Conditie=14"}).code, 0);
    // A changed setting alone is enough for the demo to refuse, and the message names only the
    // settings part.
    CliRun refused = cli({"demo"});
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains("bevat al gegevens (Systeeminstellingen)")) << refused.err.toStdString();

    // Only a unit.
    ASSERT_EQ(cli({"settings"}, "D").code, 0);
    {
        Table units;
        units.setDatabaseName(m_dir.path());
        units.setTableName("DEenh.db");
        units.open();
        units.appendRecord({QVariant(), "m2", "vierkante meter"});
    }
    refused = cli({"demo"}, "D");
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains("bevat al gegevens (Standaardeenheden)")) << refused.err.toStdString();
    EXPECT_EQ(countOf("DBtw.db"), 0);

    // A register of the administration holds a record.
    ASSERT_EQ(cli({"create", "14"}, "C").code, 0);
    Table customers;
    customers.setDatabaseName(m_dir.path());
    customers.setTableName("CAdres.db");
    customers.open();
    customers.append();
    customers.setValue("Naam", "Bakker");
    customers.post();
    customers.close();
    refused = cli({"demo"}, "C");
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains("bevat al gegevens (Klantenbestand)")) << refused.err.toStdString();
    EXPECT_EQ(countOf("CEenh.db"), 0);
}

TEST_F(SettingsCommandsTest, AnUnreadableSettingsTableIsReported)
{
    // Writes 2048 bytes of 'g' over System.db. Both commands must then fail with the message that
    // the files are not available and must be converted first.
    QFile garbage(QDir(m_dir.path()).filePath("System.db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(2048, 'g'));
    garbage.close();
    for (const char *command : {"settings", "demo"}) {
        const CliRun result = cli({QLatin1String(command)});
        EXPECT_NE(result.code, 0);
        EXPECT_TRUE(result.err.contains("Ga als eerste de bestanden converteren via")) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("niet beschikbaar")) << result.err.toStdString();
    }
}
