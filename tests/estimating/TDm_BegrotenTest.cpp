#include "estimating/TDm_Begroten.h"

#include "EstimateTables.h"

#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "support/AdministrationFixture.h"
#include "support/ScriptedPresenter.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

struct Line {
    double aantal = 1, norm = 0, materiaal = 0, materieel = 0, derden = 0;
    bool stelPost = false;
    QString btwMateriaal = QStringLiteral("H");
    QString btwMaterieel = QStringLiteral("H");
};

class BegrotenTest : public AdministrationFixture {
protected:
    void SetUp() override
    {
        static const TableTemplate tables([](const QString &directory) {
            Administration administration(directory);
            createEstimatingTables(administration.dbf, administration.system);
        });
        ASSERT_NO_FATAL_FAILURE(tables.copyTo(m_data.path()));
        AdministrationFixture::SetUp();
        system->wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        openModule();
    }

    void TearDown() override
    {
        module.reset();
        AdministrationFixture::TearDown();
    }

    void openModule()
    {
        module = std::make_unique<TDm_Begroten>(*dbf, *system);
        ASSERT_TRUE(module->isReady());
    }

    qint64 addCustomer(const QString &name, const QString &contact = QString())
    {
        Table &customers = module->wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), name);
        customers.setValue(QStringLiteral("Zoekcode"), name.left(8));
        customers.setValue(QStringLiteral("Contactpersoon"), contact);
        customers.post();
        return customers.value(QStringLiteral("AdresId")).toLongLong();
    }

    qint64 addProject()
    {
        module->wwTable_Project.append();
        module->wwTable_Project.post();
        return module->wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong();
    }

    qint64 addWageRate(double rate)
    {
        Table &rates = module->wwTable_Uurloon;
        rates.append();
        rates.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Loon"));
        rates.setValue(QStringLiteral("Uurloon"), rate);
        rates.post();
        return rates.value(QStringLiteral("LoonId")).toLongLong();
    }

    qint64 addLocation(int number)
    {
        Table &locations = module->wwTable_ProLoc;
        locations.append();
        locations.setValue(QStringLiteral("LocatieNr"), number);
        locations.post();
        return locations.value(QStringLiteral("ProLocId")).toLongLong();
    }

    qint64 addLocationGroup(int number)
    {
        Table &groups = module->wwTable_LocGrp;
        groups.append();
        groups.setValue(QStringLiteral("GroepNr"), number);
        groups.post();
        return groups.value(QStringLiteral("LocGrpId")).toLongLong();
    }

    qint64 addProjectGroup(int number)
    {
        Table &groups = module->wwTable_ProGrp;
        groups.append();
        groups.setValue(QStringLiteral("GroepNr"), number);
        groups.post();
        return groups.value(QStringLiteral("ProGrpId")).toLongLong();
    }

    qint64 addLine(const Line &line = {})
    {
        Table &lines = module->wwTable_ProWerk;
        lines.append();
        lines.setValue(QStringLiteral("Aantal"), line.aantal);
        lines.setValue(QStringLiteral("Norm"), line.norm);
        lines.setValue(QStringLiteral("Materiaal"), line.materiaal);
        lines.setValue(QStringLiteral("Materieel"), line.materieel);
        lines.setValue(QStringLiteral("Derden"), line.derden);
        lines.setValue(QStringLiteral("StelPost"), line.stelPost);
        lines.setValue(QStringLiteral("BtwMateriaal"), line.btwMateriaal);
        lines.setValue(QStringLiteral("BtwMaterieel"), line.btwMaterieel);
        lines.post();
        return lines.value(QStringLiteral("WerkId")).toLongLong();
    }

    void addDetail(double aantal, double bedrag)
    {
        Table &details = module->wwTable_ProDet;
        details.append();
        details.setValue(QStringLiteral("Bedrag"), bedrag);
        details.setValue(QStringLiteral("Aantal"), aantal);
        details.post();
    }

    void addMeasurement(double aantal)
    {
        Table &rows = module->wwTable_ProUit;
        rows.append();
        rows.setValue(QStringLiteral("Aantal"), aantal);
        rows.post();
    }

    // Rows of a table file matching a condition, counted straight in the file.
    qint64 rows(const QString &file, const QString &condition = QStringLiteral("1"), const QVariantList &params = {})
    {
        LocalSql sql;
        sql.attach(QStringLiteral("t"), dataFile(file));
        return sql.value(QStringLiteral("SELECT count(*) FROM t.records WHERE ") + condition, params).toLongLong();
    }

    QVariant column(const QString &file, const QString &field, const QString &keyField, qint64 key)
    {
        LocalSql sql;
        sql.attach(QStringLiteral("t"), dataFile(file));
        return sql.value(QStringLiteral("SELECT %1 FROM t.records WHERE %2 = ?").arg(field, keyField), {key});
    }

    // A project with locations 1 and 2: location 1 holds groups 10 and 20, location 2 group 10,
    // each group one line with one detail and one measurement row.
    qint64 buildProject()
    {
        addCustomer(QStringLiteral("Jansen"));
        const qint64 project = addProject();
        addWageRate(40);
        for (const auto &[location, groups] : {std::pair{1, std::vector{10, 20}}, std::pair{2, std::vector{10}}}) {
            addLocation(location);
            for (int group : groups) {
                addLocationGroup(group);
                addLine({.aantal = 2, .norm = 1});
                addDetail(1, 5);
                addMeasurement(2);
            }
        }
        return project;
    }

    std::unique_ptr<TDm_Begroten> module;
    ScriptedPresenter presenter;
};

