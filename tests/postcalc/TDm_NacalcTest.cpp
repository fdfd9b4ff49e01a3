#include "PostcalcFixture.h"

#include "database/EngineError.h"
#include "postcalc/BookingFile.h"
#include "postcalc/PostcalcEntry.h"
#include "postcalc/PostcalcKinds.h"
#include "support/ScriptedPresenter.h"

namespace {

using PostcalcKind::Register;

// ---- Kinds ---------------------------------------------------------------------

struct KindCase {
    int kind;
    const char *caption;
    Register performers;
    const char *column;
    const char *projectVat;
    const char *expectedVat;  // of project 2026-01
};

class KindTest : public PostcalcFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTest, registerColumnAndVatCodeFollowTheKind)
{
    const KindCase &c = GetParam();
    const PostcalcKind::Info &info = PostcalcKind::info(c.kind);
    EXPECT_EQ(info.caption, QLatin1String(c.caption));
    EXPECT_EQ(info.performers, c.performers);
    EXPECT_EQ(info.column, QLatin1String(c.column));
    EXPECT_EQ(info.projectVatField, QLatin1String(c.projectVat));
    EXPECT_EQ(module->projectVatCode(data.open, c.kind), QLatin1String(c.expectedVat));

    const qint64 performer = c.performers == Register::Employees   ? data.jan
                             : c.performers == Register::Suppliers ? data.groenhandel
                                                                   : data.grondwerk;
    EntryRow r = row(1, c.kind, performer, 2, 12.5);
    r.BTWCode = module->projectVatCode(data.open, c.kind);
    ASSERT_TRUE(module->bookBatch({r}).ok());
    showProject(data.open);
    Table &lines = module->wwTable_Nacalc;
    ASSERT_EQ(lines.recordCount(), 1);
    for (int k = 0; k < PostcalcKind::count; ++k) {
        const QVariant shown = lines.value(PostcalcKind::info(k).column);
        if (k == c.kind)
            EXPECT_DOUBLE_EQ(shown.toDouble(), 12.5);
        else
            EXPECT_TRUE(shown.isNull()) << PostcalcKind::info(k).column.toStdString();
    }
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 25.0);
    EXPECT_EQ(lines.value(QStringLiteral("Naam")).toString(), module->performerName(c.kind, performer));
    EXPECT_FALSE(lines.value(QStringLiteral("Naam")).toString().isEmpty());

    // A supplier is no subcontractor and the other way round, though both live in 0Lever.
    if (c.performers != Register::Employees) {
        EXPECT_FALSE(module->performerExists(c.kind, c.performers == Register::Suppliers ? data.grondwerk : data.groenhandel));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest,
                         ::testing::Values(KindCase{0, "Arbeid", Register::Employees, "Uurloon", "BtwId", "H"},
                                           KindCase{1, "Materiaal", Register::Suppliers, "Materiaal", "BtwIdMa", "L"},
                                           KindCase{2, "Derden", Register::Subcontractors, "Derden", "BtwIdDe", "H"},
                                           KindCase{3, "Materieel", Register::Suppliers, "Materieel", "BtwIdMe", "H"}));

TEST(PostcalcKindTest, materialAndEquipmentShareTheSupplierRegister)
{
    EXPECT_TRUE(PostcalcKind::sameRegister(PostcalcKind::Materiaal, PostcalcKind::Materieel));
    EXPECT_FALSE(PostcalcKind::sameRegister(PostcalcKind::Arbeid, PostcalcKind::Materiaal));
    EXPECT_FALSE(PostcalcKind::sameRegister(PostcalcKind::Materiaal, PostcalcKind::Derden));
    EXPECT_EQ(PostcalcKind::fromCsvName(QStringLiteral(" Materieel ")), PostcalcKind::Materieel);
    EXPECT_EQ(PostcalcKind::fromCsvName(QStringLiteral("loon")), -1);
}

// ---- Entry rules ----------------------------------------------------------------

