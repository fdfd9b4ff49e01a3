#include "TableFixture.h"

#include "database/LocalSql.h"
#include "database/Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QSignalSpy>

namespace {
const QString Naam = QStringLiteral("Naam");
const QString Id = QStringLiteral("Id");
}

using TableTest = TableFixture;

TEST_F(TableTest, NavigatesInPrimaryOrderWithEofAndBof)
{
    EXPECT_TRUE(people.isEmpty());
    EXPECT_TRUE(people.eof());
    EXPECT_TRUE(people.bof());
    addSample();
    EXPECT_EQ(people.recordCount(), 5);
    EXPECT_EQ(names(people), (QStringList{"Jan", "piet", "Anna", "Kees", "bert"}));
    EXPECT_TRUE(people.eof());
    people.last();
    EXPECT_EQ(people.value(Naam).toString(), "bert");
    people.next();
    EXPECT_TRUE(people.eof());
    EXPECT_EQ(people.value(Naam).toString(), "bert");  // stays on the last record
    people.first();
    EXPECT_TRUE(people.bof());
    people.prior();
    EXPECT_TRUE(people.bof());
    people.moveBy(3);
    EXPECT_EQ(people.row(), 3);
    people.moveBy(10);
    EXPECT_TRUE(people.eof());
    EXPECT_EQ(people.row(), 4);
    people.moveTo(2);
    EXPECT_EQ(people.value(Naam).toString(), "Anna");
}

TEST_F(TableTest, FieldValuesAreTypedAndAlphaIsCutToSize)
{
    people.append();
    people.setValue(QStringLiteral("naam"), QStringLiteral("Johannes Petrus"));  // case-insensitive name
    people.setValue(QStringLiteral("Leeftijd"), QStringLiteral("42"));
    people.setValue(QStringLiteral("Saldo"), QStringLiteral("12,5"));
    people.setValue(QStringLiteral("Actief"), QStringLiteral("Y"));
    people.setValue(QStringLiteral("Geboren"), QStringLiteral("13/12/1980"));
    people.setValue(QStringLiteral("Notitie"), QString(3000, QLatin1Char('x')));
    people.post();

    Table again;
    again.setDatabaseName(path());
    again.setTableName(QStringLiteral("people.db"));
    again.open();
    EXPECT_EQ(again.field(Naam).asString(), QStringLiteral("Johannes P"));
    EXPECT_EQ(again.field(QStringLiteral("Leeftijd")).asInt(), 42);
    EXPECT_DOUBLE_EQ(again.field(QStringLiteral("Saldo")).asFloat(), 12.5);
    EXPECT_TRUE(again.field(QStringLiteral("Actief")).asBoolean());
    EXPECT_EQ(again.field(QStringLiteral("Geboren")).asDate(), QDate(1980, 12, 13));
    EXPECT_EQ(again.field(QStringLiteral("Geboren")).asString(), QStringLiteral("13/12/1980"));
    EXPECT_EQ(again.field(QStringLiteral("Notitie")).asString().size(), 3000);  // memo keeps everything
    EXPECT_TRUE(again.field(QStringLiteral("Stad")).isNull());
    EXPECT_EQ(again.field(QStringLiteral("Stad")).asString(), QString());
}

TEST_F(TableTest, RefusesBadValuesAndEditsOutsideEditMode)
{
    addSample();
    try {
        people.setValue(Naam, QStringLiteral("x"));
        FAIL() << "browse mode accepted a value";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.code(), EngineError::InvalidState);
    }
    people.edit();
    const struct { const char *field; QVariant value; } bad[] = {
        {"Leeftijd", QStringLiteral("veertig")},
        {"Leeftijd", 5000000000LL},
        {"Groep", 40000},
        {"Saldo", QStringLiteral("12 euro")},
        {"Geboren", QStringLiteral("31/02/2020")},
        {"Actief", QStringLiteral("misschien")},
    };
    for (const auto &c : bad)
        EXPECT_THROW(people.setValue(QString::fromLatin1(c.field), c.value), EngineError) << c.field;
    EXPECT_THROW(people.value(QStringLiteral("Bestaat niet")), EngineError);
    people.cancel();
    EXPECT_EQ(people.state(), Table::State::Browse);
}

