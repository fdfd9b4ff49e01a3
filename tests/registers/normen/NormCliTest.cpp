#include "support/Administration.h"
#include "support/CliRun.h"

#include "cli/Demo.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/normen/TDm_Normen.h"
#include "settings/TDm_System.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// One demo administration for all cases: the demo is the slow part.
class NormCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        // The demo parts the norms build on, in the demo's order; the others are not needed here.
        Administration administration(s_dir->path());
        QTextStream out(&s_demoOut);
        DemoContext demo{administration.dbf, administration.system, out};
        for (const QList<DemoPart> &parts : {settingsDemoParts(), articleDemoParts(), normDemoParts()}) {
            for (const DemoPart &part : parts) {
                try {
                    part.fill(demo);
                } catch (const EngineError &error) {
                    FAIL() << part.name.toStdString() << ": " << error.message().toStdString();
                }
            }
        }
        out.flush();
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static QString path(const QString &name) { return s_dir->filePath(name); }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_demoOut;
};

TEST_F(NormCliTest, DemoNormsHaveUnitsAndMaterialListsOfExistingArticles)
{
    EXPECT_TRUE(s_demoOut.contains(QStringLiteral("Groepen: 15"))) << s_demoOut.toStdString();
    EXPECT_TRUE(s_demoOut.contains(QStringLiteral("Locaties: 10"))) << s_demoOut.toStdString();

    Administration administration(s_dir->path());
    TDm_System &system = administration.system;
    TDm_Normen normen(administration.dbf, system);
    ASSERT_TRUE(normen.isReady());

    Table &norms = normen.wwTable_NormHulp;
    EXPECT_GE(norms.recordCount(), 110);
    int withMaterial = 0;
    for (norms.first(); !norms.eof(); norms.next()) {
        SCOPED_TRACE(norms.value(QStringLiteral("Omschrijving")).toString().toStdString());
        EXPECT_TRUE(system.wwTable_Eh
                        .lookup(QStringLiteral("EenheidId"), {norms.value(QStringLiteral("Eenheid"))},
                                QStringLiteral("EhAfkorting"))
                        .isValid());
        EXPECT_GT(norms.value(QStringLiteral("Norm_1")).toDouble(), 0);
        const TDm_Normen::DetailTotals totals = normen.detailTotals(norms.value(QStringLiteral("AutoId")).toLongLong());
        if (totals.Detailtotaal != 0) {
            ++withMaterial;
            EXPECT_NEAR(norms.value(QStringLiteral("Materiaal")).toDouble(), totals.Detailtotaal, 0.006);
        }
    }
    EXPECT_GE(withMaterial, 80);
    Table &details = normen.wwTable_DetHulp;
    for (details.first(); !details.eof(); details.next())
        EXPECT_TRUE(normen.wwTable_ArtHulp
                        .lookup(QStringLiteral("AutoId"), {details.value(QStringLiteral("ArtikelId"))},
                                QStringLiteral("AutoId"))
                        .isValid());
}

TEST_F(NormCliTest, PrintsNormsGroupsAndLocations)
{
    const struct {
        QStringList arguments;
        const char *title;
    } cases[] = {
        {{"norms", "--all", "--details"}, "Overzicht normen: "},
        {{"norms", "--group", "30", "--same-page"}, "Overzicht normen: 1 pagina"},
        {{"groups"}, "Overzicht groepen: 1 pagina"},
        {{"locations"}, "Overzicht locaties: 1 pagina"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(path("out.pdf"));
        const CliRun printed =
            runCli(QStringList{"--data", s_dir->path(), "print"} + c.arguments + QStringList{"--pdf", path("out.pdf")});
        ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
        EXPECT_TRUE(printed.out.startsWith(QLatin1String(c.title))) << printed.out.toStdString();
        EXPECT_TRUE(isPdf(path("out.pdf")));
    }
}

TEST(NormCliOptionsTest, RefusesContradictoryOptionsAndUnknownGroups)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const struct {
        QStringList arguments;
        int code;
    } cases[] = {
        {{"norms", "--group", "10", "--all"}, 2},
        {{"norms", "--group", "tien"}, 2},
        {{"norms", "--group", "999"}, 1},
        {{"groups", "--details"}, 2},
    };
    for (const auto &c : cases) {
        const QString pdf = directory.filePath(QStringLiteral("x.pdf"));
        const CliRun printed =
            runCli(QStringList{"--data", directory.path(), "print"} + c.arguments + QStringList{"--pdf", pdf});
        EXPECT_EQ(printed.code, c.code) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(printed.err.isEmpty());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

} // namespace
