/*
 * Tests what the CLI exports and changes for a project: the planning as long and short CSV, the
 * rijksformat CSV, and update-prices, which takes purchase prices into the details and lines. Each
 * test runs on a fresh copy of the demo administration. It compares the written files and tables
 * with figures recomputed by SQL over the table files. execute runs a changing statement on one
 * table file, and project maps a project number to its id.
 */
#include "DemoAdministration.h"

#include "estimating/EstimateExports.h"

#include <QFile>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing export fails the comparison
    // instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EstimateExportsTest : public DemoAdministrationTest {
protected:
    void execute(const QString &file, const QString &sql, const QVariantList &params)
    {
        LocalSql query;
        query.attach("t", path(file));
        query.execute(sql, params);
    }
    qint64 project(const QString &number) const
    {
        return value("0Projct.db", "SELECT ProjectId FROM t.records WHERE Projectnummer = ?", {number}).toLongLong();
    }
};

TEST_F(EstimateExportsTest, planningLongAndShortFormsHoldTheHoursOfLinesAndGroups)
{
    QDir(path()).mkdir("uit");
    ASSERT_EQ(cli({"export", "planning", "1004", "--long", path("uit")}).code, 0);
    const CliRun shortForm = cli({"export", "planning", "1004", "--short", path("uit")});
    ASSERT_EQ(shortForm.code, 0) << shortForm.err.toStdString();
    // The short form is written as <number>kort.csv and the long form as <number>Lang.csv, both in
    // the folder given.
    EXPECT_EQ(shortForm.out, "Projectplanning geëporteerd naar " + QDir::toNativeSeparators(path("uit/1004kort.csv")) + "\n");

    // By hand: 8 m of gutter at norm 3 hours is 24 hours.
    const QByteArray longForm = contents(path("uit/1004Lang.csv"));
    // Rows end in CRLF and hours use a decimal comma when needed; 8 × 3 = 24 is checked against
    // Aantal × Norm in the table.
    EXPECT_TRUE(longForm.contains("\r\nLijngoot met rooster plaatsen;24\r\n")) << longForm.constData();
    const QVariant gutter = value("0ProWrk.db", "SELECT Aantal * Norm FROM t.records WHERE Omschrijving = ?",
                                  {"Lijngoot met rooster plaatsen"});
    EXPECT_DOUBLE_EQ(gutter.toDouble(), 24);
    EXPECT_TRUE(longForm.endsWith("\r\n"));
    EXPECT_FALSE(longForm.contains(QByteArray("\n\n")));

    // One line per group, the group's hours summed over its lines.
    const QList<QByteArray> groups = contents(path("uit/1004kort.csv")).split('\n');
    const int groupCount = value("0ProGrp.db", "SELECT count(*) FROM t.records WHERE ProjectId = ?", {project("1004")}).toInt();
    // Splitting on '\n' leaves an empty piece after the last CRLF, hence size − 1 rows, each still
    // ending in '\r'.
    EXPECT_EQ(groups.size() - 1, groupCount);
    EXPECT_TRUE(groups.contains("Drainage en riolering;29,625\r"));
}

TEST_F(EstimateExportsTest, planningOfAProjectWithoutLinesAndTextsWithSeparators)
{
    const qint64 id = project("1003");
    execute("0ProWrk.db", "DELETE FROM t.records WHERE ProjectId = ?", {id});
    ASSERT_EQ(cli({"export", "planning", "1003", "--short", path()}).code, 0);
    // With no lines left, the short form still holds one row with empty text and 0 hours.
    EXPECT_EQ(contents(path("1003kort.csv")), ";0\r\n");
    // Semicolons become commas and each line break, CRLF counted as one, becomes a single space,
    // so a field can never split a row.
    EXPECT_EQ(EstimateExports::plainField("a;b\r\nc\nd"), "a,b c d");
}

