#include "estimating/EstimateInsertion.h"

#include "EstimateTables.h"
#include "estimating/TDm_Begroten.h"
#include "support/AdministrationFixture.h"
#include "support/CopyBuffers.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPresenter.h"

#include <memory>
#include <vector>

namespace {

// A norm as the norm window's copy mode leaves it in dxCopy.
struct Norm {
    int autoId;
    int werknummer;
    double norms[5];
    double materiaal = 0;
    double materieel = 0;
    double derden = 0;
};

// A material link as it is left in dxCopy2.
struct Link {
    int normId;
    int artikelId;
    double aantal;
    double prijs;
};

// An article as the article window's copy mode leaves it in dxCopy.
struct Article {
    QString omschrijvingLang;
    double tydelyk = 1;
    double tijdsduur = 0;
    double inkoop = 0;
    double verkoop = 0;
    QString maat = {}, soort = {}, kleur = {}, hoogte = {}, bloei = {};
};

// A work line as stored.
struct StoredLine {
    qint64 werkId, locGrpId, proGrpId, uurloon;
    int volgnummer, eenheid;
    double aantal, norm, materiaal, materieel, derden;
    bool stelPost;
    QString omschrijving, btwLoon, btwMateriaal, btwMaterieel, btwDerden;
};

struct StoredDetail {
    qint64 proWerkId;
    double aantal, bedrag, totaal;
    QString artikelnr;
};

class EstimateInsertionTest : public AdministrationFixture {
protected:
    void SetUp() override
    {
        estimateTables().copyTo(m_data.path());
        AdministrationFixture::SetUp();
        unitId = estimateTables().unitId;
        locationIds = estimateTables().locationIds;
        groupIds = estimateTables().groupIds;
        module = std::make_unique<TDm_Begroten>(*dbf, *system);
        ASSERT_TRUE(module->isReady());
        Table &customers = module->wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), QStringLiteral("A. Bakker"));
        customers.setValue(QStringLiteral("Zoekcode"), QStringLiteral("BAKKER"));
        customers.post();
    }

    void TearDown() override
    {
        module.reset();
        AdministrationFixture::TearDown();
    }

    // A new project as the estimating window makes it, with the standard wage rate.
    qint64 newProject(bool locations, int normColumn = 0)
    {
        Table &project = module->wwTable_Project;
        module->setNieuwProject(true);
        project.append();
        project.setValue(QStringLiteral("Projectnummer"), QStringLiteral("P1"));
        project.setValue(QStringLiteral("Locatie"), locations);
        project.setValue(QStringLiteral("Norm"), normColumn);
        project.setValue(QStringLiteral("BtwIdMa"), QStringLiteral("L"));
        project.post();
        module->setNieuwProject(false);
        const qint64 id = project.value(QStringLiteral("ProjectId")).toLongLong();
        EXPECT_TRUE(module->goToProject(id));
        module->ZetLocatieModus(locations);
        return id;
    }

    void fillNormBuffers(const std::vector<Norm> &norms, const std::vector<Link> &links,
                         FieldType unitType = FieldType::Integer, const QVariant &unit = {})
    {
        Table &copy = system->dxCopy;
        copy.createInMemory(normCopyFields(unitType));
        for (const Norm &norm : norms)
            copy.appendRecord({norm.autoId, norm.werknummer, QStringLiteral("Norm %1").arg(norm.werknummer),
                               unit.isValid() ? unit : QVariant(unitId), norm.norms[0], norm.norms[1], norm.norms[2],
                               norm.norms[3], norm.norms[4], norm.materiaal, norm.materieel, norm.derden});
        Table &copy2 = system->dxCopy2;
        copy2.createInMemory(linkCopyFields());
        int id = 0;
        for (const Link &link : links)
            copy2.appendRecord({++id, link.normId, link.artikelId, link.aantal, QString::number(unitId),
                                QStringLiteral("Artikel %1").arg(link.artikelId), link.prijs,
                                QStringLiteral("A-%1").arg(link.artikelId)});
    }

    void fillArticleBuffer(const std::vector<Article> &articles)
    {
        Table &copy = system->dxCopy;
        copy.createInMemory({{QStringLiteral("AutoId"), FieldType::Integer},
                             {QStringLiteral("OmschrijvingLang"), FieldType::Alpha, 500},
                             {QStringLiteral("Eenheid"), FieldType::Integer},
                             {QStringLiteral("Inkoop"), FieldType::Money},
                             {QStringLiteral("Verkoop"), FieldType::Money},
                             {QStringLiteral("Tijdsduur"), FieldType::Number},
                             {QStringLiteral("Tydelyk"), FieldType::Number},
                             {QStringLiteral("Maat"), FieldType::Alpha, 15},
                             {QStringLiteral("Soort"), FieldType::Alpha, 15},
                             {QStringLiteral("Kleur"), FieldType::Alpha, 10},
                             {QStringLiteral("Hoogte"), FieldType::Alpha, 15},
                             {QStringLiteral("Bloei"), FieldType::Alpha, 20}});
        int id = 0;
        for (const Article &a : articles)
            copy.appendRecord({++id, a.omschrijvingLang, unitId, a.inkoop, a.verkoop, a.tijdsduur, a.tydelyk, a.maat,
                               a.soort, a.kleur, a.hoogte, a.bloei});
    }

    std::vector<StoredLine> lines() const
    {
        Table table;
        dbf->OpenTable(table, 19);
        std::vector<StoredLine> result;
        for (table.first(); !table.eof(); table.next()) {
            const auto v = [&](const char *field) { return table.value(QLatin1String(field)); };
            result.push_back({v("WerkId").toLongLong(), v("LocGrpId").toLongLong(), v("ProGrpId").toLongLong(),
                              v("Uurloon").toLongLong(), v("Volgnummer").toInt(), v("Eenheid").toInt(),
                              v("Aantal").toDouble(), v("Norm").toDouble(), v("Materiaal").toDouble(),
                              v("Materieel").toDouble(), v("Derden").toDouble(), v("StelPost").toBool(),
                              v("Omschrijving").toString(), v("BtwLoon").toString(), v("BtwMateriaal").toString(),
                              v("BtwMaterieel").toString(), v("BtwDerden").toString()});
        }
        return result;
    }

    std::vector<StoredDetail> details() const
    {
        Table table;
        dbf->OpenTable(table, 20);
        std::vector<StoredDetail> result;
        for (table.first(); !table.eof(); table.next())
            result.push_back({table.value(QStringLiteral("ProWerkId")).toLongLong(),
                              table.value(QStringLiteral("Aantal")).toDouble(),
                              table.value(QStringLiteral("Bedrag")).toDouble(),
                              table.value(QStringLiteral("Totaal")).toDouble(),
                              table.value(QStringLiteral("Artikelnr")).toString()});
        return result;
    }

    int rowCount(int table) const
    {
        Table rows;
        dbf->OpenTable(rows, table);
        return rows.recordCount();
    }

    QVariant lookup(int table, const QString &key, qint64 id, const QString &field) const
    {
        Table rows;
        dbf->OpenTable(rows, table);
        return rows.lookup(key, {id}, field);
    }

    // The group numbers of both groups of a line must agree, and the location group must hang
    // under the expected location.
    void expectInGroup(const StoredLine &line, int locatieNr, int groepNr) const
    {
        ASSERT_NE(line.locGrpId, 0);
        ASSERT_NE(line.proGrpId, 0);
        EXPECT_EQ(lookup(17, QStringLiteral("LocGrpId"), line.locGrpId, QStringLiteral("GroepNr")).toInt(), groepNr);
        EXPECT_EQ(lookup(18, QStringLiteral("ProGrpId"), line.proGrpId, QStringLiteral("GroepNr")).toInt(), groepNr);
        const qint64 proLocId = lookup(17, QStringLiteral("LocGrpId"), line.locGrpId, QStringLiteral("ProLocId")).toLongLong();
        EXPECT_EQ(lookup(16, QStringLiteral("ProLocId"), proLocId, QStringLiteral("LocatieNr")).toInt(), locatieNr);
    }

    std::unique_ptr<TDm_Begroten> module;
    int unitId = 0;
    QList<qint64> locationIds, groupIds;
};

