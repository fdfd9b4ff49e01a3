#include "EstimateTables.h"
#include "support/AdministrationFixture.h"
#include "support/CliRun.h"
#include "support/QtPrinters.h"

#include <QHash>

namespace {

// Key=value lines of the command's output.
QHash<QString, QString> values(const QString &out)
{
    QHash<QString, QString> result;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at > 0)
            result.insert(line.left(at), line.mid(at + 1));
    }
    return result;
}

// One project "2026-01" with labour surcharge 10 %, material surcharge 20 % and risk and profit
// 5 %, wage 40, VAT H 21 %:
//   line 1: 10 × (norm 0.5, material 12.00)       labour 200, material 120
//   line 2: 1 × subcontracted 300.00, provisional  not surcharged
// Cost total 620, VAT 130.20. Contract sum 200 × 1.10 × 1.05 + 120 × 1.20 × 1.05 + 300
// = 231 + 151.20 + 300 = 682.20, VAT 143.262.
class ProjectTotalsCliTest : public AdministrationFixture {
protected:
    void SetUp() override
    {
        estimateTables().copyTo(m_data.path());
        AdministrationFixture::SetUp();
        const qint64 customer = append(14, {{"Naam", "A. Bakker"}, {"Zoekcode", "BAKKER"}});
        projectId = append(15, {{"AdresId", customer},
                                {"Projectnummer", "2026-01"},
                                {"Locatie", true},
                                {"BtwId", "H"},
                                {"BtwIdMa", "H"},
                                {"BtwIdMe", "H"},
                                {"BtwIdDe", "H"},
                                {"OpslagLonen", 10.0},
                                {"OpslagMateriaal", 20.0},
                                {"OpslagRW", 5.0}});
        const qint64 wage = append(2, {{"ProjectId", projectId}, {"Omschrijving", "Hovenier"}, {"Uurloon", 40.0}});
        const qint64 location = append(16, {{"ProjectId", projectId}, {"AdresId", customer}, {"LocatieNr", 1}});
        const qint64 locationGroup =
            append(17, {{"ProjectId", projectId}, {"AdresId", customer}, {"ProLocId", location}, {"GroepNr", 10}});
        const qint64 projectGroup = append(18, {{"ProjectId", projectId}, {"AdresId", customer}, {"GroepNr", 10}});
        const QList<QPair<const char *, QVariant>> line = {
            {"ProjectId", projectId}, {"AdresId", customer}, {"LocGrpId", locationGroup}, {"ProGrpId", projectGroup},
            {"Uurloon", wage},        {"BtwLoon", "H"},      {"BtwMateriaal", "H"},       {"BtwMaterieel", "H"},
            {"BtwDerden", "H"}};
        append(19, line + QList<QPair<const char *, QVariant>>{{"Volgnummer", 1}, {"Aantal", 10.0}, {"Norm", 0.5},
                                                               {"Materiaal", 12.0}});
        append(19, line + QList<QPair<const char *, QVariant>>{{"Volgnummer", 2}, {"Aantal", 1.0}, {"Derden", 300.0},
                                                               {"StelPost", true}});
    }

    qint64 append(int table, const QList<QPair<const char *, QVariant>> &fields)
    {
        Table rows;
        dbf->OpenTable(rows, table);
        rows.append();
        for (const auto &[name, value] : fields)
            rows.setValue(QLatin1String(name), value);
        rows.post();
        return rows.value(0).toLongLong();
    }

    CliRun run(const QStringList &arguments) const
    {
        return runCli(QStringList{QStringLiteral("--data"), m_data.path(), QStringLiteral("project-totals")} + arguments);
    }

    QVariant stored(const QString &field) const
    {
        Table projects;
        dbf->OpenTable(projects, 15);
        return projects.lookup(QStringLiteral("ProjectId"), {projectId}, field);
    }

    qint64 projectId = 0;
};

TEST_F(ProjectTotalsCliTest, PrintsAndStoresTheProjectTotals)
{
    const CliRun result = run({QStringLiteral("2026-01")});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    const QHash<QString, QString> expected = {
        {"Rekenbedrag", "620.00"}, {"RekenBtw", "130.20"},  {"Aanneemsom", "682.20"},  {"AanneemBtw", "143.26"},
        {"Stelposten", "300.00"},  {"StelpostBtw", "63.00"}, {"VcUren", "5.000"},      {"VcLoon", "200.00"},
        {"VcMateriaal", "120.00"}, {"VcMaterieel", "0.00"},  {"VcDerden", "300.00"},
    };
    EXPECT_EQ(values(result.out), expected);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("VcUren")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("VcLoon")).toDouble(), 200);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("VcMateriaal")).toDouble(), 120);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("VcDerden")).toDouble(), 300);
}