TEST(PostcalcEntryTest, rememberedDateIsThePreviousWorkingDay)
{
    // 2026-03-02 is a Monday.
    const struct {
        QDate today;
        QDate expected;
    } cases[] = {
        {QDate(2026, 3, 2), QDate(2026, 2, 27)},  // Monday -> Friday
        {QDate(2026, 3, 3), QDate(2026, 3, 2)},   // Tuesday
        {QDate(2026, 3, 4), QDate(2026, 3, 3)},   // Wednesday
        {QDate(2026, 3, 5), QDate(2026, 3, 4)},   // Thursday
        {QDate(2026, 3, 6), QDate(2026, 3, 5)},   // Friday
        {QDate(2026, 3, 7), QDate(2026, 3, 6)},   // Saturday -> Friday
        {QDate(2026, 3, 8), QDate(2026, 3, 6)},   // Sunday -> Friday
    };
    for (const auto &c : cases)
        EXPECT_EQ(PostcalcEntry::rememberedDate(c.today), c.expected) << c.today.toString(Qt::ISODate).toStdString();
}

TEST(PostcalcEntryTest, hoursLabelFollowsSavedAndChangedRows)
{
    PostcalcEntry::HoursTotal hours;
    EXPECT_EQ(hours.label(), QStringLiteral("Totaal uren: 0,00"));
    hours.add(8);
    hours.add(7.5);
    EXPECT_EQ(hours.label(), QStringLiteral("Totaal uren: 15,50"));
    hours.remove(8);  // the first row is edited: its old quantity goes first
    hours.add(6);
    EXPECT_EQ(hours.label(), QStringLiteral("Totaal uren: 13,50"));
    hours.remove(13.5);
    EXPECT_EQ(hours.label(), QStringLiteral("Totaal uren: 0,00"));
}

TEST(PostcalcEntryTest, articleTextJoinsTheFilledAttributes)
{
    EXPECT_EQ(PostcalcEntry::articleText("Buxus", " 20-30 ", "", "groen", "", "mei"), QStringLiteral("Buxus 20-30 groen mei"));
    EXPECT_EQ(PostcalcEntry::articleText("Split", "", "", "", "", ""), QStringLiteral("Split"));
}

// ---- Batch processing ---------------------------------------------------------------

using PostcalcBatchTest = PostcalcFixture;

TEST_F(PostcalcBatchTest, rowsOfOneWorkGroupShareOneGroupAlsoAcrossBatches)
{
    EntryRow never = row(0, PostcalcKind::Arbeid, data.jan, 99, 35);  // never saved in the dialog
    const TDm_Nacalc::BookingResult first =
        module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 8, 35), never, row(2, PostcalcKind::Arbeid, data.piet, 4, 30)});
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(first.booked, 2);
    EXPECT_EQ(count(TableId::PostCalcGroups), 1);
    EXPECT_EQ(count(TableId::PostCalcLines), 2);

    EntryRow other = row(1, PostcalcKind::Derden, data.grondwerk, 1, 500);
    other.GroepId = data.groep20;
    ASSERT_TRUE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 2, 35), other}).ok());
    EXPECT_EQ(count(TableId::PostCalcGroups), 2);
    EXPECT_EQ(count(TableId::PostCalcLines), 4);

    Table groups;
    dbf->OpenTable(groups, TableId::PostCalcGroups);
    groups.first();
    EXPECT_EQ(groups.value(QStringLiteral("AdresId")).toLongLong(), data.bakker);
    EXPECT_EQ(groups.value(QStringLiteral("GroepNr")).toInt(), 10);
    EXPECT_EQ(groups.value(QStringLiteral("GroepId")).toLongLong(), data.groep10);

    Table lines;
    dbf->OpenTable(lines, TableId::PostCalcLines);
    lines.first();
    EXPECT_EQ(lines.value(QStringLiteral("LocGrpId")).toInt(), 0);
    EXPECT_EQ(lines.value(QStringLiteral("Datum")).toDate(), QDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("Verkoop")).toDouble(), 43.75);
}

