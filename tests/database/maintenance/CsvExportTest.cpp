#include "MaintenanceFixture.h"

#include "core/Formats.h"
#include "database/maintenance/CsvText.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

class CsvExportTest : public MaintenanceFixture {
protected:
    QStringList csvLines(const QString &name)
    {
        QString text = QString::fromUtf8(fileBytes(QDir(m_export.path()).filePath(name)));
        EXPECT_TRUE(text.endsWith("\r\n"));
        text.chop(2);
        return text.split("\r\n");
    }

    QTemporaryDir m_export;
};

} // namespace

TEST(CsvText, QuotesEveryValueAndTurnsDoubleQuotesIntoTwoSingleOnes)
{
    using CsvText::LineBreaks;
    const struct {
        const char *value;
        LineBreaks lineBreaks;
        const char *expected;
    } cases[] = {
        {"", LineBreaks::Keep, "\"\""},
        {"Tegel \"antiek\" 30x30", LineBreaks::Keep, "\"Tegel ''antiek'' 30x30\""},
        {"\"", LineBreaks::Keep, "\"''\""},
        {"a,b;c", LineBreaks::Keep, "\"a,b;c\""},
        {"regel 1\r\nregel 2\nregel 3\r", LineBreaks::Remove, "\"regel 1regel 2regel 3\""},
        {"21%: 10,50\r\n9%: 1,00\r\n", LineBreaks::Bar, "\"21%: 10,50|9%: 1,00|\""},
        {"a\n\nb", LineBreaks::Bar, "\"a||b\""},
        {"\xc3\xa9\xc3\xa9n \"\xe2\x82\xac\"", LineBreaks::Remove, "\"\xc3\xa9\xc3\xa9n ''\xe2\x82\xac''\""},
    };
    for (const auto &c : cases) {
        QByteArray line;
        CsvText::appendQuoted(line, QByteArray(c.value), c.lineBreaks);
        EXPECT_EQ(line, QByteArray(c.expected)) << c.value;
    }
}

TEST(CsvText, NumbersMatchTheGeneralFormat)
{
    QList<double> values = {0.0, -0.0, 1.0, -1.0, 12.5, 0.1 + 0.2, 1234567.891, 1e15, 999999999999999.0, 1e16, 0.00001,
                            0.0000123, 1.5e-7, -3.75, 100000.0, 2.675, 1.0 / 3.0, 123456789012345678.0,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
    QRandomGenerator random(20240315);
    for (int i = 0; i < 2000; ++i) {
        values << std::ldexp(random.generateDouble() - 0.5, int(random.bounded(-40, 60)));
        values << std::round(random.generateDouble() * 1e6) / 100.0;  // amounts in cents
    }
    for (double value : values) {
        QByteArray line;
        CsvText::appendNumber(line, value);
        EXPECT_EQ(QString::fromUtf8(line), Formats::formatGeneral(value)) << value;
    }
}

TEST_F(CsvExportTest, InvoiceOverviewLineFollowsTheQuoteAndLineBreakRules)
{
    createTable(23);
    addRecords(23, {{{"KlantId", 14}, {"FactDatum", QDate(2024, 3, 15)}, {"FactNr", "F\"24"}, {"BedrExcl", 1234.5},
                     {"BtwBedrag", 259.25}, {"Totaal", 1493.75}, {"Betaald", 0}, {"DagBoek", 2},
                     {"BtwSpec", "21%: 259,25\r\n9%: 0,00"}, {"Export", true}, {"Exported", false},
                     {"AanhefTekst", "Geachte heer,\r\nHierbij"}}});

    ASSERT_TRUE(m_maintenance.ExportTable(23, m_export.path())) << m_maintenance.lastProblem().toStdString();

    const QStringList lines = csvLines("0Overz.csv");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "\"OverzichtId\",\"KlantId\",\"FactDatum\",\"FactNr\",\"BedrExcl\",\"BtwBedrag\",\"Totaal\",\"Datum\","
                        "\"Betaald\",\"DagBoek\",\"BtwSpec\",\"Export\",\"Exported\",\"AanhefTekst\",\"SlotTekst\",\"Aanmaning\","
                        "\"Aanm_Datum\"");
    EXPECT_EQ(lines[1], "\"1\",\"14\",\"15/03/2024\",\"F''24\",\"1234,5\",\"259,25\",\"1493,75\",\"\",\"0\",\"2\","
                        "\"21%: 259,25|9%: 0,00\",\"True\",\"False\",\"Geachte heer,Hierbij\",\"\",\"\",\"\"");
}

TEST_F(CsvExportTest, SettingsExportLeavesThePasswordEmpty)
{
    createTable(1);
    addRecords(1, {{{"Admin", "0"}, {"BD_Login", "jan"}, {"BD_Password", "geheim"}}});

    ASSERT_TRUE(m_maintenance.ExportTable(1, m_export.path())) << m_maintenance.lastProblem().toStdString();

    const QStringList lines = csvLines("System.csv");
    ASSERT_EQ(lines.size(), 2);
    const int password = int(lines[0].split(',').indexOf("\"BD_Password\""));
    ASSERT_GE(password, 0);
    EXPECT_EQ(lines[1].split(',').value(password), "\"\"");
    EXPECT_TRUE(lines[1].contains("\"jan\""));
    EXPECT_FALSE(lines[1].contains("geheim"));
}

TEST_F(CsvExportTest, FailedWriteKeepsThePreviousExport)
{
    createTable(12);
    QList<QVariantMap> articles;
    for (int i = 0; i < 3000; ++i)
        articles << QVariantMap{{"Omschrijving", QStringLiteral("Artikel %1").arg(i)}};
    addRecords(12, articles);
    const QString csv = QDir(m_export.path()).filePath("0Artik.csv");
    writeFile(csv, "vorige export");
    {
        const FileSizeLimit full(8 * 1024);
        EXPECT_FALSE(m_maintenance.ExportTable(12, m_export.path()));
    }
    EXPECT_TRUE(m_maintenance.lastProblem().contains("0Artik.csv")) << m_maintenance.lastProblem().toStdString();
    EXPECT_EQ(fileBytes(csv), "vorige export");
    EXPECT_EQ(QDir(m_export.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"0Artik.csv"});
}

TEST_F(CsvExportTest, TableOfAnOldStructureIsNotExported)
{
    createOldTable(12, schemaFieldsWithout(12, {"EAN_Nummer"}));

    EXPECT_FALSE(m_maintenance.ExportTable(12, m_export.path()));

    EXPECT_FALSE(QFileInfo::exists(QDir(m_export.path()).filePath("0Artik.csv")));
    ASSERT_EQ(m_messages.messages().size(), 1);
    EXPECT_TRUE(m_messages.lastText().startsWith("Ga als eerste de bestanden converteren via"));
}