// ---- Defaults ------------------------------------------------------------------

TEST_F(BegrotenTest, NewProjectTakesNextNumberOrTheTextUnchanged)
{
    const struct {
        const char *setting;
        const char *expected;
    } cases[] = {{"15", "16"}, {"P15", "P15"}, {"", ""}, {"-1", "0"}, {"9999", "10000"}};
    addCustomer(QStringLiteral("Jansen"));
    for (const auto &c : cases) {
        setSetting(QStringLiteral("ProjectNr"), QString::fromUtf8(c.setting));
        addProject();
        EXPECT_EQ(module->wwTable_Project.value(QStringLiteral("Projectnummer")).toString(), QString::fromUtf8(c.expected))
            << c.setting;
        // The setting is written only when the user confirms the project.
        EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), QString::fromUtf8(c.setting));
    }
    ASSERT_TRUE(module->goToProjectNumber(QStringLiteral("16")));
    EXPECT_EQ(module->wwTable_Project.value(QStringLiteral("Projectnummer")).toString(), QStringLiteral("16"));
    EXPECT_FALSE(module->goToProjectNumber(QStringLiteral("17")));
}

TEST_F(BegrotenTest, NewProjectTakesItsDefaultsFromSettingsAndCustomer)
{
    setSetting(QStringLiteral("Locaties"), true);
    setSetting(QStringLiteral("OfferteAanhef"), QStringLiteral("Geachte heer,"));
    setSetting(QStringLiteral("OfferteSlot"), QStringLiteral("Met vriendelijke groet"));
    setSetting(QStringLiteral("OffFactAanhef"), QStringLiteral("Factuur"));
    setSetting(QStringLiteral("OffFactSlot"), QStringLiteral("Graag binnen 30 dagen"));
    const qint64 customer = addCustomer(QStringLiteral("Jansen"), QStringLiteral("Piet"));
    Table &project = module->wwTable_Project;
    project.append();
    EXPECT_EQ(project.state(), Table::State::Edit);
    EXPECT_GT(project.value(QStringLiteral("ProjectId")).toLongLong(), 0);
    project.post();

    EXPECT_EQ(project.value(QStringLiteral("AdresId")).toLongLong(), customer);
    EXPECT_TRUE(project.value(QStringLiteral("Locatie")).toBool());
    for (const char *field : {"BtwId", "BtwIdMa", "BtwIdMe", "BtwIdDe"})
        EXPECT_EQ(project.value(QLatin1String(field)).toString(), QStringLiteral("H")) << field;
    EXPECT_EQ(project.value(QStringLiteral("Status")).toInt(), 0);
    EXPECT_EQ(project.value(QStringLiteral("Norm")).toInt(), 0);
    EXPECT_EQ(project.value(QStringLiteral("ProjectDatum")).toDate(), QDate::currentDate());
    EXPECT_EQ(project.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Nieuw project"));
    EXPECT_EQ(project.value(QStringLiteral("Contactpersoon")).toString(), QStringLiteral("Piet"));
    EXPECT_EQ(project.value(QStringLiteral("AanhefTekst")).toString(), QStringLiteral("Geachte heer,"));
    EXPECT_EQ(project.value(QStringLiteral("SlotTekst")).toString(), QStringLiteral("Met vriendelijke groet"));
    EXPECT_EQ(project.value(QStringLiteral("FacAanhefTekst")).toString(), QStringLiteral("Factuur"));
    EXPECT_EQ(project.value(QStringLiteral("FacSlotTekst")).toString(), QStringLiteral("Graag binnen 30 dagen"));
    EXPECT_EQ(project.value(QStringLiteral("BtwLoon")).toString(), QStringLiteral("Hoog"));
}

TEST_F(BegrotenTest, StandardWageRatesAreCopiedOnlyForANewProject)
{
    system->wwTable_loon.appendRecord({QVariant(), 0, QStringLiteral("Hovenier"), 42.5});
    system->wwTable_loon.appendRecord({QVariant(), 0, QStringLiteral("Leerling"), 21.0});
    addCustomer(QStringLiteral("Jansen"));

    module->setNieuwProject(true);
    const qint64 fresh = addProject();
    module->setNieuwProject(false);
    const qint64 other = addProject();

    EXPECT_EQ(rows(QStringLiteral("0Loon.db"), QStringLiteral("ProjectId = ?"), {fresh}), 2);
    EXPECT_EQ(rows(QStringLiteral("0Loon.db"), QStringLiteral("ProjectId = ? AND Omschrijving = 'Hovenier' AND Uurloon = 42.5"),
                   {fresh}),
              1);
    EXPECT_EQ(rows(QStringLiteral("0Loon.db"), QStringLiteral("ProjectId = ?"), {other}), 0);
    EXPECT_EQ(rows(QStringLiteral("0Loon.db"), QStringLiteral("ProjectId = 0")), 2);
}

TEST_F(BegrotenTest, NewRecordsAlwaysBelongToTheirParents)
{
    // Refused while there is nothing to belong to.
    EXPECT_THROW(module->wwTable_Project.append(), EngineError);
    const qint64 customer = addCustomer(QStringLiteral("Jansen"));
    const qint64 project = addProject();
    EXPECT_THROW(module->wwTable_ProWerk.append(), EngineError);
    EXPECT_EQ(rows(QStringLiteral("0ProWrk.db")), 0);

    // Linked even when the user cancels the new record.
    Table &locations = module->wwTable_ProLoc;
    locations.append();
    const qint64 location = locations.value(QStringLiteral("ProLocId")).toLongLong();
    locations.cancel();
    EXPECT_EQ(column(QStringLiteral("0ProLoc.db"), QStringLiteral("ProjectId"), QStringLiteral("ProLocId"), location).toLongLong(),
              project);
    EXPECT_EQ(column(QStringLiteral("0ProLoc.db"), QStringLiteral("AdresId"), QStringLiteral("ProLocId"), location).toLongLong(),
              customer);

    // Project groups live in the catalogue's file of this administration.
    addProjectGroup(3);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db"), QStringLiteral("GroepNr = 3 AND ProjectId = ?"), {project}), 1);
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("BProGrp.db"))));
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("0BProGrp.db"))));
}