struct BadRow {
    const char *what;
    std::function<void(EntryRow &, const PostcalcData &)> spoil;
    const char *message;
};

class PostcalcBadBatchTest : public PostcalcFixture, public ::testing::WithParamInterface<BadRow> {};

TEST_P(PostcalcBadBatchTest, oneBadRowChangesNothing)
{
    // A first batch, so a group exists that the failing batch would add to.
    ASSERT_TRUE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 1, 35)}).ok());

    EntryRow material = row(1, PostcalcKind::Materiaal, data.groenhandel, 5, 4);
    material.ArtikId = data.split;
    EntryRow newGroup = row(2, PostcalcKind::Arbeid, data.jan, 8, 35);
    newGroup.GroepId = data.groep20;
    EntryRow bad = row(3, PostcalcKind::Arbeid, data.piet, 3, 30);
    GetParam().spoil(bad, data);

    const TDm_Nacalc::BookingResult result = module->bookBatch({material, newGroup, bad});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedRow, 2);
    EXPECT_EQ(result.booked, 0);
    EXPECT_TRUE(result.error.contains(QLatin1String(GetParam().message))) << result.error.toStdString();
    EXPECT_EQ(count(TableId::PostCalcGroups), 1);
    EXPECT_EQ(count(TableId::PostCalcLines), 1);
    EXPECT_DOUBLE_EQ(stock(data.split), 100.0);

    // The module's views still work and a good batch goes through afterwards.
    ASSERT_TRUE(module->bookBatch({material}).ok());
    EXPECT_DOUBLE_EQ(stock(data.split), 95.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PostcalcBadBatchTest,
    ::testing::Values(
        BadRow{"unknownGroup", [](EntryRow &r, const PostcalcData &) { r.GroepId = 999; }, "groep bestaat niet"},
        BadRow{"unknownCustomer", [](EntryRow &r, const PostcalcData &) { r.KlantId = 999; }, "klant bestaat niet"},
        BadRow{"projectOfAnotherCustomer", [](EntryRow &r, const PostcalcData &d) { r.KlantId = d.deVries; },
               "project bestaat niet bij deze klant"},
        BadRow{"finishedProject",
               [](EntryRow &r, const PostcalcData &d) {
                   r.KlantId = d.deVries;
                   r.ProjectId = d.finished;
               },
               "afgerond"},
        BadRow{"unknownEmployee", [](EntryRow &r, const PostcalcData &) { r.Uitvoerende = 999; }, "werknemer bestaat niet"},
        BadRow{"supplierAsEmployee", [](EntryRow &r, const PostcalcData &d) { r.Uitvoerende = d.groenhandel + 100; },
               "werknemer bestaat niet"},
        BadRow{"employeeAsSubcontractor",
               [](EntryRow &r, const PostcalcData &d) {
                   r.Relatiecode = PostcalcKind::Derden;
                   r.Uitvoerende = d.groenhandel;  // a supplier
               },
               "onderaannemer bestaat niet"},
        BadRow{"invalidDate", [](EntryRow &r, const PostcalcData &) { r.Datum = QDate(); }, "datum"},
        BadRow{"unknownKind", [](EntryRow &r, const PostcalcData &) { r.Relatiecode = 7; }, "soort"},
        BadRow{"noVatCode", [](EntryRow &r, const PostcalcData &) { r.BTWCode.clear(); }, "BTW"},
        BadRow{"missingArticle", [](EntryRow &r, const PostcalcData &) { r.ArtikId = 999; }, "artikel bestaat niet"}),
    [](const ::testing::TestParamInfo<BadRow> &info) { return std::string(info.param.what); });

