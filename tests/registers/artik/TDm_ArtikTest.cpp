#include "ArtikFixture.h"

#include "core/Money.h"
#include "registers/artik/PriceRounding.h"

#include <QFile>

namespace {

const QDate today = QDate::currentDate();

using ArtikModuleTest = ArtikFixture;

TEST_F(ArtikModuleTest, OpensItsViewsWithArticlesOfTheShownGroupInArticleNumberOrder)
{
    for (const char *file : {"0Kleur.db", "0Hoog.db", "0Bloei.db", "0ArtGrp.db", "0Lever.db", "0Artik.db"})
        EXPECT_TRUE(QFile::exists(dataFile(QLatin1String(file)))) << file;
    EXPECT_EQ(artik->wwTable_ArtGroep.indexName(), QStringLiteral("Groep"));
    EXPECT_EQ(artik->wwTable_Artikel.indexName(), QStringLiteral("ArtikelNummer"));

    const qint64 plants = addGroup(QStringLiteral("Vaste planten"), 35);
    addArticle(QStringLiteral("P-2"), 1, 2);
    addArticle(QStringLiteral("P-1"), 1, 2);
    const qint64 paving = addGroup(QStringLiteral("Bestrating"), 20);
    addArticle(QStringLiteral("B-1"), 1, 2);

    ASSERT_TRUE(showGroup(plants));
    Table &articles = artik->wwTable_Artikel;
    ASSERT_EQ(articles.recordCount(), 2);
    EXPECT_EQ(articles.valueAt(0, articles.fieldIndex(QStringLiteral("Artikelnr"))).toString(), QStringLiteral("P-1"));
    EXPECT_EQ(articles.valueAt(1, articles.fieldIndex(QStringLiteral("Artikelnr"))).toString(), QStringLiteral("P-2"));
    ASSERT_TRUE(showGroup(paving));
    EXPECT_EQ(articles.recordCount(), 1);
    EXPECT_FALSE(artik->wwTable_ArtGroep.value(QStringLiteral("LkUpArtNr")).isNull());
}

TEST_F(ArtikModuleTest, NewArticleGetsTodayAndVatCodeHAndItsShortDescriptionOnPost)
{
    addVatCode(QStringLiteral("H"), 21);
    addGroup(QStringLiteral("Grond"), 10);
    Table &articles = artik->wwTable_Artikel;
    articles.append();
    EXPECT_EQ(articles.value(QStringLiteral("LaatstePrWijziging")).toDate(), today);
    EXPECT_EQ(articles.value(QStringLiteral("BtwCode")).toString(), QStringLiteral("H"));
    const QString longText = QStringLiteral("Bomengrond, gezeefd, met 20 % compost, geleverd per kuub in bulk");
    articles.setValue(QStringLiteral("OmschrijvingLang"), longText);
    articles.setValue(QStringLiteral("Verkoop"), 10.0);
    articles.post();
    const qint64 id = articles.value(QStringLiteral("AutoId")).toLongLong();
    EXPECT_EQ(stored(id, QStringLiteral("Omschrijving")).toString(), longText.left(50));
    EXPECT_EQ(stored(id, QStringLiteral("OmschrijvingLang")).toString(), longText);
    EXPECT_EQ(Money::format(articles.value(QStringLiteral("Inclusief")).toDouble()), QStringLiteral("12,10"));
    EXPECT_EQ(articles.value(QStringLiteral("BtwPerc")).toDouble(), 21.0);
}

struct AutoSalesCase {
    bool autoVerkoop;
    double margin;
    double opslag;
    double inkoop;
    const char *verkoop;
};

class AutoSalesPriceTest : public ArtikFixture, public ::testing::WithParamInterface<AutoSalesCase> {};

TEST_P(AutoSalesPriceTest, PurchasePriceSetsSalesPriceFromMarginAndAlwaysTheDate)
{
    const AutoSalesCase c = GetParam();
    addGroup(QStringLiteral("Hout"), c.margin);
    const qint64 id = addArticle(QStringLiteral("H-1"), 1, 7.77, c.opslag);
    Table &articles = artik->wwTable_Artikel;
    articles.edit();
    articles.setValue(QStringLiteral("LaatstePrWijziging"), QDate(2020, 1, 1));
    articles.post();

    setSetting(QStringLiteral("AutoVerkoop"), c.autoVerkoop);
    articles.edit();
    articles.setValue(QStringLiteral("Inkoop"), c.inkoop);
    articles.post();
    EXPECT_EQ(QString::number(stored(id, QStringLiteral("Verkoop")).toDouble(), 'f', 2), QLatin1String(c.verkoop));
    EXPECT_EQ(stored(id, QStringLiteral("LaatstePrWijziging")).toDate(), today);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoSalesPriceTest,
                         ::testing::Values(AutoSalesCase{true, 25, 0, 10.0, "12.50"},
                                           AutoSalesCase{true, 25, 40, 10.0, "14.00"},
                                           AutoSalesCase{true, 33, 0, 1.11, "1.48"},
                                           AutoSalesCase{false, 25, 0, 10.0, "7.77"}));

TEST_F(ArtikModuleTest, SalesPriceChangeSetsTheDate)
{
    addGroup(QStringLiteral("Hout"), 10);
    const qint64 id = addArticle(QStringLiteral("H-1"), 1, 2);
    Table &articles = artik->wwTable_Artikel;
    articles.edit();
    articles.setValue(QStringLiteral("LaatstePrWijziging"), QDate(2020, 1, 1));
    articles.post();
    articles.edit();
    articles.setValue(QStringLiteral("Verkoop"), 3.0);
    articles.post();
    EXPECT_EQ(stored(id, QStringLiteral("LaatstePrWijziging")).toDate(), today);
}

TEST_F(ArtikModuleTest, AmountReceivedIsAddedToStockAndCleared)
{
    addGroup(QStringLiteral("Hout"), 10);
    const qint64 id = addArticle(QStringLiteral("H-1"), 1, 2, 0, 12);
    Table &articles = artik->wwTable_Artikel;
    articles.edit();
    articles.setValue(QStringLiteral("Tydelyk"), 5.0);
    EXPECT_EQ(articles.value(QStringLiteral("Tydelyk")).toDouble(), 0.0);
    articles.post();
    EXPECT_EQ(stored(id, QStringLiteral("Voorraad")).toDouble(), 17.0);
    EXPECT_EQ(stored(id, QStringLiteral("Tydelyk")).toDouble(), 0.0);
}

TEST(PriceRoundingTest, RoundsToCentsWithHalvesUp)
{
    const struct {
        double amount;
        const char *rounded;
    } cases[] = {
        {1.375, "1.38"}, {1.25 * 1.1, "1.38"}, {1.374, "1.37"}, {2.675, "2.68"},
        {0.0, "0.00"},   {-1.375, "-1.37"},    {-1.376, "-1.38"}, {12345.005, "12345.01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QString::number(PriceRounding::round(c.amount), 'f', 2), QLatin1String(c.rounded)) << c.amount;
}

struct BulkCase {
    const char *name;
    PriceChangeOptions options;
    bool autoVerkoop;
    double inkoop, verkoop, opslag;
    const char *newInkoop;
    const char *newVerkoop;
};

PriceChangeOptions bulk(bool purchase, bool sales, bool automatic, double pi, double pv)
{
    PriceChangeOptions options;
    options.purchase = purchase;
    options.sales = sales;
    options.automaticSales = automatic;
    options.purchasePercentage = pi;
    options.salesPercentage = pv;
    options.effectiveDate = QDate(2027, 3, 1);
    return options;
}

class BulkPriceChangeTest : public ArtikFixture, public ::testing::WithParamInterface<BulkCase> {};

// The group has margin 25.
TEST_P(BulkPriceChangeTest, ChangesPricesAndSetsTheChosenDate)
{
    const BulkCase c = GetParam();
    addGroup(QStringLiteral("Bestrating"), 25);
    const qint64 id = addArticle(QStringLiteral("B-1"), c.inkoop, c.verkoop, c.opslag);
    setSetting(QStringLiteral("AutoVerkoop"), c.autoVerkoop);
    EXPECT_EQ(artik->changePrices(c.options), 1);
    EXPECT_EQ(QString::number(stored(id, QStringLiteral("Inkoop")).toDouble(), 'f', 2), QLatin1String(c.newInkoop));
    EXPECT_EQ(QString::number(stored(id, QStringLiteral("Verkoop")).toDouble(), 'f', 2), QLatin1String(c.newVerkoop));
    EXPECT_EQ(stored(id, QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2027, 3, 1));
    EXPECT_EQ(QString::number(artik->wwTable_Artikel.value(QStringLiteral("Inkoop")).toDouble(), 'f', 2),
              QLatin1String(c.newInkoop));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulkPriceChangeTest,
    ::testing::Values(
        BulkCase{"PurchaseOnly", bulk(true, false, false, 10, 10), false, 1.25, 3.00, 0, "1.38", "3.00"},
        BulkCase{"PurchaseDown", bulk(true, false, false, -10, -10), false, 1.25, 3.00, 0, "1.13", "3.00"},
        BulkCase{"SalesOnly", bulk(false, true, false, 0, 5), false, 1.25, 3.00, 0, "1.25", "3.15"},
        BulkCase{"BothPercentages", bulk(true, true, false, 10, 20), false, 2.00, 3.00, 0, "2.20", "3.60"},
        BulkCase{"AutomaticFromGroup", bulk(true, false, true, 10, 10), false, 2.00, 9.99, 0, "2.20", "2.75"},
        BulkCase{"AutomaticFromOpslag", bulk(false, false, true, 0, 0), false, 2.00, 9.99, 40, "2.00", "2.80"},
        BulkCase{"AutomaticOnZeroPurchase", bulk(true, false, true, 10, 10), false, 0.00, 9.99, 0, "0.00", "0.00"},
        BulkCase{"AutomaticIgnoredWithSales", bulk(false, true, true, 0, 10), false, 2.00, 3.00, 0, "2.00", "3.30"},
        BulkCase{"AutoVerkoopThenSales", bulk(true, true, false, 10, 10), true, 2.00, 9.99, 0, "2.20", "3.03"}),
    [](const ::testing::TestParamInfo<BulkCase> &info) { return std::string(info.param.name); });

TEST_F(ArtikModuleTest, BulkChangeOfShownGroupLeavesOtherGroupsAlone)
{
    const qint64 plants = addGroup(QStringLiteral("Planten"), 50);
    const qint64 plant = addArticle(QStringLiteral("P-1"), 2.00, 3.00);
    addGroup(QStringLiteral("Hout"), 10);
    const qint64 timber = addArticle(QStringLiteral("H-1"), 2.00, 3.00);
    ASSERT_TRUE(showGroup(plants));

    EXPECT_EQ(artik->changePrices(bulk(true, false, false, 10, 10)), 1);
    EXPECT_EQ(stored(plant, QStringLiteral("Inkoop")).toDouble(), 2.20);
    EXPECT_EQ(stored(timber, QStringLiteral("Inkoop")).toDouble(), 2.00);
}

// With all groups, each article's sales price follows its own group's margin, whichever
// group is shown; an article whose group is gone keeps its prices.
TEST_F(ArtikModuleTest, BulkChangeOfAllGroupsUsesEachArticlesOwnGroup)
{
    const qint64 plants = addGroup(QStringLiteral("Planten"), 50);
    const qint64 plant = addArticle(QStringLiteral("P-1"), 2.00, 3.00);
    addGroup(QStringLiteral("Hout"), 10);
    const qint64 timber = addArticle(QStringLiteral("H-1"), 2.00, 3.00);
    const qint64 orphan = addArticle(QStringLiteral("H-2"), 2.00, 3.00);
    Table &articles = artik->wwTable_Artikel;
    ASSERT_TRUE(articles.locate(QStringLiteral("AutoId"), {orphan}));
    articles.edit();
    articles.setValue(QStringLiteral("OpslagCode"), 999);
    articles.post();
    ASSERT_TRUE(showGroup(plants));

    PriceChangeOptions options = bulk(false, false, true, 0, 0);
    options.allGroups = true;
    EXPECT_EQ(artik->changePrices(options), 2);
    EXPECT_EQ(stored(plant, QStringLiteral("Verkoop")).toDouble(), 3.00);
    EXPECT_EQ(stored(timber, QStringLiteral("Verkoop")).toDouble(), 2.20);
    EXPECT_EQ(stored(orphan, QStringLiteral("Verkoop")).toDouble(), 3.00);
    EXPECT_EQ(stored(orphan, QStringLiteral("LaatstePrWijziging")).toDate(), today);
    EXPECT_EQ(artik->wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), plants);
}

TEST_F(ArtikModuleTest, ShowingAFoundArticleSelectsItsGroupFirst)
{
    const qint64 plants = addGroup(QStringLiteral("Planten"), 50);
    addArticle(QStringLiteral("P-1"), 1, 2);
    const qint64 plant = addArticle(QStringLiteral("P-2"), 1, 2);
    const qint64 timberGroup = addGroup(QStringLiteral("Hout"), 10);
    const qint64 timber = addArticle(QStringLiteral("H-1"), 1, 2);

    ASSERT_TRUE(artik->showArticle(plant));
    EXPECT_EQ(artik->wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), plants);
    EXPECT_EQ(artik->wwTable_Artikel.value(QStringLiteral("AutoId")).toLongLong(), plant);

    Table &articles = artik->wwTable_Artikel;
    articles.edit();
    articles.setValue(QStringLiteral("OpslagCode"), 999);
    articles.post();
    ASSERT_TRUE(artik->showArticle(timber));
    EXPECT_FALSE(artik->showArticle(plant));
    EXPECT_FALSE(artik->showArticle(123456));
    EXPECT_EQ(artik->wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), timberGroup);
    EXPECT_EQ(artik->wwTable_Artikel.value(QStringLiteral("AutoId")).toLongLong(), timber);
}