// ---- Line fields and totals -------------------------------------------------------

TEST_F(BegrotenTest, MeasurementTotalCountsEmptyOrZeroDimensionsAsOneButNotQuantity)
{
    const struct {
        QVariant aantal, lengte, breedte, hoogte, stuks;
        double expected;
    } cases[] = {
        {2, 3, 0, QVariant(), 0, 6},
        {0, 2, 3, 1, 1, 0},
        {QVariant(), 2, 3, 4, 5, 0},
        {1.5, 2, 2, 2, 2, 24},
        {-1, 2, QVariant(), 0, 0, -2},
    };
    addCustomer(QStringLiteral("Jansen"));
    addProject();
    addLocation(1);
    addLocationGroup(1);
    addLine();
    Table &sheet = module->wwTable_ProUit;
    for (const auto &c : cases) {
        sheet.append();
        sheet.setValue(QStringLiteral("Lengte"), c.lengte);
        sheet.setValue(QStringLiteral("Breedte"), c.breedte);
        sheet.setValue(QStringLiteral("HoogteDiepte"), c.hoogte);
        sheet.setValue(QStringLiteral("StEenheid"), c.stuks);
        sheet.setValue(QStringLiteral("Aantal"), c.aantal);
        sheet.post();
        EXPECT_DOUBLE_EQ(sheet.value(QStringLiteral("Totaal")).toDouble(), c.expected) << c.aantal.toString().toStdString();
        EXPECT_EQ(sheet.value(QStringLiteral("ProWerkId")), module->wwTable_ProWerk.value(QStringLiteral("WerkId")));
    }
}

