#include "NormenFixture.h"

#include "documents/report/PageItem.h"
#include "registers/normen/NormListDocument.h"
#include "registers/normen/NumberListDocument.h"
#include "support/PageText.h"

namespace {

using report::TextItem;

class NormPrintTest : public NormenFixture {
protected:
    void SetUp() override
    {
        NormenFixture::SetUp();
        if (HasFatalFailure())
            return;
        const qint64 m2 = addUnit(QStringLiteral("m2"));
        inTransaction([&] {
            const qint64 tiles = addArticle(QStringLiteral("Tegel 30x30"), 3.00, 4.00, 0.2, m2);
            addGroup(20, QStringLiteral("Beplanting"));
            addNorm(5, QStringLiteral("Heesters planten"), 0.25, 4.50);
            addGroup(10, QStringLiteral("Bestrating"));
            paving = addNorm(10, QStringLiteral("Tegels leggen"), 0.4, 6.00);
            addDetail(tiles, 2);
        });
        normen->setGroupOrder(TDm_Normen::GroupOrder::Alfabet);
        ASSERT_TRUE(normen->showGroup(10));
    }

    qint64 paving = 0;
};

TEST_F(NormPrintTest, CurrentGroupWithMaterialRowsAndTheGridsColumnTitles)
{
    NormListDocument::Options options;
    options.details = true;
    options.columnTitles = NormListDocument::defaultColumnTitles();
    options.columnTitles[0] = QStringLiteral("Werk");
    const report::PageModel model = NormListDocument(*normen, options).build();
    EXPECT_EQ(model.setup().orientation, QPageLayout::Landscape);
    ASSERT_EQ(model.pageCount(), 1);
    const QStringList texts = model.page(0).texts();
    for (const char *text : {"Overzicht normen", "Werk", "Norm 5", "Bestrating", "10", "m2", "0,400", "6,00", "2,00",
                             "Tegel 30x30", "3,00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(texts.contains(QStringLiteral("Beplanting")));
    EXPECT_EQ(texts.count(QStringLiteral("Norm 1")), 1);
    EXPECT_EQ(normen->wwTable_Norm.value(QStringLiteral("AutoId")).toLongLong(), paving);
}

TEST_F(NormPrintTest, AllGroupsInNumberOrderOnPagesOfTheirOwnOrTogether)
{
    NormListDocument::Options options;
    options.allGroups = true;
    const report::PageModel separate = NormListDocument(*normen, options).build();
    ASSERT_EQ(separate.pageCount(), 2);
    EXPECT_TRUE(separate.page(0).texts().contains(QStringLiteral("Bestrating")));
    EXPECT_TRUE(separate.page(1).texts().contains(QStringLiteral("Beplanting")));
    EXPECT_FALSE(separate.page(0).texts().contains(QStringLiteral("Tegel 30x30")));

    options.newPagePerGroup = false;
    const report::PageModel together = NormListDocument(*normen, options).build();
    ASSERT_EQ(together.pageCount(), 1);
    const TextItem *first = findText(together.page(0), QStringLiteral("Bestrating"));
    const TextItem *second = findText(together.page(0), QStringLiteral("Beplanting"));
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->origin.y(), second->origin.y());
    EXPECT_EQ(normen->wwTable_Groep.value(QStringLiteral("GroepNummer")).toInt(), 10);
}

TEST_F(NormPrintTest, GroupGoingOnOverAPageIsNamedAgainWithTheTitles)
{
    inTransaction([&] {
        for (int i = 0; i < 80; ++i)
            addNorm(100 + i, QStringLiteral("Norm %1").arg(i));
    });
    const report::PageModel model = NormListDocument(*normen, {}).build();
    ASSERT_GE(model.pageCount(), 2);
    const QStringList second = model.page(1).texts();
    EXPECT_TRUE(second.contains(QStringLiteral("Bestrating (vervolg)")));
    EXPECT_EQ(second.count(QStringLiteral("Norm 1")), 1);
}

TEST_F(NormPrintTest, ListsOfMoreThanFiftyRecordsUseTwoColumnPairs)
{
    EXPECT_EQ(NumberListDocument::rowCount(50), 50);
    EXPECT_EQ(NumberListDocument::rowCount(51), 26);

    Table &locations = normen->wwTable_Locatie;
    for (int number : {2, 1}) {
        locations.append();
        locations.setValue(QStringLiteral("LocatieNummer"), number);
        locations.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Locatie %1").arg(number));
        locations.post();
    }
    const NumberListDocument locationList(*normen, NumberListDocument::Subject::Locaties, {});
    EXPECT_EQ(locationList.title(), QStringLiteral("Overzicht locaties"));
    const report::PageModel few = locationList.build();
    EXPECT_EQ(few.setup().orientation, QPageLayout::Portrait);
    EXPECT_EQ(few.page(0).texts().count(QStringLiteral("Omschrijving")), 1);
    const TextItem *one = findText(few.page(0), QStringLiteral("Locatie 1"));
    const TextItem *two = findText(few.page(0), QStringLiteral("Locatie 2"));
    ASSERT_TRUE(one && two);
    EXPECT_LT(one->origin.y(), two->origin.y());

    // 51 groups: 2 from the fixture and 49 more; 26 rows, group i beside group i + 26.
    inTransaction([&] {
        for (int i = 0; i < 49; ++i)
            addGroup(100 + i, QStringLiteral("Groep %1").arg(100 + i));
    });
    const report::PageModel many = NumberListDocument(*normen, NumberListDocument::Subject::Groepen, {}).build();
    ASSERT_EQ(many.pageCount(), 1);
    const report::Page &page = many.page(0);
    EXPECT_EQ(page.texts().count(QStringLiteral("Nr.")), 2);
    const TextItem *firstLeft = findText(page, QStringLiteral("Bestrating"));
    const TextItem *firstRight = findText(page, QStringLiteral("Groep 124"));
    const TextItem *lastLeft = findText(page, QStringLiteral("Groep 123"));
    const TextItem *lastRight = findText(page, QStringLiteral("Groep 148"));
    ASSERT_TRUE(firstLeft && firstRight && lastLeft && lastRight);
    EXPECT_NEAR(firstLeft->origin.y(), firstRight->origin.y(), 0.01);
    EXPECT_LT(firstLeft->origin.x(), firstRight->origin.x());
    // The last record sits at the bottom of the left half; the right half of that row is empty.
    for (const TextItem *item : page.itemsOf<TextItem>()) {
        if (item->text.startsWith(QStringLiteral("Groep"))) {
            EXPECT_LE(item->origin.y(), lastLeft->origin.y() + 0.01) << item->text.toStdString();
        }
    }
    EXPECT_LT(lastRight->origin.y(), lastLeft->origin.y());
}

} // namespace