TEST_F(ArtikModuleTest, DeletingAGroupDeletesItsArticlesOnly)
{
    const qint64 plants = addGroup(QStringLiteral("Planten"), 50);
    const qint64 plant1 = addArticle(QStringLiteral("P-1"), 1, 2);
    const qint64 plant2 = addArticle(QStringLiteral("P-2"), 1, 2);
    const qint64 timberGroup = addGroup(QStringLiteral("Hout"), 10);
    const qint64 timber = addArticle(QStringLiteral("H-1"), 1, 2);
    ASSERT_TRUE(showGroup(plants));

    artik->deleteGroup();
    EXPECT_FALSE(stored(plant1, QStringLiteral("AutoId")).isValid());
    EXPECT_FALSE(stored(plant2, QStringLiteral("AutoId")).isValid());
    EXPECT_TRUE(stored(timber, QStringLiteral("AutoId")).isValid());
    ASSERT_EQ(artik->wwTable_ArtGroep.recordCount(), 1);
    EXPECT_EQ(artik->wwTable_ArtGroep.value(QStringLiteral("Id")).toLongLong(), timberGroup);
    EXPECT_EQ(artik->wwTable_Artikel.recordCount(), 1);
}

class CopyBufferTest : public ArtikFixture {
protected:
    void SetUp() override
    {
        ArtikFixture::SetUp();
        addGroup(QStringLiteral("Planten"), 50);
        first = addArticle(QStringLiteral("P-1"), 1, 2, 0, 10);
        second = addArticle(QStringLiteral("P-2"), 1, 2, 0, 20);
        artik->prepareCopyBuffer();
        artik->copyRows({0});
        artik->copyRows({1});
        setQuantity(0, 3);
        setQuantity(1, 4.5);
    }