TEST_F(BegrotenTest, LineShowsTotalsAndWhetherItHasDetailsOrMeasurements)
{
    addCustomer(QStringLiteral("Jansen"));
    addProject();
    const qint64 rate = addWageRate(40);
    addLocation(1);
    addLocationGroup(1);
    addLine({.aantal = 4, .norm = 0.5, .materiaal = 10, .derden = 5});
    Table &lines = module->wwTable_ProWerk;
    EXPECT_EQ(lines.value(QStringLiteral("Uurloon")).toLongLong(), rate);
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("Loon")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 140);
    EXPECT_EQ(lines.value(QStringLiteral("Det")).toInt(), -1);
    EXPECT_EQ(lines.value(QStringLiteral("Opm")).toInt(), -1);
    EXPECT_EQ(lines.value(QStringLiteral("BtwLn")).toString(), QStringLiteral("Hoog"));

    // A detail's total follows its quantity, not a price changed afterwards.
    Table &details = module->wwTable_ProDet;
    details.append();
    details.setValue(QStringLiteral("Bedrag"), 2.5);
    details.setValue(QStringLiteral("Aantal"), 3);
    EXPECT_DOUBLE_EQ(details.value(QStringLiteral("Totaal")).toDouble(), 7.5);
    details.setValue(QStringLiteral("Bedrag"), 4.0);
    EXPECT_DOUBLE_EQ(details.value(QStringLiteral("Totaal")).toDouble(), 7.5);
    details.post();
    EXPECT_EQ(details.value(QStringLiteral("ProjectId")), lines.value(QStringLiteral("ProjectId")));
    addMeasurement(1);
    lines.refresh();
    EXPECT_EQ(lines.value(QStringLiteral("Det")).toInt(), 1);
    EXPECT_EQ(lines.value(QStringLiteral("Opm")).toInt(), 2);
    EXPECT_EQ(module->displayFormat(lines, QStringLiteral("Norm")), QStringLiteral("0.000;-0.000;#.###"));
    EXPECT_EQ(module->displayFormat(lines, QStringLiteral("Aantal")), system->quantityFormat());
    EXPECT_EQ(TDm_Begroten::caption(QStringLiteral("HoogteDiepte")), QStringLiteral("Hoogte of Diepte"));
}

// ---- Group keys of a new line -----------------------------------------------------