TEST_F(EstimateExportsTest, rijksformatAddsGroupsPerLocationAndKeepsItsFileInTheFolder)
{
    // Project 1004 with a hostile number: the file still lies in the folder asked for.
    execute("0Projct.db", "UPDATE t.records SET Projectnummer = ? WHERE Projectnummer = ?", {"../x/1004", "1004"});
    QDir(path()).mkdir("uit");
    const CliRun run = cli({"export", "rijksformat", "../x/1004", path("uit")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The slashes of the project number become '-' in the file name, so the file stays inside uit.
    const QString file = path("uit/..-x-1004Rijksformat.csv");
    EXPECT_TRUE(run.out.contains(QDir::toNativeSeparators(file)));
    const QList<QByteArray> rows = contents(file).split('\n');
    ASSERT_GT(rows.size(), 2);
    const int locations = value("0ProLoc.db", "SELECT count(*) FROM t.records WHERE ProjectId = ?", {project("../x/1004")}).toInt();
    for (const QByteArray &row : rows.mid(0, rows.size() - 1)) {
        EXPECT_TRUE(row.endsWith("\"\r"));
        // Fields are quoted and separated by ",", one amount per location after the group number
        // and name, so a row has 1 + locations separators.
        EXPECT_EQ(row.count("\",\""), 1 + locations) << row.constData();
    }
    // By hand, group 20 of the second location: the sum of Aantal × (wage × norm + amounts) of its lines.
    LocalSql sql;
    sql.attach("w", path("0ProWrk.db"));
    sql.attach("l", path("0Loon.db"));
    sql.attach("lg", path("0LocGrp.db"));
    sql.attach("pl", path("0ProLoc.db"));
    double expected = 0;
    // Sums group 20 of the second location by LocatieNr (OFFSET 1), taking the wage from 0Loon
    // through the line's Uurloon.
    for (const QVariantList &line : sql.rows(
             "SELECT w.records.Aantal, l.records.Uurloon, w.records.Norm, w.records.Materiaal, w.records.Materieel, w.records.Derden"
             " FROM w.records JOIN l.records ON l.records.LoonId = w.records.Uurloon JOIN lg.records ON lg.records.LocGrpId = w.records.LocGrpId"
             " JOIN pl.records ON pl.records.ProLocId = lg.records.ProLocId WHERE lg.records.GroepNr = 20 AND pl.records.ProjectId = ?"
             " AND pl.records.LocatieNr = (SELECT LocatieNr FROM pl.records WHERE ProjectId = ? ORDER BY LocatieNr LIMIT 1 OFFSET 1)",
             {project("../x/1004"), project("../x/1004")}))
        expected += line[0].toDouble() * (line[1].toDouble() * line[2].toDouble() + line[3].toDouble() + line[4].toDouble() + line[5].toDouble());
    EXPECT_NEAR(expected, 3013.7895, 1e-9);
    // The row gives 0 for the other locations and 3013,7895 for the second, with a decimal comma.
    EXPECT_TRUE(rows.contains("\"20\",\"Drainage en riolering\",\"0\",\"3013,7895\",\"0\"\r"));
}

TEST_F(EstimateExportsTest, updatePricesTakesPurchasePricesAndSumsAllDetails)
{
    const qint64 id = project("1002");
    LocalSql sql;
    sql.attach("d", path("0ProDet.db"));
    sql.attach("a", path("0Artik.db"));
    sql.attach("w", path("0ProWrk.db"));
    const QVariantList row = sql.rows("SELECT d.records.ProWerkId, d.records.ArtikelId, d.records.Aantal FROM d.records"
                                      " WHERE d.records.ProjectId = ? AND d.records.ArtikelId <> 0 LIMIT 1", {id}).first();
    const qint64 line = row[0].toLongLong();
    // The article's purchase price becomes 2.5, so its detail's Bedrag must follow.
    sql.execute("UPDATE a.records SET Inkoop = 2.5 WHERE AutoId = ?", {row[1]});
    // A detail without an article keeps its amount and still counts in the line's material.
    sql.execute("INSERT INTO d.records (ProWerkId, ProjectId, ArtikelId, Aantal, Bedrag, Totaal) VALUES (?, ?, 0, 2, 5, 10)", {line, id});
    const CliRun run = cli({"update-prices", "1002"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(sql.value("SELECT Bedrag FROM d.records WHERE ProWerkId = ? AND ArtikelId = ?", {line, row[1]}).toDouble(), 2.5);
    // The line's material becomes the sum of all its details' Totaal, including the detail without
    // an article, whose 10 stays as it was.
    EXPECT_DOUBLE_EQ(sql.value("SELECT Materiaal FROM w.records WHERE WerkId = ?", {line}).toDouble(),
                     sql.value("SELECT TOTAL(Totaal) FROM d.records WHERE ProWerkId = ?", {line}).toDouble());
    EXPECT_EQ(sql.value("SELECT Totaal FROM d.records WHERE ProWerkId = ? AND ArtikelId = 0", {line}).toDouble(), 10.0);

    // A line whose details add up to nothing keeps its material amount.
    const qint64 lineWithout = sql.value("SELECT WerkId FROM w.records WHERE ProjectId = ? AND WerkId NOT IN"
                                         " (SELECT ProWerkId FROM d.records) AND Materiaal <> 0 LIMIT 1", {id}).toLongLong();
    // Runs only if the demo has a line with material but no details; that line's material must
    // survive a second update.
    if (lineWithout != 0) {
        const double before = sql.value("SELECT Materiaal FROM w.records WHERE WerkId = ?", {lineWithout}).toDouble();
        ASSERT_EQ(cli({"update-prices", "1002"}).code, 0);
        EXPECT_EQ(sql.value("SELECT Materiaal FROM w.records WHERE WerkId = ?", {lineWithout}).toDouble(), before);
    }
}

} // namespace