TEST_F(TableTest, EditCancelAndPostWriteThrough)
{
    addSample();
    people.first();
    people.edit();
    people.setValue(Naam, QStringLiteral("Johan"));
    people.cancel();
    EXPECT_EQ(people.value(Naam).toString(), "Jan");

    people.edit();
    people.setValue(Naam, QStringLiteral("Johan"));
    people.post();
    Table other;
    other.setDatabaseName(path());
    other.setTableName(QStringLiteral("people.db"));
    other.open();
    EXPECT_EQ(other.value(Naam).toString(), "Johan");

    // Navigation posts a modified record, and drops an untouched new one.
    people.edit();
    people.setValue(Naam, QStringLiteral("Jantje"));
    people.next();
    people.append();
    people.first();
    EXPECT_EQ(people.recordCount(), 5);
    EXPECT_EQ(people.value(Naam).toString(), "Jantje");
}

TEST_F(TableTest, DeleteKeepsPositionAndCount)
{
    addSample();
    people.moveTo(2);
    people.remove();
    EXPECT_EQ(people.recordCount(), 4);
    EXPECT_EQ(people.value(Naam).toString(), "Kees");
    people.last();
    people.remove();
    EXPECT_EQ(people.value(Naam).toString(), "Kees");
    while (!people.isEmpty())
        people.remove();
    EXPECT_TRUE(people.eof());
    EXPECT_THROW(people.remove(), EngineError);
}

TEST_F(TableTest, KeyViolationHasItsOwnCodeAndKeepsTheRecordInEdit)
{
    people.append();
    people.setValue(QStringLiteral("Code"), QStringLiteral("AB"));
    people.post();
    people.append();
    people.setValue(QStringLiteral("Code"), QStringLiteral("ab"));  // the unique index ignores case
    try {
        people.post();
        FAIL() << "duplicate key accepted";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.code(), 9729);
        EXPECT_TRUE(error.isKeyViolation());
    }
    EXPECT_EQ(people.state(), Table::State::Insert);
    people.setValue(QStringLiteral("Code"), QStringLiteral("CD"));
    people.post();
    EXPECT_EQ(people.recordCount(), 2);

    // Other failures carry other codes.
    try {
        people.setIndexName(QStringLiteral("Bestaat niet"));
        FAIL();
    } catch (const EngineError &error) {
        EXPECT_NE(error.code(), EngineError::KeyViolation);
    }
}

TEST_F(TableTest, AutoIncrementNeverReusesANumber)
{
    addSample();  // keys 1..5
    people.last();
    people.remove();
    EXPECT_EQ(add(QStringLiteral("Nieuw"), {}, 1), 6);
    people.emptyTable();
    EXPECT_EQ(add(QStringLiteral("Na leeg"), {}, 1), 7);
    people.last();
    people.remove();  // 7 gone: highest number handed out is still 7
    people.close();

    people.setExclusive(true);
    people.open();
    people.setKeyAutoIncrement(Id, false);
    EXPECT_EQ(people.autoIncField(), QString());
    EXPECT_EQ(people.fieldDefs().first().type, FieldType::Integer);
    people.setKeyAutoIncrement(Id, true);
    EXPECT_EQ(people.autoIncField(), Id);
    EXPECT_EQ(add(QStringLiteral("Na omzetten"), {}, 1), 8);

    people.setKeyAutoIncrement(Id, false);
    people.appendRecord({100, QStringLiteral("H")});  // a plain integer key takes any value
    people.setKeyAutoIncrement(Id, true);
    people.close();
    people.setExclusive(false);
    people.open();
    EXPECT_EQ(add(QStringLiteral("Later"), {}, 1), 101);
    // Secondary indexes survive the restructure.
    EXPECT_EQ(people.indexDefs().size(), 5);
}

TEST_F(TableTest, RestructureKeepsEveryValue)
{
    addSample();
    people.close();
    people.setExclusive(true);
    people.open();
    people.setKeyAutoIncrement(Id, false);
    people.setKeyAutoIncrement(Id, true);
    EXPECT_EQ(names(people), (QStringList{"Jan", "piet", "Anna", "Kees", "bert"}));
    people.last();
    EXPECT_EQ(people.field(Id).asInt(), 5);
    EXPECT_DOUBLE_EQ(people.field(QStringLiteral("Saldo")).asFloat(), 7.25);
}