TEST_F(BegrotenTest, NewLineByLocationFindsOrCreatesTheProjectGroupOfItsNumber)
{
    addCustomer(QStringLiteral("Jansen"));
    const qint64 project = addProject();
    const qint64 other = addProjectGroup(5);  // current project group, another number
    addLocation(1);
    const qint64 group7 = addLocationGroup(7);
    const qint64 first = addLine();
    addLocation(2);
    addLocationGroup(7);
    const qint64 second = addLine();

    const QVariant proGrp = column(QStringLiteral("0ProWrk.db"), QStringLiteral("ProGrpId"), QStringLiteral("WerkId"), first);
    EXPECT_NE(proGrp.toLongLong(), other);
    EXPECT_EQ(column(QStringLiteral("0ProGrp.db"), QStringLiteral("GroepNr"), QStringLiteral("ProGrpId"), proGrp.toLongLong()).toInt(),
              7);
    EXPECT_EQ(column(QStringLiteral("0ProWrk.db"), QStringLiteral("ProGrpId"), QStringLiteral("WerkId"), second), proGrp);
    EXPECT_EQ(column(QStringLiteral("0ProWrk.db"), QStringLiteral("LocGrpId"), QStringLiteral("WerkId"), first).toLongLong(), group7);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db"), QStringLiteral("ProjectId = ? AND GroepNr = 7"), {project}), 1);
}

TEST_F(BegrotenTest, NewLineByProjectGroupFindsOrCreatesTheLocationGroupOfItsNumber)
{
    addCustomer(QStringLiteral("Jansen"));
    const qint64 project = addProject();
    module->ZetLocatieModus(false);
    addProjectGroup(7);
    const qint64 first = addLine();
    addProjectGroup(8);
    const qint64 second = addLine();

    // The project had no location: one with number 0 now holds both groups.
    EXPECT_EQ(rows(QStringLiteral("0ProLoc.db"), QStringLiteral("ProjectId = ? AND LocatieNr = 0"), {project}), 1);
    for (const auto &[line, number] : {std::pair{first, 7}, std::pair{second, 8}}) {
        const qint64 locGrp = column(QStringLiteral("0ProWrk.db"), QStringLiteral("LocGrpId"), QStringLiteral("WerkId"), line).toLongLong();
        EXPECT_NE(locGrp, 0);
        EXPECT_EQ(column(QStringLiteral("0LocGrp.db"), QStringLiteral("GroepNr"), QStringLiteral("LocGrpId"), locGrp).toInt(), number);
    }
}

TEST_F(BegrotenTest, LocationModeSwitchKeepsLinesReachableBothWays)
{
    buildProject();
    module->ZetLocatieModus(false);
    Table &groups = module->wwTable_ProGrp;
    ASSERT_EQ(groups.recordCount(), 2);
    groups.first();
    EXPECT_EQ(groups.value(QStringLiteral("GroepNr")).toInt(), 10);
    EXPECT_EQ(module->wwTable_ProWerk.recordCount(), 2);  // group 10 of both locations
    groups.next();
    EXPECT_EQ(module->wwTable_ProWerk.recordCount(), 1);

    // A line added to group 20 by project group lands in the current location (2), which gets
    // a group 20 of its own, and shows up there by location.
    addLine();
    EXPECT_EQ(module->ZetLocatieModus(true), module->projectLocatie());
    module->wwTable_ProLoc.last();
    ASSERT_EQ(module->wwTable_LocGrp.recordCount(), 2);
    module->wwTable_LocGrp.last();
    EXPECT_EQ(module->wwTable_LocGrp.value(QStringLiteral("GroepNr")).toInt(), 20);
    EXPECT_EQ(module->wwTable_ProWerk.recordCount(), 1);
}

// ---- Deleting ------------------------------------------------------------------------

TEST_F(BegrotenTest, DeletingTheLastLineOfAGroupRemovesEmptyGroupsAndLocation)
{
    const qint64 project = buildProject();
    module->wwTable_ProLoc.last();  // location 2: one group with one line
    const qint64 line = module->wwTable_ProWerk.value(QStringLiteral("WerkId")).toLongLong();
    module->wwTable_ProWerk.remove();

    EXPECT_EQ(rows(QStringLiteral("0ProDet.db"), QStringLiteral("ProWerkId = ?"), {line}), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProUit.db"), QStringLiteral("ProWerkId = ?"), {line}), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProLoc.db"), QStringLiteral("ProjectId = ?"), {project}), 1);
    EXPECT_EQ(rows(QStringLiteral("0LocGrp.db"), QStringLiteral("ProjectId = ?"), {project}), 2);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db"), QStringLiteral("ProjectId = ?"), {project}), 2);  // 10 still used
    EXPECT_EQ(rows(QStringLiteral("0Projct.db")), 1);
    EXPECT_EQ(module->wwTable_ProLoc.recordCount(), 1);
    EXPECT_TRUE(module->cascadesEnabled());
}

