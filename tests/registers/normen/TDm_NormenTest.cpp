#include "NormenFixture.h"

#include "database/EngineError.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int normTable = 7;
constexpr int detailTable = 8;

class TDm_NormenTest : public NormenFixture {
protected:
    // A group 10 with norms 10 and 11, each with a material list, and an empty group 20.
    void SetUp() override
    {
        NormenFixture::SetUp();
        if (HasFatalFailure())
            return;
        const qint64 m2 = addUnit(QStringLiteral("m2"));
        inTransaction([&] {
            tiles = addArticle(QStringLiteral("Tegel 30x30"), 3.00, 4.00, 0.2, m2);
            sand = addArticle(QStringLiteral("Straatzand"), 10.00, 12.00, 0.4);
            paving = addGroup(10, QStringLiteral("Bestrating"));
            laying = addNorm(10, QStringLiteral("Tegels leggen"));
            addDetail(tiles, 2);
            addDetail(sand, 0.5);
            relaying = addNorm(11, QStringLiteral("Herstraten"), 0.45, 0, QDate(2019, 5, 6));
            addDetail(sand, 1);
            planting = addGroup(20, QStringLiteral("Beplanting"));
        });
        normen->showGroup(10);
    }

    QList<int> workNumbersOf(qint64 groupId) const
    {
        Table norms;
        dbf->SetTable(norms, normTable);
        norms.open();
        norms.setIndexName(QStringLiteral("WerkGrp"));
        norms.setRange({groupId}, {groupId});
        QList<int> numbers;
        for (norms.first(); !norms.eof(); norms.next())
            numbers << norms.value(QStringLiteral("Werknummer")).toInt();
        return numbers;
    }

    int detailRowsOf(qint64 normId) const
    {
        return storedCount(detailTable, QStringLiteral("NormId = %1").arg(normId));
    }

    qint64 tiles = 0, sand = 0, paving = 0, planting = 0, laying = 0, relaying = 0;
};