TEST_F(PostcalcBatchTest, stockFallsByExactlyTheBookedQuantities)
{
    EntryRow a = row(1, PostcalcKind::Materiaal, data.groenhandel, 3, 4);
    a.ArtikId = data.split;
    EntryRow b = row(2, PostcalcKind::Materiaal, data.groenhandel, 2.5, 4);
    b.ArtikId = data.split;
    EntryRow c = row(3, PostcalcKind::Materiaal, data.groenhandel, 12, 2);
    c.ArtikId = data.tegel;
    EntryRow unsaved = c;  // never saved: books nothing, lowers nothing
    unsaved.ID = 0;
    EntryRow typed = row(4, PostcalcKind::Materiaal, data.groenhandel, 7, 2);  // typed, not picked
    ASSERT_TRUE(module->bookBatch({a, b, c, unsaved, typed}).ok());
    EXPECT_DOUBLE_EQ(stock(data.split), 94.5);
    EXPECT_DOUBLE_EQ(stock(data.tegel), -2.0);
}

// ---- Finished projects ------------------------------------------------------------

using PostcalcLockTest = PostcalcFixture;

TEST_F(PostcalcLockTest, aFinishedProjectTakesNoLineByAnyPath)
{
    ScriptedPresenter presenter;
    // A line booked while the project was in progress.
    EntryRow line = row(1, PostcalcKind::Arbeid, data.jan, 8, 35);
    ASSERT_TRUE(module->bookBatch({line}).ok());
    showProject(data.open);
    Table &project = module->wwTable_Project;
    project.edit();
    project.setValue(QStringLiteral("NacalStatus"), 1);
    ASSERT_TRUE(module->saveProject());
    ASSERT_TRUE(module->currentProjectFinished());

    Table &lines = module->wwTable_Nacalc;
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_THROW(lines.edit(), EngineError);               // change dialog, in-grid editing
    EXPECT_THROW(lines.append(), EngineError);             // in-grid append
    EXPECT_THROW(lines.remove(), EngineError);             // a delete straight on the view
    EXPECT_FALSE(module->deleteLines({0}));               // navigator delete, Ctrl+Delete
    EXPECT_FALSE(module->GroepWissen());
    EXPECT_FALSE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 1, 35)}).ok());  // entry batch
    EXPECT_EQ(count(TableId::PostCalcLines), 1);
    EXPECT_EQ(count(TableId::PostCalcGroups), 1);
    EXPECT_EQ(presenter.lastText(), TDm_Nacalc::finishedText());

    // Open again, the line may change.
    project.edit();
    project.setValue(QStringLiteral("NacalStatus"), 0);
    ASSERT_TRUE(module->saveProject());
    lines.edit();
    lines.setValue(QStringLiteral("Aantal"), 6.0);
    lines.post();
    EXPECT_TRUE(module->deleteLines({0}));
    EXPECT_EQ(count(TableId::PostCalcLines), 0);
}

TEST_F(PostcalcLockTest, anEmptyStatusCountsAsInProgress)
{
    EXPECT_FALSE(TDm_Nacalc::isFinished(QVariant()));
    EXPECT_FALSE(TDm_Nacalc::isFinished(0));
    EXPECT_TRUE(TDm_Nacalc::isFinished(1));
    EXPECT_FALSE(module->projectFinished(data.noStatus));

    // The entry dialog's project choice lists it, but not the finished one.
    Table &customers = module->TbKlntHlp;
    ASSERT_TRUE(customers.locate(QStringLiteral("AdresId"), {data.bakker}));
    QList<qint64> listed;
    for (module->TbPrjHlp.first(); !module->TbPrjHlp.eof(); module->TbPrjHlp.next())
        listed << module->TbPrjHlp.value(QStringLiteral("ProjectId")).toLongLong();
    EXPECT_EQ(listed, (QList<qint64>{data.open, data.noStatus}));
    ASSERT_TRUE(customers.locate(QStringLiteral("AdresId"), {data.deVries}));
    EXPECT_TRUE(module->TbPrjHlp.isEmpty());

    EntryRow line = row(1, PostcalcKind::Arbeid, data.jan, 8, 35);
    line.ProjectId = data.noStatus;
    ASSERT_TRUE(module->bookBatch({line}).ok());
    showProject(data.noStatus);
    module->wwTable_Nacalc.edit();
    module->wwTable_Nacalc.cancel();
}