TEST_F(BegrotenTest, RuimLegeGroepenOpLeavesGroupsWithLines)
{
    const qint64 project = buildProject();
    module->findOrCreateProjectGroup(99);
    const qint64 emptyLocation = module->findOrCreateLocation(5);
    module->findOrCreateLocationGroup(emptyLocation, 30);
    EXPECT_TRUE(module->RuimLegeGroepenOp());
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db"), QStringLiteral("ProjectId = ?"), {project}), 2);
    EXPECT_EQ(rows(QStringLiteral("0LocGrp.db"), QStringLiteral("ProjectId = ?"), {project}), 3);
    EXPECT_EQ(rows(QStringLiteral("0ProLoc.db"), QStringLiteral("ProjectId = ?"), {project}), 2);
}

TEST_F(BegrotenTest, DeletingAProjectGroupWithoutLocationModeRemovesItsLocationGroups)
{
    addCustomer(QStringLiteral("Jansen"));
    const qint64 project = addProject();
    module->ZetLocatieModus(false);
    addProjectGroup(7);
    addLine();
    addDetail(1, 1);
    ASSERT_TRUE(module->VerwijderGroep());
    EXPECT_EQ(rows(QStringLiteral("0ProWrk.db")), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProDet.db")), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db")), 0);
    EXPECT_EQ(rows(QStringLiteral("0LocGrp.db")), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProLoc.db")), 0);
    EXPECT_EQ(rows(QStringLiteral("0Projct.db"), QStringLiteral("ProjectId = ?"), {project}), 1);
    EXPECT_FALSE(module->locatieModus());
}

TEST_F(BegrotenTest, VerwijderLocatieTakesItsLinesAndNowEmptyProjectGroups)
{
    const qint64 project = buildProject();
    module->wwTable_ProLoc.first();  // location 1: groups 10 and 20
    ASSERT_TRUE(module->VerwijderLocatie());
    EXPECT_EQ(rows(QStringLiteral("0ProWrk.db"), QStringLiteral("ProjectId = ?"), {project}), 1);
    EXPECT_EQ(rows(QStringLiteral("0ProDet.db")), 1);
    EXPECT_EQ(rows(QStringLiteral("0ProUit.db")), 1);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db"), QStringLiteral("GroepNr = 20")), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db"), QStringLiteral("GroepNr = 10")), 1);
    EXPECT_EQ(module->wwTable_ProLoc.recordCount(), 1);
    EXPECT_EQ(module->wwTable_ProLoc.value(QStringLiteral("LocatieNr")).toInt(), 2);
}