const Norm plainNorm{1, 110, {0.5, 0.6, 0.7, 0.8, 0.9}, 12.5, 3.25, 7.75};

TEST_F(EstimateInsertionTest, NormsWithLocationsFindOrCreateTheirLocationAndGroups)
{
    ScriptedPresenter presenter;
    const qint64 projectId = newProject(true);
    EstimateInsertion insertion(*module);

    fillNormBuffers({plainNorm, {2, 120, {1, 1, 1, 1, 1}}}, {});
    ASSERT_TRUE(insertion.NormenInvoegen(2, 20).ok);
    fillNormBuffers({{3, 130, {1, 1, 1, 1, 1}}}, {});
    ASSERT_TRUE(insertion.NormenInvoegen(2, 20).ok);  // the same location and group again
    fillNormBuffers({{4, 140, {1, 1, 1, 1, 1}}}, {});
    ASSERT_TRUE(insertion.NormenInvoegen(1, 20).ok);  // another location, the same group number

    const std::vector<StoredLine> stored = lines();
    ASSERT_EQ(stored.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        expectInGroup(stored[i], 2, 20);
    expectInGroup(stored[3], 1, 20);
    EXPECT_EQ(stored[0].locGrpId, stored[2].locGrpId);
    EXPECT_NE(stored[0].locGrpId, stored[3].locGrpId);
    EXPECT_EQ(stored[0].proGrpId, stored[3].proGrpId);  // one project group per group number
    EXPECT_EQ(rowCount(16), 2);
    EXPECT_EQ(rowCount(17), 2);
    EXPECT_EQ(rowCount(18), 1);
    // New locations and groups carry their register keys.
    EXPECT_EQ(lookup(18, QStringLiteral("ProGrpId"), stored[0].proGrpId, QStringLiteral("GroepId")).toLongLong(), groupIds[1]);
    const qint64 proLocId = lookup(17, QStringLiteral("LocGrpId"), stored[0].locGrpId, QStringLiteral("ProLocId")).toLongLong();
    EXPECT_EQ(lookup(16, QStringLiteral("ProLocId"), proLocId, QStringLiteral("LocatieId")).toLongLong(), locationIds[1]);
    EXPECT_EQ(lookup(16, QStringLiteral("ProLocId"), proLocId, QStringLiteral("ProjectId")).toLongLong(), projectId);
    // Both buffers are consumed.
    EXPECT_FALSE(system->dxCopy.isOpen());
    EXPECT_FALSE(system->dxCopy2.isOpen());
    EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(EstimateInsertionTest, NormsWithoutLocationsGoUnderOneLocationZero)
{
    ScriptedPresenter presenter;
    newProject(false);
    EstimateInsertion insertion(*module);
    fillNormBuffers({plainNorm}, {});
    ASSERT_TRUE(insertion.NormenInvoegen(2, 10).ok);  // the location chooser is off: 2 is ignored
    fillNormBuffers({plainNorm}, {});
    ASSERT_TRUE(insertion.NormenInvoegen(0, 20).ok);

    const std::vector<StoredLine> stored = lines();
    ASSERT_EQ(stored.size(), 2u);
    expectInGroup(stored[0], 0, 10);
    expectInGroup(stored[1], 0, 20);
    EXPECT_EQ(rowCount(16), 1);
    EXPECT_EQ(rowCount(17), 2);
    EXPECT_EQ(rowCount(18), 2);
}

TEST_F(EstimateInsertionTest, LineTakesWorkNumberNormColumnAndProjectDefaults)
{
    struct Case {
        bool werknummers;
        int projectNorm;
        int volgnummer;
        double norm;
    };
    const Case cases[] = {
        {false, 0, 0, 0.5}, {true, 0, 110, 0.5}, {true, 2, 110, 0.7}, {false, 4, 0, 0.9}, {true, 7, 110, 0.5},
    };
    ScriptedPresenter presenter;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Werknummers " << c.werknummers << ", Norm " << c.projectNorm);
        setSetting(QStringLiteral("Werknummers"), c.werknummers);
        newProject(true, c.projectNorm);
        const qint64 loonId = module->wwTable_Uurloon.value(QStringLiteral("LoonId")).toLongLong();
        fillNormBuffers({plainNorm}, {});
        const EstimateInsertion::Result result = EstimateInsertion(*module).NormenInvoegen(1, 10);
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(result.werkIds.size(), 1);
        const StoredLine line = lines().back();
        EXPECT_EQ(line.werkId, result.werkIds[0]);
        EXPECT_EQ(line.volgnummer, c.volgnummer);
        EXPECT_DOUBLE_EQ(line.norm, c.norm);
        EXPECT_EQ(line.aantal, 0);
        EXPECT_EQ(line.eenheid, unitId);
        EXPECT_EQ(line.omschrijving, QStringLiteral("Norm 110"));
        EXPECT_NE(loonId, 0);
        EXPECT_EQ(line.uurloon, loonId);
        EXPECT_DOUBLE_EQ(line.materiaal, 12.5);  // no material links: the norm's own amount
        EXPECT_DOUBLE_EQ(line.materieel, 3.25);
        EXPECT_DOUBLE_EQ(line.derden, 7.75);
        EXPECT_FALSE(line.stelPost);
        EXPECT_EQ(line.btwLoon, QStringLiteral("H"));
        EXPECT_EQ(line.btwMateriaal, QStringLiteral("L"));
        EXPECT_EQ(line.btwMaterieel, QStringLiteral("H"));
        EXPECT_EQ(line.btwDerden, QStringLiteral("H"));
    }
}

TEST_F(EstimateInsertionTest, MaterialLinksBecomeDetailsWhoseSumIsTheLineMaterial)
{
    ScriptedPresenter presenter;
    newProject(true);
    // 2.35 × 1.03 = 2.4205 and 3.33 × 0.3333 = 1.109889, kept to four decimals: 1.1099.
    fillNormBuffers({{1, 10, {1, 1, 1, 1, 1}, 99}, {2, 20, {1, 1, 1, 1, 1}, 5}},
                    {{1, 501, 1.03, 2.35}, {2, 503, 2, 0}, {1, 502, 0.3333, 3.33}});
    const EstimateInsertion::Result result = EstimateInsertion(*module).NormenInvoegen(1, 10);
    ASSERT_TRUE(result.ok);

    const std::vector<StoredDetail> stored = details();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].proWerkId, result.werkIds[0]);
    EXPECT_EQ(stored[0].artikelnr, QStringLiteral("A-501"));
    EXPECT_DOUBLE_EQ(stored[0].bedrag, 2.35);
    EXPECT_DOUBLE_EQ(stored[0].totaal, 2.4205);
    EXPECT_EQ(stored[1].proWerkId, result.werkIds[0]);
    EXPECT_DOUBLE_EQ(stored[1].totaal, 1.1099);
    EXPECT_EQ(stored[2].proWerkId, result.werkIds[1]);
    EXPECT_DOUBLE_EQ(stored[2].totaal, 0);

    const std::vector<StoredLine> stored_lines = lines();
    EXPECT_DOUBLE_EQ(stored_lines[0].materiaal, 3.5304);
    EXPECT_DOUBLE_EQ(stored_lines[1].materiaal, 5);  // links summing to zero leave the norm's amount
}