    void setQuantity(int row, double quantity)
    {
        Table &buffer = system->dxCopy;
        buffer.moveTo(row);
        buffer.edit();
        buffer.setValue(QStringLiteral("Tydelyk"), quantity);
        buffer.post();
    }

    qint64 first = 0;
    qint64 second = 0;
};

TEST_F(CopyBufferTest, BufferHoldsTheArticleFieldsWithTheMemoAsText)
{
    Table &buffer = system->dxCopy;
    ASSERT_EQ(buffer.recordCount(), 2);
    EXPECT_EQ(buffer.fieldDef(buffer.fieldIndex(QStringLiteral("AutoId"))).type, FieldType::Integer);
    EXPECT_EQ(buffer.fieldDef(buffer.fieldIndex(QStringLiteral("OmschrijvingLang"))).type, FieldType::Alpha);
    EXPECT_EQ(buffer.fieldDef(buffer.fieldIndex(QStringLiteral("OmschrijvingLang"))).size, 500);
    EXPECT_TRUE(buffer.hasField(QStringLiteral("Eh")));
    EXPECT_EQ(buffer.valueAt(1, buffer.fieldIndex(QStringLiteral("Artikelnr"))).toString(), QStringLiteral("P-2"));
    EXPECT_EQ(buffer.valueAt(0, buffer.fieldIndex(QStringLiteral("AutoId"))).toLongLong(), first);
}