TEST_F(TableTest, IndexOrderAndRanges)
{
    addSample();
    people.setIndexName(Naam);
    EXPECT_EQ(names(people), (QStringList{"Anna", "bert", "Jan", "Kees", "piet"}));  // without regard to case
    people.setIndexName(QStringLiteral("StadNaam"));
    EXPECT_EQ(names(people), (QStringList{"bert", "piet", "Anna", "Jan", "Kees"}));
    people.setRange({QStringLiteral("utrecht")}, {QStringLiteral("UTRECHT")});
    EXPECT_EQ(names(people), (QStringList{"Anna", "Jan"}));
    people.setRange({QStringLiteral("Arnhem"), QStringLiteral("c")}, {QStringLiteral("Utrecht"), QStringLiteral("B")});
    EXPECT_EQ(names(people), (QStringList{"piet", "Anna"}));
    people.cancelRange();
    EXPECT_EQ(people.recordCount(), 5);
    people.setIndexFieldNames(QStringLiteral("Groep;Leeftijd"));
    people.setRange({1}, {2});
    EXPECT_EQ(names(people), (QStringList{"piet", "Jan", "Anna", "Kees"}));
    people.setRange({2, 40}, {3, 0});
    EXPECT_EQ(names(people), (QStringList{"Kees"}));
    EXPECT_EQ(people.indexFields(), (QStringList{"Groep", "Leeftijd"}));
}

TEST_F(TableTest, DetailFollowsItsMaster)
{
    addSample();
    createPeople(QStringLiteral("groups.db"));
    Table groups;
    groups.setDatabaseName(path());
    groups.setTableName(QStringLiteral("groups.db"));
    groups.open();
    for (int g : {1, 2, 3, 4}) {
        groups.append();
        groups.setValue(QStringLiteral("Groep"), g);
        groups.post();
    }
    people.setIndexName(QStringLiteral("Groep"));
    people.setMasterSource(&groups, QStringLiteral("Groep"));
    groups.first();
    EXPECT_EQ(names(people), (QStringList{"piet", "Jan"}));
    groups.next();
    EXPECT_EQ(names(people), (QStringList{"Anna", "Kees"}));
    groups.last();
    EXPECT_TRUE(people.isEmpty());

    // A new detail record takes the master's key.
    people.append();
    people.setValue(Naam, QStringLiteral("Vier"));
    people.post();
    EXPECT_EQ(people.field(QStringLiteral("Groep")).asInt(), 4);
    EXPECT_EQ(people.recordCount(), 1);

    // While the master inserts, the detail is empty.
    groups.append();
    EXPECT_TRUE(people.isEmpty());
    groups.cancel();
    EXPECT_EQ(people.recordCount(), 1);
}

TEST_F(TableTest, FiltersSelectRecords)
{
    addSample();
    people.edit();
    people.setValue(QStringLiteral("Actief"), true);
    people.setValue(QStringLiteral("Geboren"), QDate(2001, 5, 1));
    people.post();  // bert
    const struct { const char *filter; QStringList expected; } cases[] = {
        {"Groep=1", {"Jan", "piet"}},
        {"groep = 2 or Leeftijd < 20", {"Anna", "Kees", "bert"}},
        {"Stad = 'Utrecht' and not (Leeftijd >= 40)", {"Anna"}},
        {"Leeftijd <> 40 AND Leeftijd != 25 and Groep <= 2", {"Anna", "Kees"}},
        {"Saldo < 0", {"piet"}},
        {"Saldo > 7.5", {"Jan", "Kees"}},
        {"Naam = 'J%'", {"Jan"}},
        {"Naam = 'K*'", {"Kees"}},
        {"Naam <> 'J%'", {"piet", "Anna", "Kees", "bert"}},
        {"Naam LIKE '%e%'", {"piet", "Kees", "bert"}},
        {"Actief = TRUE", {"bert"}},
        {"Geboren IS NOT NULL", {"bert"}},
        {"Geboren = NULL", {"Jan", "piet", "Anna", "Kees"}},
        {"Geboren > '31/12/2000'", {"bert"}},
        {"Geboren = '2001-05-01'", {"bert"}},
        {"Code = ''", {"Jan", "piet", "Anna", "Kees", "bert"}},
        {"[Naam] = \"Anna\"", {"Anna"}},
        {"Naam = 'O''Brien'", {}},
        {"Naam = 'anna'", {}},
        {"", {"Jan", "piet", "Anna", "Kees", "bert"}},
    };
    for (const auto &c : cases) {
        people.setFilter(QString::fromUtf8(c.filter));
        people.setFiltered(true);
        EXPECT_EQ(names(people), c.expected) << c.filter;
    }
    people.setFilterCaseInsensitive(true);
    people.setFilter(QStringLiteral("Naam = 'anna'"));
    EXPECT_EQ(names(people), QStringList{"Anna"});
    people.setFiltered(false);
    EXPECT_EQ(people.recordCount(), 5);
}