TEST_F(EstimateInsertionTest, FailureHalfwayAddsNothingAndIsShown)
{
    ScriptedPresenter presenter;
    newProject(true);
    // The second norm's unit cannot be stored in the line.
    fillNormBuffers({plainNorm, {2, 120, {1, 1, 1, 1, 1}}}, {{1, 501, 1, 2}}, FieldType::Alpha, QStringLiteral("x"));
    Table &copy = system->dxCopy;
    copy.first();
    copy.edit();
    copy.setValue(QStringLiteral("Eenheid"), QString::number(unitId));
    copy.post();

    const EstimateInsertion::Result result = EstimateInsertion(*module).NormenInvoegen(2, 20);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.werkIds.isEmpty());
    EXPECT_EQ(rowCount(19), 0);
    EXPECT_EQ(rowCount(20), 0);
    EXPECT_EQ(rowCount(16), 0);
    EXPECT_EQ(rowCount(17), 0);
    EXPECT_EQ(rowCount(18), 0);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_TRUE(presenter.lastText().startsWith(QStringLiteral("Het invoegen is mislukt, er is niets toegevoegd.")));
}

TEST_F(EstimateInsertionTest, NothingIsInsertedWithoutAProject)
{
    ScriptedPresenter presenter;
    fillNormBuffers({plainNorm}, {});
    EXPECT_FALSE(EstimateInsertion(*module).NormenInvoegen(1, 10).ok);
    EXPECT_EQ(rowCount(19), 0);
    EXPECT_EQ(presenter.lastText(), EstimateInsertion::noProjectText());
}