TEST_F(BegrotenTest, VerwijderProjectRemovesEverythingOfThatProjectOnly)
{
    const qint64 keep = buildProject();
    const qint64 project = addProject();
    addWageRate(35);
    addLocation(1);
    addLocationGroup(1);
    addLine();
    addDetail(2, 3);
    // A stray line of the project under no group of it.
    module->wwTable_ProWerk.append();
    module->wwTable_ProWerk.setValue(QStringLiteral("LocGrpId"), 0);
    module->wwTable_ProWerk.post();
    std::vector<bool> busy;
    module->busyIndicator = [&](bool on) { busy.push_back(on); };

    ASSERT_TRUE(module->goToProject(project));
    EXPECT_EQ(module->VerwijderProject(), TDm_Begroten::ProjectWissen::Gewist);

    for (const char *file : {"0Projct.db", "0Loon.db", "0ProLoc.db", "0LocGrp.db", "0ProGrp.db", "0ProWrk.db", "0ProDet.db",
                             "0ProUit.db"}) {
        EXPECT_EQ(rows(QLatin1String(file), QStringLiteral("ProjectId = ?"), {project}), 0) << file;
    }
    EXPECT_EQ(rows(QStringLiteral("0ProWrk.db"), QStringLiteral("ProjectId = ?"), {keep}), 3);
    EXPECT_EQ(rows(QStringLiteral("0ProDet.db"), QStringLiteral("ProjectId = ?"), {keep}), 3);
    EXPECT_EQ(rows(QStringLiteral("0Loon.db"), QStringLiteral("ProjectId = ?"), {keep}), 1);
    EXPECT_EQ(module->wwTable_Project.recordCount(), 1);
    EXPECT_EQ((busy), (std::vector<bool>{true, false}));
    EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(BegrotenTest, VerwijderProjectKeepsTheProjectWhenPostCalculationRefersToIt)
{
    const qint64 project = buildProject();
    Table postCalculation;
    ASSERT_TRUE(dbf->OpenTable(postCalculation, 24));
    postCalculation.appendRecord({QVariant(), 1, project, 10, 0});
    postCalculation.close();

    EXPECT_EQ(module->VerwijderProject(), TDm_Begroten::ProjectWissen::ProjectBewaard);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Er is een nacalculatie van dit project aanwezig,\r\nprojectgegevens zijn niet gewist!"));
    EXPECT_EQ(presenter.messages().first().caption, QStringLiteral("Informatie"));
    EXPECT_EQ(rows(QStringLiteral("0Projct.db"), QStringLiteral("ProjectId = ?"), {project}), 1);
    EXPECT_EQ(rows(QStringLiteral("0ProWrk.db")), 0);
    EXPECT_EQ(rows(QStringLiteral("0ProLoc.db")), 0);
    EXPECT_FALSE(module->TbNacGrp.isOpen());
}

TEST_F(BegrotenTest, FailedVerwijderProjectChangesNothingAndRestoresState)
{
    const qint64 project = buildProject();
    module->ZetLocatieModus(false);
    {
        LocalSql sql;
        sql.attach(QStringLiteral("p"), dataFile(QStringLiteral("0Projct.db")));
        sql.execute(QStringLiteral("CREATE TRIGGER p.weiger BEFORE DELETE ON records BEGIN SELECT RAISE(ABORT, 'geweigerd'); END"));
    }
    std::vector<bool> busy;
    module->busyIndicator = [&](bool on) { busy.push_back(on); };

    EXPECT_EQ(module->VerwijderProject(), TDm_Begroten::ProjectWissen::Mislukt);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_TRUE(presenter.lastText().startsWith(QStringLiteral("Het project is niet verwijderd; er is niets gewijzigd.")));
    EXPECT_EQ(rows(QStringLiteral("0ProWrk.db"), QStringLiteral("ProjectId = ?"), {project}), 3);
    EXPECT_EQ(rows(QStringLiteral("0ProDet.db")), 3);
    EXPECT_EQ(rows(QStringLiteral("0ProUit.db")), 3);
    EXPECT_EQ(rows(QStringLiteral("0Loon.db")), 1);
    EXPECT_EQ(rows(QStringLiteral("0ProLoc.db")), 2);
    EXPECT_EQ(rows(QStringLiteral("0ProGrp.db")), 2);
    EXPECT_FALSE(module->locatieModus());
    EXPECT_TRUE(module->cascadesEnabled());
    EXPECT_EQ((busy), (std::vector<bool>{true, false}));
    EXPECT_EQ(module->wwTable_Project.value(QStringLiteral("ProjectId")).toLongLong(), project);
    EXPECT_EQ(module->wwTable_ProGrp.recordCount(), 2);
}

// ---- Project totals -------------------------------------------------------------------

TEST_F(BegrotenTest, ProjectTotalsAreStoredAndAccumulated)
{
    addCustomer(QStringLiteral("Jansen"));
    const qint64 project = addProject();
    Table &p = module->wwTable_Project;
    p.edit();
    p.setValue(QStringLiteral("OpslagLonen"), 10);
    p.setValue(QStringLiteral("OpslagMateriaal"), 20);
    p.setValue(QStringLiteral("OpslagDerden"), 5);
    p.setValue(QStringLiteral("OpslagRW"), 10);
    p.setValue(QStringLiteral("OpslagStelDerden"), true);
    p.post();
    addWageRate(40);
    addLocation(1);
    addLocationGroup(1);
    addLine({.aantal = 2, .norm = 1.5, .materiaal = 10, .materieel = 5});  // labour 120, material 20, equipment 10
    addLine({.aantal = 1, .derden = 100, .stelPost = true});               // provisional subcontract 100
    addLocation(2);
    addLocationGroup(2);
    addLine({.aantal = 4, .norm = 0.5, .materiaal = 2.5, .btwMateriaal = QStringLiteral("L")});  // labour 80, material 10

    module->BerekenProjectTotalen();
    const EstimateCalculation &c = module->calculation();

    const auto stored = [&](const char *field) {
        return column(QStringLiteral("0Projct.db"), QLatin1String(field), QStringLiteral("ProjectId"), project).toDouble();
    };
    EXPECT_DOUBLE_EQ(stored("VcUren"), 5);
    EXPECT_DOUBLE_EQ(stored("VcLoon"), 200);
    EXPECT_DOUBLE_EQ(stored("VcMateriaal"), 30);
    EXPECT_DOUBLE_EQ(stored("VcMaterieel"), 10);
    EXPECT_DOUBLE_EQ(stored("VcDerden"), 100);

    EXPECT_NEAR(c.Rekenbedrag, 340, 1e-9);
    EXPECT_NEAR(c.RekenBtw, 42 + 4.2 + 0.9 + 2.1 + 21, 1e-9);
    // Labour 200 × 1.10 × 1.10, material 30 × 1.20 × 1.10, equipment 10 × 1.10, provisional 100 × 1.05.
    EXPECT_NEAR(c.Aanneemsom, 242 + 39.6 + 11 + 105, 1e-9);
    EXPECT_NEAR(c.AanneemBtw, 242 * 0.21 + 26.4 * 0.21 + 13.2 * 0.09 + 11 * 0.21 + 105 * 0.21, 1e-9);
    EXPECT_NEAR(c.Stelposten, 105, 1e-9);
    EXPECT_NEAR(c.StelpostBtw, 22.05, 1e-9);
    EXPECT_FALSE(c.OpslagenInPrijzen);
    EXPECT_TRUE(presenter.messages().isEmpty());

    // The same lines reached through the project groups.
    module->ZetLocatieModus(false);
    EstimateCalculation byGroup([this](const QString &code) { return system->vatPercentage(code); });
    byGroup.surcharges = module->projectSurcharges();
    module->BerekenProjectTotalen(byGroup);
    EXPECT_NEAR(byGroup.Aanneemsom, c.Aanneemsom, 1e-9);
    EXPECT_DOUBLE_EQ(stored("VcLoon"), 200);
}

TEST_F(BegrotenTest, MissingVatCodesCountAsZeroAndAreReported)
{
    addCustomer(QStringLiteral("Jansen"));
    addProject();
    addLocation(1);
    addLocationGroup(1);
    addLine({.materieel = 50, .btwMaterieel = QString()});
    addLine({.materiaal = 10, .btwMateriaal = QStringLiteral("X")});
    // Looked up first, so a stale rate would show if the unknown code took it over.
    addLine({.materiaal = 100, .btwMateriaal = QStringLiteral("L")});

    module->BerekenProjectTotalen();
    const EstimateCalculation &c = module->calculation();
    EXPECT_NEAR(c.Rekenbedrag, 160, 1e-9);
    EXPECT_NEAR(c.RekenBtw, 9, 1e-9);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_TRUE(presenter.lastText().contains(QStringLiteral("BTW niet ingevuld")));
    EXPECT_TRUE(presenter.lastText().contains(QStringLiteral("\"X\"")));
}

} // namespace