TEST_F(TableTest, HostileFilterTextNeverBecomesSql)
{
    addSample();
    const char *hostile[] = {
        "1=1; DROP TABLE records",
        "Naam = 'x' OR 1=1 --",
        "Naam = 'x'; DELETE FROM records",
        "Naam = 'a' UNION SELECT rowid FROM records",
        "\"Naam\" = 1) OR (1=1",
        "Naam = 'unterminated",
        "Onbekend = 1",
        "Naam = (SELECT 1)",
        "Naam",
        "Naam = ",
        "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((Naam = 1",
        "Leeftijd = 'veertig'",
        "Naam ! 1",
        "Naam = x'00'",
    };
    for (const char *filter : hostile) {
        people.setFiltered(false);
        people.setFilter(QString::fromUtf8(filter));
        EXPECT_THROW(people.setFiltered(true), EngineError) << filter;
        EXPECT_FALSE(people.filtered()) << filter;
    }
    // A long chain stays a flat condition SQLite accepts.
    QStringList terms(200, QStringLiteral("Leeftijd > 0"));
    people.setFilter(terms.join(QStringLiteral(" and ")));
    people.setFiltered(true);
    EXPECT_EQ(people.recordCount(), 5);
    // Quotes inside a value are data.
    people.setFilter(QStringLiteral("Naam = 'x'' OR ''1''=''1'"));
    EXPECT_EQ(people.recordCount(), 0);
    people.setFiltered(false);
    EXPECT_EQ(people.recordCount(), 5);
}

TEST_F(TableTest, LocateHonoursCaseAndPartialKeys)
{
    addSample();
    EXPECT_TRUE(people.locate(Naam, {QStringLiteral("Kees")}));
    EXPECT_EQ(people.field(QStringLiteral("Stad")).asString(), "Zwolle");
    EXPECT_FALSE(people.locate(Naam, {QStringLiteral("kees")}));
    EXPECT_EQ(people.value(Naam).toString(), "Kees");  // a miss does not move
    EXPECT_TRUE(people.locate(Naam, {QStringLiteral("kees")}, {.caseInsensitive = true}));
    EXPECT_TRUE(people.locate(QStringLiteral("Stad;Naam"), {QStringLiteral("Arnhem"), QStringLiteral("b")},
                              {.caseInsensitive = false, .partialKey = true}));
    EXPECT_EQ(people.value(Naam).toString(), "bert");
    EXPECT_TRUE(people.locate(QStringLiteral("Leeftijd"), {QStringLiteral("31")}));
    EXPECT_EQ(people.value(Naam).toString(), "Anna");
    people.setFilter(QStringLiteral("Groep = 1"));
    people.setFiltered(true);
    EXPECT_FALSE(people.locate(Naam, {QStringLiteral("Anna")}));  // outside the view
    EXPECT_EQ(people.lookup(Naam, {QStringLiteral("Jan")}, QStringLiteral("Leeftijd")).toInt(), 40);
}