// ---- Sums and calculated fields ----------------------------------------------------------

TEST_F(PostcalcBatchTest, footerSumsPerKind)
{
    EntryRow material = row(3, PostcalcKind::Materiaal, data.groenhandel, 1, 120);
    ASSERT_TRUE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 8, 35), row(2, PostcalcKind::Arbeid, data.piet, 4, 30),
                                       material})
                    .ok());
    showProject(data.open);
    const TDm_Nacalc::FooterSums sums = module->groupSums(module->currentGroepId());
    EXPECT_DOUBLE_EQ(sums.hours, 12.0);
    EXPECT_DOUBLE_EQ(sums.costs[0], 400.0);
    EXPECT_DOUBLE_EQ(sums.costs[1], 120.0);
    EXPECT_DOUBLE_EQ(sums.costs[2], 0.0);
    EXPECT_DOUBLE_EQ(sums.totaal(), 520.0);

    Table &lines = module->wwTable_Nacalc;
    ASSERT_TRUE(lines.locate(QStringLiteral("Aantal"), {8.0}));
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("Uurloon")).toDouble(), 35.0);
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 280.0);
    EXPECT_EQ(lines.value(QStringLiteral("Naam")).toString(), QStringLiteral("Jan Hovenier"));
}

// ---- Projects ------------------------------------------------------------------------

using PostcalcProjectTest = PostcalcFixture;

TEST_F(PostcalcProjectTest, newProjectIsInsertedWholeAndConfirmedByOk)
{
    setSetting(QStringLiteral("ProjectNr"), QStringLiteral("41"));
    ASSERT_TRUE(module->wwTable_Klanten.locate(QStringLiteral("AdresId"), {data.deVries}));
    const int before = count(TableId::Projects);
    ASSERT_TRUE(module->insertProject());
    EXPECT_TRUE(module->isNewProject());
    EXPECT_EQ(count(TableId::Projects), before + 1);

    Table projects;
    dbf->OpenTable(projects, TableId::Projects);
    projects.last();
    EXPECT_EQ(projects.value(QStringLiteral("AdresId")).toLongLong(), data.deVries);
    EXPECT_EQ(projects.value(QStringLiteral("Projectnummer")).toString(), QStringLiteral("42"));
    EXPECT_EQ(projects.value(QStringLiteral("NacalStatus")).toInt(), 0);
    for (const char *field : {"BtwId", "BtwIdMa", "BtwIdMe", "BtwIdDe"})
        EXPECT_EQ(projects.value(QLatin1String(field)).toString(), QStringLiteral("H"));

    module->wwTable_Project.setValue(QStringLiteral("Projectnummer"), QStringLiteral("50"));
    ASSERT_TRUE(module->saveProject());
    EXPECT_FALSE(module->isNewProject());
    EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), QStringLiteral("50"));

    // Ok on a project that is not new leaves the number alone.
    module->wwTable_Project.edit();
    module->wwTable_Project.setValue(QStringLiteral("Projectnummer"), QStringLiteral("77"));
    ASSERT_TRUE(module->saveProject());
    EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), QStringLiteral("50"));
}

TEST_F(PostcalcProjectTest, textProjectNumberIsProposedUnchanged)
{
    EXPECT_EQ(TDm_Nacalc::nextProjectNumber(QStringLiteral("2026-7")), QStringLiteral("2026-7"));
    EXPECT_EQ(TDm_Nacalc::nextProjectNumber(QStringLiteral("99")), QStringLiteral("100"));
    EXPECT_EQ(TDm_Nacalc::nextProjectNumber(QVariant()), QString());
}