TEST_F(TDm_NormenTest, DuplicateNumbersAreRefusedWithTheMessageAndTheRecordStaysInEdit)
{
    Table &locations = normen->wwTable_Locatie;
    locations.append();
    locations.setValue(QStringLiteral("LocatieNummer"), 1);
    locations.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Voortuin"));
    ASSERT_TRUE(normen->post(locations));

    const struct {
        const char *what;
        Table &table;
        const char *field;
        int number;
    } cases[] = {
        {"work number within the group", normen->wwTable_Norm, "Werknummer", 11},
        {"group", normen->wwTable_Groep, "GroepNummer", 20},
        {"location", normen->wwTable_Locatie, "LocatieNummer", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.table.append();
        c.table.setValue(QLatin1String(c.field), c.number);
        EXPECT_FALSE(normen->post(c.table));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Dit nummer bestaat al!"));
        EXPECT_EQ(messages.messages().first().caption, QStringLiteral("Waarschuwing"));
        EXPECT_EQ(messages.messages().first().kind, Dlg::Kind::Warning);
        EXPECT_EQ(c.table.state(), Table::State::Insert);
        EXPECT_EQ(c.table.value(QLatin1String(c.field)).toInt(), c.number);
        c.table.setValue(QLatin1String(c.field), c.number + 100);
        EXPECT_TRUE(normen->post(c.table));
    }
    // The same work number in another group is fine.
    ASSERT_TRUE(normen->showGroup(20));
    normen->wwTable_Norm.append();
    normen->wwTable_Norm.setValue(QStringLiteral("Werknummer"), 11);
    EXPECT_TRUE(normen->post(normen->wwTable_Norm));
}

TEST_F(TDm_NormenTest, ChangingANormOrAmountDatesTheNormToday)
{
    Table &norms = normen->wwTable_Norm;
    ASSERT_TRUE(norms.locate(QStringLiteral("AutoId"), {relaying}));
    norms.edit();
    norms.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Herstraten klinkers"));
    norms.post();
    EXPECT_EQ(storedNorm(relaying, QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2019, 5, 6));

    for (const char *field : {"Norm_1", "Norm_2", "Norm_3", "Norm_4", "Norm_5", "Materiaal", "Materieel", "Derden"}) {
        SCOPED_TRACE(field);
        norms.edit();
        norms.setValue(QStringLiteral("LaatstePrWijziging"), QDate(2019, 5, 6));
        norms.post();
        norms.edit();
        norms.setValue(QLatin1String(field), 2.5);
        norms.post();
        EXPECT_EQ(storedNorm(relaying, QStringLiteral("LaatstePrWijziging")).toDate(), QDate::currentDate());
    }
}

TEST_F(TDm_NormenTest, ViewsShowUnitsMaterialFlagsAndDetailLookups)
{
    Table &norms = normen->wwTable_Norm;
    EXPECT_EQ(norms.recordCount(), 2);
    ASSERT_TRUE(norms.locate(QStringLiteral("AutoId"), {laying}));
    EXPECT_EQ(norms.value(QStringLiteral("Detail")).toInt(), 1);
    Table &details = normen->wwTable_Detail;
    ASSERT_EQ(details.recordCount(), 2);
    ASSERT_TRUE(details.locate(QStringLiteral("ArtikelId"), {tiles}));
    EXPECT_EQ(details.value(QStringLiteral("Eenheid")).toString(), QStringLiteral("m2"));
    EXPECT_EQ(details.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Tegel 30x30"));
    EXPECT_DOUBLE_EQ(details.value(QStringLiteral("Prijs")).toDouble(), 3.00);
    EXPECT_DOUBLE_EQ(details.value(QStringLiteral("Totaal")).toDouble(), 6.00);
    EXPECT_DOUBLE_EQ(details.value(QStringLiteral("Norm")).toDouble(), 0.2);

    ASSERT_TRUE(normen->showGroup(20));
    addNorm(1, QStringLiteral("Zonder materiaal"));
    EXPECT_EQ(norms.value(QStringLiteral("Detail")).toInt(), -1);
    EXPECT_FALSE(normen->materialLocked());
    ASSERT_TRUE(normen->showNorm(laying));
    EXPECT_TRUE(normen->materialLocked());
    const int anyWorkNumber = normen->wwTable_Groep.value(QStringLiteral("LkUpWrkNr")).toInt();
    EXPECT_TRUE(anyWorkNumber == 10 || anyWorkNumber == 11) << anyWorkNumber;
    addGroup(30, QStringLiteral("Leeg"));
    EXPECT_TRUE(normen->wwTable_Groep.value(QStringLiteral("LkUpWrkNr")).isNull());
}

TEST_F(TDm_NormenTest, DetailTotalsUsePurchaseOrSalesPricesAsTheSettingsSay)
{
    const struct {
        bool salesPrices;
        double detailTotal;
        double price;
    } cases[] = {
        {false, 2 * 3.00 + 0.5 * 10.00, 3.00},
        {true, 2 * 4.00 + 0.5 * 12.00, 4.00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.salesPrices);
        setSetting(QStringLiteral("MateriaalVerk"), c.salesPrices);
        openModule();
        const TDm_Normen::DetailTotals totals = normen->detailTotals(laying);
        EXPECT_DOUBLE_EQ(totals.Detailtotaal, c.detailTotal);
        EXPECT_DOUBLE_EQ(totals.Tijdtotaal, 2 * 0.2 + 0.5 * 0.4);
        ASSERT_TRUE(normen->showNorm(laying));
        ASSERT_TRUE(normen->wwTable_Detail.locate(QStringLiteral("ArtikelId"), {tiles}));
        EXPECT_DOUBLE_EQ(normen->wwTable_Detail.value(QStringLiteral("Prijs")).toDouble(), c.price);
    }
    EXPECT_DOUBLE_EQ(normen->detailTotals(424242).Detailtotaal, 0);
}

TEST_F(TDm_NormenTest, TakingTheTotalsSetsMaterialAndOnlyTheChosenNorm)
{
    ASSERT_TRUE(normen->showNorm(laying));
    Table &norms = normen->wwTable_Norm;
    ASSERT_TRUE(normen->takeDetailTotals(3));
    EXPECT_TRUE(norms.isEditing());
    ASSERT_TRUE(normen->post(norms));
    EXPECT_DOUBLE_EQ(storedNorm(laying, QStringLiteral("Materiaal")).toDouble(), 11.00);
    EXPECT_DOUBLE_EQ(storedNorm(laying, QStringLiteral("Norm_3")).toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(storedNorm(laying, QStringLiteral("Norm_1")).toDouble(), 1.0);
    for (const char *untouched : {"Norm_2", "Norm_4", "Norm_5"})
        EXPECT_DOUBLE_EQ(storedNorm(laying, QLatin1String(untouched)).toDouble(), 0) << untouched;

    // Without material rows nothing is taken.
    ASSERT_TRUE(normen->showGroup(20));
    const qint64 bare = addNorm(5, QStringLiteral("Zonder materiaal"), 1.5, 7.25);
    EXPECT_FALSE(normen->takeDetailTotals(1));
    EXPECT_FALSE(norms.isEditing());
    EXPECT_DOUBLE_EQ(storedNorm(bare, QStringLiteral("Materiaal")).toDouble(), 7.25);
}

TEST_F(TDm_NormenTest, MaterialTabIsRefusedForANewNormThatCannotBePosted)
{
    Table &norms = normen->wwTable_Norm;
    norms.append();
    norms.setValue(QStringLiteral("Werknummer"), 10);
    EXPECT_FALSE(normen->prepareMaterialTab());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Dit nummer bestaat al!"));
    EXPECT_EQ(norms.state(), Table::State::Insert);

    norms.setValue(QStringLiteral("Werknummer"), 12);
    ASSERT_TRUE(normen->prepareMaterialTab());
    EXPECT_EQ(norms.state(), Table::State::Edit);
    const qint64 id = norms.value(QStringLiteral("AutoId")).toLongLong();
    EXPECT_GT(id, 0);
    addDetail(tiles, 1);
    EXPECT_EQ(detailRowsOf(id), 1);
    EXPECT_EQ(storedCount(detailTable, QStringLiteral("NormId = 0")), 0);
}

TEST_F(TDm_NormenTest, ArticlesChosenInTheArticlesWindowBecomeMaterialRows)
{
    ASSERT_TRUE(normen->showGroup(20));
    const qint64 norm = addNorm(1, QStringLiteral("Nieuw"));
    Table &buffer = system->dxCopy;
    buffer.createInMemory({{QStringLiteral("AutoId"), FieldType::Integer},
                           {QStringLiteral("Omschrijving"), FieldType::Alpha, 50},
                           {QStringLiteral("Tydelyk"), FieldType::Number}});
    buffer.appendRecord({tiles, QStringLiteral("Tegel"), 3.0});
    buffer.appendRecord({sand, QStringLiteral("Zand"), 0.25});

    EXPECT_EQ(normen->addArticlesFromCopyBuffer(), 2);
    EXPECT_FALSE(buffer.isOpen());
    EXPECT_EQ(detailRowsOf(norm), 2);
    EXPECT_TRUE(normen->materialLocked());
    EXPECT_DOUBLE_EQ(normen->detailTotals().Detailtotaal, 3 * 3.00 + 0.25 * 10.00);
}

TEST_F(TDm_NormenTest, GroupDeleteAsksTwiceAndRemovesItsNormsAndTheirMaterialRows)
{
    ASSERT_TRUE(normen->showGroup(20));
    addNorm(1, QStringLiteral("Blijft"));
    addDetail(tiles, 1);
    ASSERT_TRUE(normen->showGroup(10));

    messages.answer(Dlg::Answer::Yes);
    messages.answer(Dlg::Answer::No);
    EXPECT_FALSE(normen->GroepWissen());
    EXPECT_EQ(storedCount(6), 2);

    messages.clear();
    messages.answer(Dlg::Answer::Yes);
    messages.answer(Dlg::Answer::Yes);
    EXPECT_TRUE(normen->GroepWissen());
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Weet u zeker dat u deze groep met inhoud wilt verwijderen?"));
    EXPECT_EQ(messages.messages()[1].text, QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?"));
    EXPECT_EQ(messages.messages()[1].defaultAnswer, Dlg::Answer::No);
    EXPECT_EQ(storedCount(6), 1);
    EXPECT_EQ(storedCount(normTable), 1);
    EXPECT_EQ(storedCount(detailTable), 1);
    EXPECT_EQ(detailRowsOf(laying) + detailRowsOf(relaying), 0);
}

TEST_F(TDm_NormenTest, DeletingSelectedNormsTakesTheirMaterialRowsAlong)
{
    messages.answer(Dlg::Answer::Yes);
    EXPECT_TRUE(normen->askAndDeleteNorms(normen->normKeysAt({0, 1})));
    EXPECT_EQ(messages.lastText(), QStringLiteral("Weet u zeker dat u deze regel(s) wilt wissen?"));
    EXPECT_EQ(storedCount(normTable), 0);
    EXPECT_EQ(storedCount(detailTable), 0);
    EXPECT_TRUE(normen->wwTable_Norm.isEmpty());
}

TEST_F(TDm_NormenTest, CopyModeFillsBothBuffersAndReturnsGroupAndLocation)
{
    Table &locations = normen->wwTable_Locatie;
    for (int number : {1, 2}) {
        locations.append();
        locations.setValue(QStringLiteral("LocatieNummer"), number);
        locations.post();
    }
    ASSERT_TRUE(normen->showLocation(2));

    const TDm_Normen::CopyResult withLocation = normen->copyToEstimate({laying, relaying}, true);
    EXPECT_EQ(withLocation.groepNummer, 10);
    EXPECT_EQ(withLocation.locatieNummer, 2);
    EXPECT_EQ(withLocation.norms, 2);
    Table &norms = system->dxCopy;
    Table &details = system->dxCopy2;
    ASSERT_EQ(norms.recordCount(), 2);
    ASSERT_EQ(details.recordCount(), 3);
    norms.first();
    EXPECT_EQ(norms.value(QStringLiteral("Werknummer")).toInt(), 10);
    EXPECT_EQ(norms.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Tegels leggen"));
    EXPECT_TRUE(norms.hasField(QStringLiteral("Eh")));
    int ofLaying = 0;
    for (details.first(); !details.eof(); details.next()) {
        if (details.value(QStringLiteral("NormId")).toLongLong() == laying) {
            ++ofLaying;
            EXPECT_GT(details.value(QStringLiteral("Prijs")).toDouble(), 0);
        }
    }
    EXPECT_EQ(ofLaying, 2);

    // Called again the buffers start afresh; without the location chooser the location is 0.
    const TDm_Normen::CopyResult withoutLocation = normen->copyToEstimate({relaying}, false);
    EXPECT_EQ(withoutLocation.locatieNummer, 0);
    EXPECT_EQ(withoutLocation.groepNummer, 10);
    EXPECT_EQ(norms.recordCount(), 1);
    EXPECT_EQ(details.recordCount(), 1);
    EXPECT_EQ(normen->findNorm(10, 11), std::optional<qint64>(relaying));
    EXPECT_FALSE(normen->findNorm(10, 99).has_value());
}

TEST_F(TDm_NormenTest, CopyAndPasteGiveNegativeWorkNumbersAndKeepDatesTwiceWithoutDoubling)
{
    QFile userFile(dataFile(QStringLiteral("~mijn notities.txt")));
    ASSERT_TRUE(userFile.open(QIODevice::WriteOnly));
    userFile.write("eigen bestand");
    userFile.close();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(normen->showGroup(10));
        // A second copy replaces the first, material rows included.
        ASSERT_TRUE(normen->copyRows({laying}));
        ASSERT_TRUE(normen->copyRows({laying, relaying}));
        EXPECT_TRUE(normen->canPaste());
        const qint64 target = addGroup(30 + round, QStringLiteral("Doel"));
        EXPECT_EQ(normen->pasteRows(), 2);
        EXPECT_FALSE(normen->canPaste());

        EXPECT_EQ(workNumbersOf(target), (QList<int>{-11, -10}));
        const qint64 pastedLaying = *normen->findNorm(30 + round, -10);
        const qint64 pastedRelaying = *normen->findNorm(30 + round, -11);
        EXPECT_EQ(detailRowsOf(pastedLaying), 2);
        EXPECT_EQ(detailRowsOf(pastedRelaying), 1);
        EXPECT_EQ(storedNorm(pastedRelaying, QStringLiteral("LaatstePrWijziging")).toDate(), QDate(2019, 5, 6));
        EXPECT_DOUBLE_EQ(storedNorm(pastedRelaying, QStringLiteral("Norm_1")).toDouble(), 0.45);
        EXPECT_DOUBLE_EQ(normen->detailTotals(pastedLaying).Detailtotaal, 11.00);
        EXPECT_EQ(normen->wwTable_Norm.recordCount(), 2);

        EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("~Norm.db"))));
        EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("~Detail.db"))));
        EXPECT_TRUE(QFile::exists(userFile.fileName()));
    }
    EXPECT_EQ(detailRowsOf(laying), 2);
}