TEST_F(TableTest, LookupAndCalculatedFields)
{
    addSample();
    Table cities;
    cities.createInMemory({{QStringLiteral("Stad"), FieldType::Alpha, 20}, {QStringLiteral("Provincie"), FieldType::Alpha, 20}});
    cities.appendRecord({QStringLiteral("Utrecht"), QStringLiteral("Utrecht")});
    cities.appendRecord({QStringLiteral("Zwolle"), QStringLiteral("Overijssel")});

    Table view;
    view.setDatabaseName(path());
    view.setTableName(QStringLiteral("people.db"));
    view.addLookupField(QStringLiteral("Provincie"), FieldType::Alpha, 20, QStringLiteral("Stad"), &cities,
                        QStringLiteral("Stad"), QStringLiteral("Provincie"));
    view.addCalculatedField(QStringLiteral("Dubbel"), FieldType::Money);
    view.events.onCalcFields = [](Table &t) {
        t.setValue(QStringLiteral("Dubbel"), t.field(QStringLiteral("Saldo")).asFloat() * 2);
    };
    view.open();
    EXPECT_EQ(view.field(QStringLiteral("Provincie")).asString(), "Utrecht");
    EXPECT_DOUBLE_EQ(view.field(QStringLiteral("Dubbel")).asFloat(), 21.0);
    view.moveTo(3);
    EXPECT_EQ(view.field(QStringLiteral("Provincie")).asString(), "Overijssel");
    view.moveTo(1);
    EXPECT_TRUE(view.field(QStringLiteral("Provincie")).isNull());  // Arnhem is unknown
    const int dubbel = view.fieldIndex(QStringLiteral("Dubbel"));
    EXPECT_DOUBLE_EQ(view.valueAt(3, dubbel).toDouble(), 200.0);  // rows other than the current one
    EXPECT_EQ(view.row(), 1);
    view.edit();
    view.setValue(QStringLiteral("Saldo"), 5);
    EXPECT_DOUBLE_EQ(view.field(QStringLiteral("Dubbel")).asFloat(), 10.0);  // recalculated while editing
    EXPECT_THROW(view.setValue(QStringLiteral("Dubbel"), 1), EngineError);
    view.cancel();
}

TEST_F(TableTest, EventsRunInOrderAndCanStopAPost)
{
    QStringList log;
    people.events.onNewRecord = [&](Table &t) {
        log << "new";
        t.setValue(QStringLiteral("Stad"), QStringLiteral("Onbekend"));
    };
    people.events.beforePost = [&](Table &t) {
        log << "beforePost";
        if (t.field(Naam).isNull())
            throw EngineError(EngineError::General, QStringLiteral("Naam verplicht"));
    };
    people.events.afterPost = [&](Table &) { log << "afterPost"; };
    people.events.beforeDelete = [&](Table &) { log << "beforeDelete"; };
    people.events.afterDelete = [&](Table &) { log << "afterDelete"; };
    people.setFieldChangeHandler(Naam, [&](Table &t, int) { log << QString("naam:" + t.value(Naam).toString()); });

    people.append();
    EXPECT_FALSE(people.modified());  // defaults are no change of the user
    EXPECT_THROW(people.post(), EngineError);
    EXPECT_EQ(people.state(), Table::State::Insert);
    people.setValue(Naam, QStringLiteral("Els"));
    people.post();
    people.remove();
    EXPECT_EQ(log, (QStringList{"new", "beforePost", "naam:Els", "beforePost", "afterPost", "beforeDelete", "afterDelete"}));
}

TEST_F(TableTest, NewRecordHandlerMayPostAndEditAtOnce)
{
    people.events.onNewRecord = [](Table &t) {
        t.post();
        t.edit();
        t.setValue(QStringLiteral("Code"), QString(QStringLiteral("K") + t.field(QStringLiteral("Id")).asString()));
    };
    people.append();
    EXPECT_EQ(people.state(), Table::State::Edit);
    EXPECT_EQ(people.field(Id).asInt(), 1);
    people.setValue(Naam, QStringLiteral("Eerst"));
    people.post();
    people.refresh();
    EXPECT_EQ(people.recordCount(), 1);
    EXPECT_EQ(people.field(QStringLiteral("Code")).asString(), "K1");
}