TEST_F(ProjectTotalsCliTest, UnknownVatCodesAreReportedWithoutFailing)
{
    Table lines;
    dbf->OpenTable(lines, 19);
    lines.first();
    lines.edit();
    lines.setValue(QStringLiteral("BtwMaterieel"), QStringLiteral("X"));  // no equipment amount: totals stay
    lines.post();
    const CliRun result = run({QStringLiteral("2026-01")});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(TDm_Begroten::onbekendeBtwText(QStringLiteral("X")))) << result.err.toStdString();
    EXPECT_EQ(values(result.out).value("Aanneemsom"), QStringLiteral("682.20"));
}

TEST_F(ProjectTotalsCliTest, DesiredSumGivesTheFactorAndIsReached)
{
    struct Case {
        QStringList arguments;
        QString factor, aanneemsom, aanneemBtw;
    };
    // Excl. VAT: (900 - 300) / (682.20 - 300). Incl. VAT: (1000 - 363) / (825.462 - 363), and
    // 826.45 + 173.55 = 1000.
    const Case cases[] = {
        {{"--desired", "900"}, "1.569859", "900.00", "189.00"},
        {{"--desired", "1000,00", "--incl-btw"}, "1.377410", "826.45", "173.55"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(QStringList{QStringLiteral("2026-01")} + c.arguments);
        ASSERT_EQ(result.code, 0) << result.err.toStdString();
        const QHash<QString, QString> printed = values(result.out);
        EXPECT_EQ(printed.value("Aanneemsom"), QStringLiteral("682.20"));  // the totals themselves at factor 1
        EXPECT_EQ(printed.value("Factor"), c.factor);
        EXPECT_EQ(printed.value("AangepasteAanneemsom"), c.aanneemsom);
        EXPECT_EQ(printed.value("AangepasteAanneemBtw"), c.aanneemBtw);
    }
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("VcLoon")).toDouble(), 200);  // the raw totals, never adjusted
}

TEST_F(ProjectTotalsCliTest, NothingButProvisionalSumsCannotBeAdjusted)
{
    Table lines;
    dbf->OpenTable(lines, 19);
    lines.first();
    lines.edit();
    lines.setValue(QStringLiteral("Aantal"), 0.0);
    lines.post();
    const CliRun result = run({QStringLiteral("2026-01"), QStringLiteral("--desired"), QStringLiteral("900")});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("bevat niets dan stelposten"))) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
}

TEST_F(ProjectTotalsCliTest, RefusesUnknownProjectsAndBadAmounts)
{
    struct Case {
        QStringList arguments;
        int code;
        QString message;
    };
    const Case cases[] = {
        {{"9999"}, 1, "Project 9999 bestaat niet."},
        {{"2026-01", "--desired", "abc"}, 2, "Ongeldig bedrag abc"},
        {{"2026-01", "--desired", "-5"}, 2, "Ongeldig bedrag -5"},
        {{"2026-01", "--desired", "1.000,00"}, 2, "Ongeldig bedrag 1.000,00"},
        {{"2026-01", "--desired"}, 2, "--desired verwacht een bedrag."},
        {{"2026-01", "--incl-btw"}, 2, "--incl-btw hoort bij --desired."},
        {{}, 2, "Geef het projectnummer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST(ProjectTotalsDemoTest, DemoProjectsHaveConsistentTotals)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const CliRun demo = runCli({QStringLiteral("--data"), data.path(), QStringLiteral("demo")});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains(QStringLiteral("Projecten: 3"))) << demo.out.toStdString();

    // 1002 is navigated by locations, 1003 without, 1004 has provisional sums and surcharges.
    for (const QString &number : {QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")}) {
        SCOPED_TRACE(number.toStdString());
        const CliRun result =
            runCli({QStringLiteral("--data"), data.path(), QStringLiteral("project-totals"), number});
        ASSERT_EQ(result.code, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        const QHash<QString, QString> printed = values(result.out);
        const double cost = printed.value("Rekenbedrag").toDouble();
        EXPECT_GT(cost, 1000);
        EXPECT_NEAR(cost,
                    printed.value("VcLoon").toDouble() + printed.value("VcMateriaal").toDouble()
                        + printed.value("VcMaterieel").toDouble() + printed.value("VcDerden").toDouble(),
                    0.02);
        EXPECT_GT(printed.value("Aanneemsom").toDouble(), cost);
        EXPECT_GT(printed.value("VcUren").toDouble(), 0);
        EXPECT_EQ(printed.value("Stelposten").toDouble() > 0, number == QLatin1String("1004"));
    }
}

} // namespace