TEST_F(TDm_NormenTest, PasteMeetingAnExistingWorkNumberPastesNothing)
{
    ASSERT_TRUE(normen->copyRows({laying, relaying}));
    addGroup(30, QStringLiteral("Doel"));
    addNorm(-11, QStringLiteral("Al aanwezig"));
    const int normsBefore = storedCount(normTable);
    const int detailsBefore = storedCount(detailTable);

    EXPECT_EQ(normen->pasteRows(), -1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Dit nummer bestaat al!"));
    EXPECT_EQ(storedCount(normTable), normsBefore);
    EXPECT_EQ(storedCount(detailTable), detailsBefore);
    // The copy waits for another try, e.g. in another group.
    EXPECT_TRUE(normen->canPaste());
    addGroup(40, QStringLiteral("Ander doel"));
    EXPECT_EQ(normen->pasteRows(), 2);
}

TEST_F(TDm_NormenTest, PriceUpdateSumsPurchasePricesOfKnownArticlesOnly)
{
    setSetting(QStringLiteral("MateriaalVerk"), true);
    openModule();
    ASSERT_TRUE(normen->showNorm(relaying));
    normen->wwTable_Detail.append();
    normen->wwTable_Detail.setValue(QStringLiteral("ArtikelId"), 0);
    normen->wwTable_Detail.setValue(QStringLiteral("Aantal"), 4);
    normen->wwTable_Detail.post();
    addDetail(987654, 2);  // an article that no longer exists

    ASSERT_TRUE(normen->showGroup(20));
    const qint64 bare = addNorm(1, QStringLiteral("Zonder materiaal"), 1, 5.55);
    const qint64 free = addNorm(2, QStringLiteral("Gratis materiaal"), 1, 6.66);
    const qint64 gift = addArticle(QStringLiteral("Gratis"), 0, 1, 0);
    addDetail(gift, 3);

    messages.answer(Dlg::Answer::Cancel);
    EXPECT_EQ(normen->askAndUpdatePrices(), -1);
    EXPECT_EQ(messages.messages().first().caption, QStringLiteral("Detailstaten aanpassen?"));
    EXPECT_EQ(messages.messages().first().defaultAnswer, Dlg::Answer::Cancel);
    EXPECT_DOUBLE_EQ(storedNorm(laying, QStringLiteral("Materiaal")).toDouble(), 0);

    messages.answer(Dlg::Answer::Ok);
    EXPECT_EQ(normen->askAndUpdatePrices(), 2);
    EXPECT_DOUBLE_EQ(storedNorm(laying, QStringLiteral("Materiaal")).toDouble(), 11.00);
    EXPECT_DOUBLE_EQ(storedNorm(relaying, QStringLiteral("Materiaal")).toDouble(), 10.00);
    EXPECT_DOUBLE_EQ(storedNorm(bare, QStringLiteral("Materiaal")).toDouble(), 5.55);
    EXPECT_DOUBLE_EQ(storedNorm(free, QStringLiteral("Materiaal")).toDouble(), 6.66);
}

} // namespace