TEST_F(TableTest, SignalsFollowTheCursorAndCanBeSuspended)
{
    addSample();
    QSignalSpy current(&people, &Table::currentChanged);
    QSignalSpy view(&people, &Table::viewChanged);
    people.first();
    current.clear();
    people.next();
    EXPECT_EQ(current.count(), 1);
    people.disableControls();
    for (int i = 0; i < 10; ++i)
        add(QStringLiteral("Bulk"), {}, i);
    EXPECT_EQ(view.count(), 0);
    people.enableControls();
    EXPECT_EQ(view.count(), 1);
}

TEST_F(TableTest, SecondTableSeesPostsAfterRefreshAndExclusiveIsRefused)
{
    addSample();
    Table second;
    second.setDatabaseName(path());
    second.setTableName(QStringLiteral("people.db"));
    second.open();
    EXPECT_EQ(second.recordCount(), 5);
    add(QStringLiteral("Zes"), {}, 6);
    EXPECT_EQ(second.recordCount(), 5);
    second.refresh();
    EXPECT_EQ(second.recordCount(), 6);

    Table exclusive;
    exclusive.setDatabaseName(path());
    exclusive.setTableName(QStringLiteral("people.db"));
    exclusive.setExclusive(true);
    try {
        exclusive.open();
        FAIL() << "exclusive open while shared";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.code(), EngineError::Locked);
    }
    second.close();
    people.close();
    exclusive.open();
    EXPECT_THROW(people.open(), EngineError);
    EXPECT_THROW(people.addIndex({QStringLiteral("X"), {Naam}}), EngineError);  // in use
}

TEST_F(TableTest, BatchMoveAppendsAndUpdates)
{
    addSample();
    Table copy;
    copy.createInMemory(peopleFields());
    copy.addIndex({QString(), {Id}, true, true, false});
    EXPECT_EQ(copy.batchMove(people, Table::BatchMode::Append), 5);
    EXPECT_EQ(names(copy), (QStringList{"Jan", "piet", "Anna", "Kees", "bert"}));

    people.setFilter(QStringLiteral("Groep = 2"));
    people.setFiltered(true);
    for (people.first(); !people.eof(); people.next()) {
        people.edit();
        people.setValue(Naam, people.value(Naam).toString().toUpper());
        people.post();
    }
    people.setFiltered(false);
    copy.last();
    copy.remove();  // bert leaves the copy, then comes back through AppendUpdate
    Table target;
    target.setDatabaseName(path());
    createPeople(QStringLiteral("target.db"));
    target.setTableName(QStringLiteral("target.db"));
    target.open();
    EXPECT_EQ(target.batchMove(copy, Table::BatchMode::AppendUpdate), 4);
    EXPECT_EQ(target.batchMove(people, Table::BatchMode::Update), 4);  // bert has no match
    EXPECT_EQ(names(target), (QStringList{"Jan", "piet", "ANNA", "KEES"}));
    EXPECT_EQ(target.batchMove(people, Table::BatchMode::AppendUpdate), 5);
    target.last();
    EXPECT_EQ(target.field(Id).asInt(), 5);  // keys kept when updating
}

TEST_F(TableTest, TransactionIsAllOrNothing)
{
    addSample();
    EXPECT_THROW(people.transaction([&] {
        add(QStringLiteral("Een"), {}, 1);
        people.append();
        people.setValue(QStringLiteral("Code"), QStringLiteral("X"));
        people.post();
        people.append();
        people.setValue(QStringLiteral("Code"), QStringLiteral("X"));
        people.post();  // key violation: everything goes
    }), EngineError);
    people.cancel();
    people.refresh();
    EXPECT_EQ(people.recordCount(), 5);
}

TEST_F(TableTest, StructureCanBeListedAndIndexesRebuilt)
{
    people.close();
    const IndexDefs indexes = people.indexDefs();
    ASSERT_EQ(indexes.size(), 5);
    EXPECT_TRUE(indexes[0].primary);
    EXPECT_EQ(indexes[1].name, "Naam");
    EXPECT_EQ(indexes[2].fields, (QStringList{"Stad", "Naam"}));
    EXPECT_TRUE(indexes[3].unique);
    EXPECT_TRUE(indexes[3].caseInsensitive);
    EXPECT_EQ(people.fieldDefs(), peopleFields());

    people.setExclusive(true);
    people.open();
    people.deleteIndex(QStringLiteral("StadNaam"));
    EXPECT_EQ(people.indexDefs().size(), 4);
    EXPECT_THROW(people.deleteIndex(QStringLiteral("StadNaam")), EngineError);
    people.close();

    people.renameTable(QStringLiteral("renamed.db"));
    EXPECT_TRUE(QFile::exists(path() + "/renamed.db"));
    people.open();
    people.close();
    people.deleteTable();
    EXPECT_FALSE(people.exists());
}

