#include "support/Administration.h"
#include "support/CliRun.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/artik/TDm_Artik.h"
#include "settings/TDm_System.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ArticleCliTest : public CliDemoTest {
protected:
    void SetUp() override
    {
        CliDemoTest::SetUp();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(demoRun.out.contains(QStringLiteral("Materiaalgroepen: 12"))) << demoRun.out.toStdString();
    }
};

TEST_F(ArticleCliTest, DemoArticlesHaveExistingGroupsAndSuppliersAndPlantAttributes)
{
    Administration administration(m_dir.path());
    TDm_Artik artik(administration.dbf, administration.system);
    ASSERT_TRUE(artik.isReady());

    Table &all = artik.wwTable_ArtHulp;
    EXPECT_GE(all.recordCount(), 380);
    int plants = 0;
    for (all.first(); !all.eof(); all.next()) {
        SCOPED_TRACE(all.value(QStringLiteral("Artikelnr")).toString().toStdString());
        EXPECT_TRUE(artik.marginFactor(0, all.value(QStringLiteral("OpslagCode")).toLongLong()).has_value());
        EXPECT_TRUE(artik.wwTable_LevHulp
                        .lookup(QStringLiteral("AdresId"), {all.value(QStringLiteral("IdLeverancier"))},
                                QStringLiteral("Naam"))
                        .isValid());
        EXPECT_GT(all.value(QStringLiteral("Verkoop")).toDouble(), all.value(QStringLiteral("Inkoop")).toDouble());
        EXPECT_FALSE(all.value(QStringLiteral("Eenheid")).isNull());
        if (!all.value(QStringLiteral("Kleur")).toString().isEmpty()) {
            ++plants;
            EXPECT_FALSE(all.value(QStringLiteral("Bloei")).toString().isEmpty());
            EXPECT_FALSE(all.value(QStringLiteral("Hoogte")).toString().isEmpty());
        }
    }
    EXPECT_GE(plants, 150);
}

// A packing named in the description is the unit the article is sold by.
TEST_F(ArticleCliTest, DemoArticleUnitsAgreeWithTheirDescriptions)
{
    Administration administration(m_dir.path());
    TDm_Artik artik(administration.dbf, administration.system);
    ASSERT_TRUE(artik.isReady());
    const std::pair<const char *, const char *> packings[] = {
        {", los gestort", "m3"}, {", big bag 1 m3", "st"}, {", zak 40 ltr", "zak"}, {", 20 kg", "zak"}, {", 40 ltr", "zak"},
    };
    Table &all = artik.wwTable_ArtHulp;
    int packed = 0;
    for (all.first(); !all.eof(); all.next()) {
        const QString description = all.value(QStringLiteral("OmschrijvingLang")).toString();
        const QString unit = administration.system.wwTable_Eh
                                 .lookup(QStringLiteral("EenheidId"), {all.value(QStringLiteral("Eenheid"))},
                                         QStringLiteral("EhAfkorting"))
                                 .toString();
        EXPECT_FALSE(description.endsWith(QStringLiteral(", bulk"))) << description.toStdString();
        for (const auto &[suffix, expected] : packings) {
            if (description.endsWith(QLatin1String(suffix))) {
                ++packed;
                EXPECT_EQ(unit, QLatin1String(expected)) << description.toStdString();
            }
        }
    }
    EXPECT_GE(packed, 20);
}

TEST_F(ArticleCliTest, PrintsArticleListPriceListAndGroups)
{
    const struct {
        QStringList arguments;
        const char *title;
    } cases[] = {
        {{"articles", "--all", "--new-page"}, "Overzicht materialen: "},
        {{"articles", "--group", "vaste planten"}, "Overzicht materialen: "},
        {{"articles", "--all", "--pricelist", "--incl-btw"}, "Prijslijst inclusief BTW: "},
        {{"articles", "--pricelist"}, "Prijslijst exclusief BTW: "},
        {{"article-groups"}, "Overzicht materiaalgroepen: 1 pagina"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(path("out.pdf"));
        const CliRun printed =
            runCli(QStringList{"--data", m_dir.path(), "print"} + c.arguments + QStringList{"--pdf", path("out.pdf")});
        ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
        EXPECT_TRUE(printed.out.startsWith(QLatin1String(c.title))) << printed.out.toStdString();
        EXPECT_TRUE(isPdf(path("out.pdf")));
    }
}

TEST_F(ArticleCliTest, RefusesContradictoryOptionsAndUnknownGroups)
{
    const struct {
        QStringList arguments;
        int code;
    } cases[] = {
        {{"articles", "--group", "Bomen", "--all"}, 2},
        {{"articles", "--incl-btw"}, 2},
        {{"articles", "--group", "Bestaat niet"}, 1},
    };
    for (const auto &c : cases) {
        const CliRun printed =
            runCli(QStringList{"--data", m_dir.path(), "print"} + c.arguments + QStringList{"--pdf", path("x.pdf")});
        EXPECT_EQ(printed.code, c.code) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(printed.err.isEmpty());
        EXPECT_FALSE(QFile::exists(path("x.pdf")));
    }
}

} // namespace