TEST_F(PostcalcProjectTest, abandonedNewProjectLeavesNoRowAndMovingAwayClearsTheMark)
{
    setSetting(QStringLiteral("ProjectNr"), QStringLiteral("41"));
    ASSERT_TRUE(module->wwTable_Klanten.locate(QStringLiteral("AdresId"), {data.bakker}));
    const int before = count(TableId::Projects);
    ASSERT_TRUE(module->insertProject());
    module->cancelProject();
    EXPECT_EQ(count(TableId::Projects), before);

    ASSERT_TRUE(module->insertProject());
    ASSERT_TRUE(module->wwTable_Project.locate(QStringLiteral("ProjectId"), {data.open}));
    EXPECT_FALSE(module->isNewProject());
    EXPECT_EQ(count(TableId::Projects), before + 1);  // what was typed is kept
    module->wwTable_Project.edit();
    ASSERT_TRUE(module->saveProject());
    EXPECT_EQ(system->setting(QStringLiteral("ProjectNr")).toString(), QStringLiteral("41"));
}

TEST_F(PostcalcProjectTest, projectWissenKeepsAProjectWithAnEstimate)
{
    ScriptedPresenter presenter;
    EntryRow other = row(2, PostcalcKind::Arbeid, data.jan, 1, 35);
    other.GroepId = data.groep20;
    ASSERT_TRUE(module->bookBatch({row(1, PostcalcKind::Arbeid, data.jan, 8, 35), other}).ok());
    appendRecord(*dbf, TableId::ProjectGroups, {{"ProjectId", data.open}, {"AdresId", data.bakker}, {"GroepNr", 10}});
    showProject(data.open);
    EXPECT_EQ(module->ProjectWissen(), TDm_Nacalc::DeleteResult::ProjectKept);
    EXPECT_EQ(presenter.lastText(), TDm_Nacalc::estimateExistsText());
    EXPECT_EQ(count(TableId::PostCalcLines), 0);
    EXPECT_EQ(count(TableId::PostCalcGroups), 0);
    Table projects;
    dbf->OpenTable(projects, TableId::Projects);
    EXPECT_TRUE(projects.locate(QStringLiteral("ProjectId"), {data.open}));
}

TEST_F(PostcalcProjectTest, projectWissenTakesTheProjectWithItsWageRates)
{
    ScriptedPresenter presenter;
    EntryRow line = row(1, PostcalcKind::Arbeid, data.jan, 8, 35);
    line.ProjectId = data.noStatus;
    ASSERT_TRUE(module->bookBatch({line, row(2, PostcalcKind::Arbeid, data.jan, 2, 35)}).ok());
    appendRecord(*dbf, TableId::WageRates, {{"ProjectId", data.noStatus}, {"Omschrijving", "Hovenier"}, {"Uurloon", 40.0}});
    appendRecord(*dbf, TableId::WageRates, {{"ProjectId", data.open}, {"Omschrijving", "Hovenier"}, {"Uurloon", 40.0}});
    showProject(data.noStatus);
    EXPECT_EQ(module->ProjectWissen(), TDm_Nacalc::DeleteResult::Deleted);
    EXPECT_TRUE(presenter.messages().isEmpty());
    EXPECT_EQ(count(TableId::PostCalcLines), 1);  // the other project's line stays
    EXPECT_EQ(count(TableId::PostCalcGroups), 1);
    EXPECT_EQ(count(TableId::WageRates), 1);
    Table projects;
    dbf->OpenTable(projects, TableId::Projects);
    EXPECT_FALSE(projects.locate(QStringLiteral("ProjectId"), {data.noStatus}));
}

// ---- Booking files ---------------------------------------------------------------------

using BookingFileTest = PostcalcFixture;