TEST(EstimateInsertionRules, ArticleDescriptionJoinsTheTrimmedAttributes)
{
    struct Case {
        QStringList attributes;
        QString expected;
    };
    const Case cases[] = {
        {{"C5", "Hortensia", "blauw", "1-1,5 m", "juli-september"}, "Hydrangea C5 Hortensia blauw 1-1,5 m juli-september"},
        {{" C5 ", "", "  ", "1-1,5 m", ""}, "Hydrangea C5 1-1,5 m"},
        {{"", "", "", "", ""}, "Hydrangea"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EstimateInsertion::articleDescription(QStringLiteral("Hydrangea"), c.attributes), c.expected);
}

TEST_F(EstimateInsertionTest, ArticlesGoToTheGroupShownPricedBySalesOrPurchase)
{
    ScriptedPresenter presenter;
    for (const bool salesPrice : {true, false}) {
        SCOPED_TRACE(salesPrice ? "MateriaalVerk" : "Inkoop");
        setSetting(QStringLiteral("MateriaalVerk"), salesPrice);
        newProject(true);
        fillNormBuffers({plainNorm}, {});
        ASSERT_TRUE(EstimateInsertion(*module).NormenInvoegen(2, 20).ok);  // shows location 2, group 20

        fillArticleBuffer({{QStringLiteral("Hydrangea macrophylla"), 6, 0.3, 6.5, 8.78, QStringLiteral("C5"),
                            QStringLiteral("Hortensia"), QStringLiteral("blauw"), QStringLiteral("1-1,5 m"),
                            QStringLiteral("juli-september")},
                           {QStringLiteral("Straatzand"), 2.5, 0, 16.9, 19.44}});
        const EstimateInsertion::Result result = EstimateInsertion(*module).ArtikelenInvoegen();
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(result.werkIds.size(), 2);
        EXPECT_FALSE(system->dxCopy.isOpen());

        const std::vector<StoredLine> stored = lines();
        const StoredLine &norm = stored[stored.size() - 3];
        const StoredLine &plant = stored[stored.size() - 2];
        const StoredLine &sand = stored.back();
        EXPECT_EQ(plant.locGrpId, norm.locGrpId);
        EXPECT_EQ(plant.proGrpId, norm.proGrpId);
        expectInGroup(sand, 2, 20);
        EXPECT_EQ(plant.omschrijving, QStringLiteral("Hydrangea macrophylla C5 Hortensia blauw 1-1,5 m juli-september"));
        EXPECT_EQ(sand.omschrijving, QStringLiteral("Straatzand"));
        EXPECT_DOUBLE_EQ(plant.aantal, 6);
        EXPECT_DOUBLE_EQ(plant.norm, 0.3);
        EXPECT_EQ(plant.volgnummer, 0);
        EXPECT_EQ(plant.eenheid, unitId);
        EXPECT_EQ(plant.uurloon, norm.uurloon);
        EXPECT_DOUBLE_EQ(plant.materiaal, salesPrice ? 8.78 : 6.5);
        EXPECT_DOUBLE_EQ(sand.materiaal, salesPrice ? 19.44 : 16.9);
        EXPECT_EQ(plant.materieel, 0);
        EXPECT_EQ(plant.derden, 0);
        EXPECT_EQ(plant.btwMateriaal, QStringLiteral("L"));
    }
    EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(EstimateInsertionTest, ArticlesWithoutLocationsGoToTheProjectGroupShown)
{
    ScriptedPresenter presenter;
    newProject(false);
    fillNormBuffers({plainNorm}, {});
    ASSERT_TRUE(EstimateInsertion(*module).NormenInvoegen(0, 20).ok);
    fillArticleBuffer({{QStringLiteral("Straatzand"), 2.5, 0, 16.9, 19.44}});
    ASSERT_TRUE(EstimateInsertion(*module).ArtikelenInvoegen().ok);
    const std::vector<StoredLine> stored = lines();
    ASSERT_EQ(stored.size(), 2u);
    expectInGroup(stored[1], 0, 20);
    EXPECT_EQ(stored[1].proGrpId, stored[0].proGrpId);
}

TEST_F(EstimateInsertionTest, ArticlesNeedAGroup)
{
    ScriptedPresenter presenter;
    newProject(true);
    fillArticleBuffer({{QStringLiteral("Straatzand"), 2.5, 0, 16.9, 19.44}});
    EXPECT_FALSE(EstimateInsertion(*module).ArtikelenInvoegen().ok);
    EXPECT_EQ(rowCount(19), 0);
    EXPECT_EQ(presenter.lastText(), EstimateInsertion::noGroupText());
}

} // namespace