TEST_F(TableTest, TextPrimaryKeyIsAddedToAnExistingTable)
{
    Table codes;
    codes.setDatabaseName(path());
    codes.setTableName(QStringLiteral("codes.db"));
    codes.createTable({{QStringLiteral("BtwId"), FieldType::Alpha, 1}, {QStringLiteral("Percentage"), FieldType::Number}});
    codes.setExclusive(true);
    codes.open();
    codes.appendRecord({QStringLiteral("L"), 9});
    codes.appendRecord({QStringLiteral("H"), 21});
    codes.addIndex({QString(), {QStringLiteral("BtwId")}, true, true, false});
    EXPECT_EQ(codes.indexDefs().first().fields, QStringList{"BtwId"});
    codes.first();
    EXPECT_EQ(codes.value(QStringLiteral("BtwId")).toString(), "H");  // primary order
    codes.append();
    codes.setValue(QStringLiteral("BtwId"), QStringLiteral("H"));
    EXPECT_THROW(codes.post(), EngineError);
    codes.cancel();
}

TEST_F(TableTest, LocalSqlSumsOverTwoFilesWithBoundValues)
{
    addSample();
    createPeople(QStringLiteral("second.db"));
    {
        Table second;
        second.setDatabaseName(path());
        second.setTableName(QStringLiteral("second.db"));
        second.open();
        second.appendRecord({QVariant(), QStringLiteral("A"), QStringLiteral("Jan"), {}, 2});
        second.appendRecord({QVariant(), QStringLiteral("B"), QStringLiteral("Kees"), {}, 3});
    }
    LocalSql sql;
    sql.attach(QStringLiteral("p"), path() + "/people.db");
    sql.attach(QStringLiteral("s"), path() + "/second.db");
    EXPECT_DOUBLE_EQ(sql.value(QStringLiteral("SELECT SUM(T1.Saldo) AS Totaal FROM p.records T1 WHERE T1.Groep = ?"), {2}).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(sql.value(QStringLiteral("SELECT SUM(T1.Saldo * T2.Leeftijd) FROM p.records T1, s.records T2 WHERE T1.Naam = T2.Naam")).toDouble(),
                     10.5 * 2 + 100 * 3);
    EXPECT_EQ(sql.execute(QStringLiteral("UPDATE p.records SET Stad = ? WHERE Groep = ?"), {QStringLiteral("Ede"), 1}), 2);
    people.refresh();
    people.first();
    EXPECT_EQ(people.field(QStringLiteral("Stad")).asString(), "Ede");
    EXPECT_THROW(sql.attach(QStringLiteral("x; DROP"), path() + "/people.db"), EngineError);
    EXPECT_THROW(sql.attach(QStringLiteral("y"), path() + "/missing.db"), EngineError);
}

TEST_F(TableTest, InMemoryTableBehavesLikeAFileTable)
{
    Table memory;
    memory.createInMemory(peopleFields());
    memory.addIndex({QStringLiteral("Naam"), {Naam}, false, false, true});
    memory.setIndexName(Naam);
    for (const char *name : {"b", "C", "a"})
        memory.appendRecord({QVariant(), QVariant(), QString::fromLatin1(name)});
    EXPECT_EQ(names(memory), (QStringList{"a", "b", "C"}));
    memory.locate(Naam, {QStringLiteral("b")});
    memory.remove();
    EXPECT_EQ(memory.recordCount(), 2);
    memory.close();
    EXPECT_FALSE(memory.isOpen());
}

// A second connection to the file stands for another program sharing the data directory.
TEST_F(TableTest, AnotherProgramSeesPostsAndWaitsForAnExclusiveTable)
{
    addSample();
    Sqlite::Connection other(path() + "/people.db", Sqlite::Connection::Mode::ReadWrite);
    sqlite3_busy_timeout(other.handle(), 50);
    EXPECT_EQ(people.recordCount(), 5);
    other.exec(QStringLiteral("INSERT INTO records (Naam) VALUES ('Van buiten')"));
    EXPECT_EQ(people.recordCount(), 5);  // until refreshed
    people.refresh();
    EXPECT_EQ(people.recordCount(), 6);

    people.close();
    people.setExclusive(true);
    people.open();
    try {
        Sqlite::Statement read = other.prepare(QStringLiteral("SELECT count(*) FROM records"));
        read.step();
        FAIL() << "read a table another program holds exclusively";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.code(), EngineError::Locked);
    }
    people.close();
    Sqlite::Statement read = other.prepare(QStringLiteral("SELECT count(*) FROM records"));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.int64(0), 6);
}