TEST_F(BookingFileTest, readsRelationsByNumberOrSearchCode)
{
    const BookingFile file = BookingFile::parse(
        "datum;klant;project;soort;uitvoerende;groep;aantal;prijs;omschrijving;btw\n"
        "02-03-2026;K1;2026-01;arbeid;jan;10;7,5;;Spitten;\n"
        "03-03-2026;bakker;2026-01;Materiaal;L1;20;3;12,50;\"Zand; gezeefd\";\n"
        "\n"
        "04-03-2026;K1;2026-01;derden;GROND;10;1;1.250,00;Graven;L\n",
        *module);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 3);
    EXPECT_EQ(file.lineNumbers, (QList<int>{2, 3, 5}));
    const EntryRow &labour = file.rows[0];
    EXPECT_EQ(labour.ID, 1);
    EXPECT_EQ(labour.Uitvoerende, data.jan);
    EXPECT_DOUBLE_EQ(labour.Aantal, 7.5);
    EXPECT_DOUBLE_EQ(labour.Inkoop, 35.0);
    EXPECT_DOUBLE_EQ(labour.Verkoop, 45.0);
    EXPECT_EQ(labour.Eenheid, data.uur);
    EXPECT_EQ(labour.BTWCode, QStringLiteral("H"));
    EXPECT_EQ(file.rows[1].Omschrijving, QStringLiteral("Zand; gezeefd"));
    EXPECT_EQ(file.rows[1].BTWCode, QStringLiteral("L"));  // the project's material code
    EXPECT_EQ(file.rows[1].GroepId, data.groep20);
    EXPECT_DOUBLE_EQ(file.rows[2].Inkoop, 1250.0);
    EXPECT_EQ(file.rows[2].Uitvoerende, data.grondwerk);
    EXPECT_EQ(file.rows[2].BTWCode, QStringLiteral("L"));
    EXPECT_TRUE(module->bookBatch(file.rows).ok());
}

TEST_F(BookingFileTest, badInputNamesTheLine)
{
    const QString head = BookingFile::header() + QLatin1Char('\n');
    const QString good = QStringLiteral("02-03-2026;K1;2026-01;arbeid;W1;10;8;35;Spitten;H\n");
    const struct {
        QString text;
        const char *error;
    } cases[] = {
        {QStringLiteral("datum;klant;project\n") + good, "Regel 1: de kopregel"},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;loon;W1;10;8;35;x;H\n"), "Regel 3: onbekende soort \"loon\""},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;arbeid;KEES;10;8;35;x;H\n"), "Regel 3: onbekende werknemer \"KEES\""},
        {head + good + QStringLiteral("31-02-2026;K1;2026-01;arbeid;W1;10;8;35;x;H\n"), "Regel 3: ongeldige datum \"31-02-2026\""},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;arbeid;W1;10;8uur;35;x;H\n"), "Regel 3: ongeldig aantal \"8uur\""},
        {head + good + QStringLiteral("02-03-2026;K2;2026-02;arbeid;W1;10;8;35;x;H\n"), "Regel 3: project \"2026-02\" is afgerond"},
        {head + good + QStringLiteral("02-03-2026;K2;2026-01;arbeid;W1;10;8;35;x;H\n"), "Regel 3: project \"2026-01\" bestaat niet"},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;arbeid;W1;99;8;35;x;H\n"), "Regel 3: onbekende groep \"99\""},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;materiaal;W1;10;8;35;x;H\n"), "Regel 3: onbekende leverancier \"W1\""},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;arbeid;W1;10;8;35;x;Q\n"), "Regel 3: onbekende BTW-code \"Q\""},
        {head + good + QStringLiteral("02-03-2026;K1;2026-01;arbeid;W1;10;8\n"), "Regel 3: 7 kolommen"},
        {head, "geen boekingen"},
    };
    for (const auto &c : cases) {
        const BookingFile file = BookingFile::parse(c.text, *module);
        EXPECT_TRUE(file.rows.isEmpty()) << c.error;
        EXPECT_TRUE(file.error.startsWith(QLatin1String(c.error)) || file.error.contains(QLatin1String(c.error)))
            << file.error.toStdString() << " / " << c.error;
    }
}

} // namespace