TEST_F(CopyBufferTest, ClosingKeepsOrEmptiesTheBufferAndDeductsStockOnlyWhenAsked)
{
    const struct {
        TDm_Artik::CloseKind kind;
        bool deduct;
        int rowsLeft;
        double firstStock, secondStock;
    } cases[] = {
        {TDm_Artik::CloseKind::Sluiten, true, 2, 7, 15.5},
        {TDm_Artik::CloseKind::Sluiten, false, 2, 10, 20},
        {TDm_Artik::CloseKind::Other, true, 0, 10, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deduct);
        for (qint64 id : {first, second}) {
            Table &articles = artik->wwTable_Artikel;
            ASSERT_TRUE(articles.locate(QStringLiteral("AutoId"), {id}));
            articles.edit();
            articles.setValue(QStringLiteral("Voorraad"), id == first ? 10.0 : 20.0);
            articles.post();
        }
        artik->prepareCopyBuffer();
        artik->copyRows({0, 1});
        setQuantity(0, 3);
        setQuantity(1, 4.5);
        artik->wwTable_Artikel.first();  // the view's current row must not matter
        artik->closeCopyMode(c.kind, c.deduct);
        EXPECT_EQ(system->dxCopy.recordCount(), c.rowsLeft);
        EXPECT_EQ(stored(first, QStringLiteral("Voorraad")).toDouble(), c.firstStock);
        EXPECT_EQ(stored(second, QStringLiteral("Voorraad")).toDouble(), c.secondStock);
    }
}

TEST_F(CopyBufferTest, StockDeductionSkipsAnArticleDeletedMeanwhile)
{
    Table &articles = artik->wwTable_Artikel;
    ASSERT_TRUE(articles.locate(QStringLiteral("AutoId"), {first}));
    articles.remove();
    ASSERT_TRUE(articles.locate(QStringLiteral("AutoId"), {second}));
    artik->closeCopyMode(TDm_Artik::CloseKind::Sluiten, true);
    EXPECT_FALSE(stored(first, QStringLiteral("AutoId")).isValid());
    EXPECT_EQ(stored(second, QStringLiteral("Voorraad")).toDouble(), 15.5);
    EXPECT_EQ(articles.recordCount(), 1);
}

} // namespace