// After each post and delete the view must be what a fresh read of the file gives, also when
// the edit moves a record, takes it out of the filter, or another cursor changed the file.
TEST_F(TableTest, KeyListAfterPostsMatchesAFreshRead)
{
    const auto idsOf = [](Table &table) {
        QList<int> ids;
        for (table.first(); !table.eof(); table.next())
            ids << table.field(Id).asInt();
        return ids;
    };
    const auto freshIds = [&](const QString &filter) {
        Table fresh;
        fresh.setDatabaseName(path());
        fresh.setTableName(QStringLiteral("people.db"));
        fresh.open();
        fresh.setIndexName(Naam);
        if (!filter.isEmpty()) {
            fresh.setFilter(filter);
            fresh.setFiltered(true);
        }
        return idsOf(fresh);
    };
    addSample();
    add(QString(), QStringLiteral("Ede"), 1);        // no name: sorts first
    add(QStringLiteral("ANNA"), QStringLiteral("Ede"), 2);  // equal to "Anna" without regard to case
    add(QStringLiteral("anna"), QStringLiteral("Ede"), 3);
    add(QStringLiteral("Émile"), QStringLiteral("Ede"), 4);  // beyond ASCII: byte order
    people.setIndexName(Naam);
    const QList<int> start = freshIds({});
    ASSERT_EQ(idsOf(people), start);

    const auto rename = [&](int id, const QVariant &name) {
        ASSERT_TRUE(people.gotoBookmark(id));
        people.edit();
        people.setValue(Naam, name);
        people.post();
        EXPECT_EQ(people.field(Id).asInt(), id);
        EXPECT_EQ(people.row(), freshIds({}).indexOf(id));
    };
    rename(1, QStringLiteral("zz laatste"));
    EXPECT_EQ(idsOf(people), freshIds({}));
    rename(5, QStringLiteral("aaa"));
    rename(7, QStringLiteral("Anna"));
    rename(6, QVariant());
    rename(8, QStringLiteral("émile"));
    EXPECT_EQ(idsOf(people), freshIds({}));

    // A record that another cursor added shows up at the next post, as it did with a reload.
    Table other;
    other.setDatabaseName(path());
    other.setTableName(QStringLiteral("people.db"));
    other.open();
    other.append();
    other.setValue(Naam, QStringLiteral("Bas"));
    other.post();
    rename(2, QStringLiteral("Piet"));
    EXPECT_EQ(idsOf(people), freshIds({}));

    // Under a filter, a record edited out of it leaves the view.
    people.setFilter(QStringLiteral("Stad = 'Ede'"));
    people.setFiltered(true);
    ASSERT_TRUE(people.gotoBookmark(7));
    people.edit();
    people.setValue(QStringLiteral("Stad"), QStringLiteral("Zwolle"));
    people.post();
    EXPECT_EQ(idsOf(people), freshIds(QStringLiteral("Stad = 'Ede'")));
    add(QStringLiteral("Nieuw"), QStringLiteral("Ede"), 5);
    add(QStringLiteral("Elders"), QStringLiteral("Arnhem"), 5);
    EXPECT_EQ(idsOf(people), freshIds(QStringLiteral("Stad = 'Ede'")));
    people.first();
    people.remove();
    EXPECT_EQ(idsOf(people), freshIds(QStringLiteral("Stad = 'Ede'")));
}
