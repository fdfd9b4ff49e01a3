#include "support/CliRun.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "registers/artik/TDm_Artik.h"
#include "settings/TDm_System.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ArticleCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const CliRun demo = runCli({"--data", m_dir.path(), "demo"});
        ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
        EXPECT_TRUE(demo.out.contains(QStringLiteral("Materiaalgroepen: 12"))) << demo.out.toStdString();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static bool isPdf(const QString &file)
    {
        QFile pdf(file);
        return pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-";
    }

    QTemporaryDir m_dir;
};

TEST_F(ArticleCliTest, DemoArticlesHaveExistingGroupsAndSuppliersAndPlantAttributes)
{
    TDm_DBFuncties::Startup startup;
    startup.arguments = {QStringLiteral("0")};
    startup.dataDirectory = m_dir.path();
    TDm_DBFuncties dbf(startup);
    dbf.BuildCatalogue();
    TDm_System::Options options;
    options.settingsDataFile.clear();
    TDm_System system(dbf, options);
    TDm_Artik artik(dbf, system);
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
        {{"article-groups"}, "Overzicht materiaalgroepen: 1 pagina's"},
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
