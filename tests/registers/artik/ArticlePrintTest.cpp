#include "ArtikFixture.h"

#include "core/Money.h"
#include "documents/report/PageItem.h"
#include "registers/artik/ArticleGroupsDocument.h"
#include "registers/artik/ArticleListDocument.h"

namespace {

using report::TextItem;

class ArticlePrintTest : public ArtikFixture {
protected:
    void SetUp() override
    {
        ArtikFixture::SetUp();
        addVatCode(QStringLiteral("H"), 21);
        paving = addGroup(QStringLiteral("Bestrating"), 20);
        addArticle(QStringLiteral("B-1"), 8.00, 10.00, 0, 3);
        addArticle(QStringLiteral("B-2"), 1.50, 2.25, 0, 2);
        plants = addGroup(QStringLiteral("Planten"), 40);
        addArticle(QStringLiteral("P-1"), 1.00, 1.95, 0, 0);
    }

    qint64 paving = 0;
    qint64 plants = 0;
};

TEST_F(ArticlePrintTest, PriceListInclusiveVatAddsTheArticlesPercentage)
{
    EXPECT_EQ(Money::format(ArticleListDocument::listPrice(10.00, 21, true)), QStringLiteral("12,10"));
    EXPECT_EQ(Money::format(ArticleListDocument::listPrice(10.00, 21, false)), QStringLiteral("10,00"));

    ASSERT_TRUE(showGroup(paving));
    ArticleListDocument::Options options;
    options.priceList = true;
    options.inclVat = true;
    const ArticleListDocument document(*artik, options);
    EXPECT_EQ(document.title(), QStringLiteral("Prijslijst inclusief BTW"));
    const report::PageModel model = document.build();
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.setup().orientation, QPageLayout::Portrait);
    const QStringList texts = model.page(0).texts();
    for (const char *text : {"Prijslijst inclusief BTW", "ArtikelNr.", "Verkoop", "Bestrating", "B-1", "12,10", "2,72"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(texts.contains(QStringLiteral("P-1")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Inkoop")));
}

TEST_F(ArticlePrintTest, ArticleListOfAllGroupsShowsStockValuesPerGroupOnPagesOfTheirOwn)
{
    ASSERT_TRUE(showGroup(plants));
    ArticleListDocument::Options options;
    options.allGroups = true;
    const ArticleListDocument document(*artik, options);
    const report::PageModel model = document.build();
    EXPECT_EQ(model.setup().orientation, QPageLayout::Landscape);
    ASSERT_EQ(model.pageCount(), 2);
    const QStringList first = model.page(0).texts();
    for (const char *text : {"Overzicht materialen", "Min.Voorr.", "Pr.Datum", "Bestrating", "B-2", "8,00", "3,00"})
        EXPECT_TRUE(first.contains(QLatin1String(text))) << text;
    // 3 × 8,00 + 2 × 1,50 and 3 × 10,00 + 2 × 2,25
    EXPECT_TRUE(first.contains(QStringLiteral("27,00")));
    EXPECT_TRUE(first.contains(QStringLiteral("34,50")));
    EXPECT_TRUE(model.page(1).texts().contains(QStringLiteral("Planten")));
    EXPECT_EQ(artik->wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), plants);
}

TEST_F(ArticlePrintTest, GroupGoingOnOverAPageIsNamedAgainAsContinued)
{
    ASSERT_TRUE(showGroup(plants));
    for (int i = 0; i < 120; ++i)
        addArticle(QStringLiteral("P-%1").arg(100 + i), 1, 2);
    const report::PageModel model = ArticleListDocument(*artik, {}).build();
    ASSERT_GE(model.pageCount(), 2);
    EXPECT_TRUE(model.page(0).texts().contains(QStringLiteral("Planten")));
    const QStringList second = model.page(1).texts();
    EXPECT_TRUE(second.contains(QStringLiteral("Planten (vervolg)")));
    EXPECT_TRUE(second.contains(QStringLiteral("ArtikelNr.")));
}

TEST_F(ArticlePrintTest, GroupListInTwoColumnPairsAboveFiftyGroups)
{
    const report::PageModel few = ArticleGroupsDocument(artik->wwTable_ArtGroep, {}).build();
    QStringList texts = few.page(0).texts();
    for (const char *text : {"Overzicht materiaalgroepen", "Omschrijving", "Winst", "Bestrating", "20,00 %"})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;

    for (int i = 0; i < 51; ++i)
        addGroup(QStringLiteral("Groep %1").arg(i, 2, 10, QLatin1Char('0')), i);
    const report::PageModel many = ArticleGroupsDocument(artik->wwTable_ArtGroep, {}).build();
    texts = many.page(0).texts();
    EXPECT_EQ(texts.count(QStringLiteral("Omschrijving")), 2);
    // 53 groups: row 0 holds groups 1 and 28
    const report::Page &page = many.page(0);
    const TextItem *left = nullptr;
    const TextItem *right = nullptr;
    for (const TextItem *item : page.itemsOf<TextItem>()) {
        if (item->text == QStringLiteral("Bestrating"))
            left = item;
        if (item->text == QStringLiteral("Groep 26"))
            right = item;
    }
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->origin.y(), right->origin.y(), 0.01);
}

} // namespace
