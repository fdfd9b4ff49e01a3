#include "AdresFixture.h"

#include "database/EngineError.h"
#include "registers/adres/AdresModuleRef.h"
#include "registers/adres/AdresPage.h"

#include <QFile>

#include <tuple>

namespace {

using Answer = Dlg::Answer;

class AdresModuleTest : public AdresFixture {
protected:
    void addCustomer(const QString &name)
    {
        Table &customers = openModule().wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), name);
        customers.setValue(QStringLiteral("Zoekcode"), name.toUpper().left(8));
        customers.post();
    }

    qint64 addSupplier(Table &view, const QString &name, const QVariant &group = {}, int relationCode = 0)
    {
        view.append();
        view.setValue(QStringLiteral("Naam"), name);
        view.setValue(QStringLiteral("Zoekcode"), name.toUpper().left(8));
        view.setValue(QStringLiteral("RelatieType"), group);
        if (relationCode)
            view.setValue(QStringLiteral("RelatieCode"), relationCode);
        view.post();
        return view.value(QStringLiteral("AdresId")).toLongLong();
    }

    qint64 addGroup(const QString &name)
    {
        Table &groups = openModule().wwTable_LevGrp;
        groups.append();
        groups.setValue(QStringLiteral("Omschrijving"), name);
        groups.post();
        return groups.value(QStringLiteral("RelatieType")).toLongLong();
    }

    static QStringList column(const Table &table, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < table.recordCount(); ++row)
            values << table.valueAt(row, table.fieldIndex(field)).toString();
        return values;
    }
};

TEST_F(AdresModuleTest, OpensItsViewsInSearchCodeOrderWithThePageList)
{
    TDm_Adres &adres = openModule();
    ASSERT_TRUE(adres.isReady());
    EXPECT_TRUE(messages.messages().isEmpty());
    for (const char *file : {"0Adres.db", "0LevGrp.db", "0Lever.db", "0Werkn.db"})
        EXPECT_TRUE(QFile::exists(dataFile(QLatin1String(file)))) << file;

    ASSERT_EQ(adres.dxMemData.recordCount(), 4);
    const QStringList groups = {"Klanten", "Werknemers", "Leveranciers", "Derden"};
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(adres.dxMemData.valueAt(page, 0).toInt(), page);
        EXPECT_EQ(adres.pageGroup(page), groups[page]);
    }
    EXPECT_EQ(adres.dxMemData.row(), 0);

    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(adres.pageTable(page).indexName(), QStringLiteral("Naam")) << page;
    EXPECT_EQ(adres.wwTable_Leverancier.filter(), QStringLiteral("Relatiecode = 1"));
    EXPECT_EQ(adres.wwTable_Derden.filter(), QStringLiteral("Relatiecode = 2"));
    EXPECT_TRUE(adres.wwTable_Leverancier.filtered());
    EXPECT_TRUE(adres.wwTable_Derden.filtered());

    for (const char *name : {"Zwart", "akkerman", "Mulder"})
        addCustomer(QLatin1String(name));
    EXPECT_EQ(column(adres.wwTable_Klanten, QStringLiteral("Naam")), QStringList({"akkerman", "Mulder", "Zwart"}));
}

TEST_F(AdresModuleTest, WindowsShareTheOpenModuleOrOwnANewOne)
{
    EXPECT_EQ(TDm_Adres::instance(), nullptr);
    {
        AdresModuleRef first(*dbf, *system);
        EXPECT_TRUE(first.ownsModule());
        EXPECT_EQ(TDm_Adres::instance(), &first.module());
        {
            AdresModuleRef second(*dbf, *system);
            EXPECT_FALSE(second.ownsModule());
            EXPECT_EQ(&second.module(), &first.module());
        }
        EXPECT_EQ(TDm_Adres::instance(), &first.module());
        EXPECT_TRUE(first->wwTable_Klanten.isOpen());
    }
    EXPECT_EQ(TDm_Adres::instance(), nullptr);
}

TEST_F(AdresModuleTest, NewCustomersGetConsecutiveNumbersAndTheSettingsKeepTheLast)
{
    setSetting(QStringLiteral("Relnr"), QStringLiteral("41"));
    addCustomer(QStringLiteral("Bakker"));
    addCustomer(QStringLiteral("Visser"));

    Table &customers = openModule().wwTable_Klanten;
    ASSERT_TRUE(customers.locate(QStringLiteral("Naam"), {QStringLiteral("Bakker")}));
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), QStringLiteral("42"));
    ASSERT_TRUE(customers.locate(QStringLiteral("Naam"), {QStringLiteral("Visser")}));
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), QStringLiteral("43"));
    EXPECT_EQ(system->setting(QStringLiteral("Relnr")).toString(), QStringLiteral("43"));
    EXPECT_EQ(storedRelationNumber(), QStringLiteral("43"));
}

TEST_F(AdresModuleTest, ACancelledNewCustomerChangesNothing)
{
    setSetting(QStringLiteral("Relnr"), QStringLiteral("7"));
    Table &customers = openModule().wwTable_Klanten;
    customers.append();
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), QStringLiteral("8"));
    customers.setValue(QStringLiteral("Naam"), QStringLiteral("Bedacht"));
    customers.cancel();
    EXPECT_EQ(openModule().handedOutRelationNumber(), QString());
    EXPECT_EQ(customers.recordCount(), 0);
    EXPECT_EQ(storedRelationNumber(), QStringLiteral("7"));

    // Changing an existing customer does not hand out or store a number either.
    addCustomer(QStringLiteral("Jansen"));
    EXPECT_EQ(storedRelationNumber(), QStringLiteral("8"));
    customers.edit();
    customers.setValue(QStringLiteral("Plaats"), QStringLiteral("Zeist"));
    customers.post();
    EXPECT_EQ(storedRelationNumber(), QStringLiteral("8"));
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), QStringLiteral("8"));
}

TEST_F(AdresModuleTest, TheSettingsGetTheNumberHandedOutWhateverTheUserTyped)
{
    setSetting(QStringLiteral("Relnr"), QStringLiteral("100"));
    Table &customers = openModule().wwTable_Klanten;
    customers.append();
    customers.setValue(QStringLiteral("Relnr"), QStringLiteral("K-17"));
    customers.post();
    EXPECT_EQ(customers.value(QStringLiteral("Relnr")).toString(), QStringLiteral("K-17"));
    EXPECT_EQ(storedRelationNumber(), QStringLiteral("101"));
}

TEST(AdresNumbering, TheNextNumberCountsATextThatIsNoNumberAsZero)
{
    const struct {
        QVariant last;
        const char *next;
    } cases[] = {
        {QStringLiteral("41"), "42"}, {QStringLiteral(" 9 "), "10"}, {QString(), "1"},
        {QVariant(), "1"},            {QStringLiteral("A12"), "1"},  {QStringLiteral("12a"), "1"},
        {QStringLiteral("9999999999"), "10000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDm_Adres::nextRelationNumber(c.last), QLatin1String(c.next)) << c.last.toString().toStdString();
}

TEST_F(AdresModuleTest, EachSupplierViewForcesItsRelationCode)
{
    TDm_Adres &adres = openModule();
    addSupplier(adres.wwTable_Leverancier, QStringLiteral("Kwekerij"), {}, 2);
    addSupplier(adres.wwTable_Derden, QStringLiteral("Grondwerk"), {}, 1);
    adres.wwTable_Leverancier.refresh();
    adres.wwTable_Derden.refresh();
    EXPECT_EQ(column(adres.wwTable_Leverancier, QStringLiteral("Naam")), QStringList{"Kwekerij"});
    EXPECT_EQ(column(adres.wwTable_Derden, QStringLiteral("Naam")), QStringList{"Grondwerk"});

    // A supplier posted through the subcontractor view becomes a subcontractor.
    Table &derden = adres.wwTable_Derden;
    derden.setFiltered(false);
    ASSERT_TRUE(derden.locate(QStringLiteral("Naam"), {QStringLiteral("Kwekerij")}));
    derden.edit();
    derden.setValue(QStringLiteral("Plaats"), QStringLiteral("Boskoop"));
    derden.post();
    derden.setFiltered(true);
    adres.wwTable_Leverancier.refresh();
    EXPECT_TRUE(adres.wwTable_Leverancier.isEmpty());
    EXPECT_EQ(column(derden, QStringLiteral("Naam")), QStringList({"Grondwerk", "Kwekerij"}));

    Table onDisk;
    ASSERT_TRUE(dbf->OpenTable(onDisk, 10));
    ASSERT_TRUE(onDisk.locate(QStringLiteral("Naam"), {QStringLiteral("Kwekerij")}));
    EXPECT_EQ(onDisk.value(QStringLiteral("RelatieCode")).toInt(), 2);
}

TEST_F(AdresModuleTest, AUserFilterOnASupplierPageKeepsTheRelationCode)
{
    TDm_Adres &adres = openModule();
    for (auto [view, name, place] : {std::tuple{&adres.wwTable_Leverancier, "Kwekerij", "Zeist"},
                                     std::tuple{&adres.wwTable_Leverancier, "Zandhandel", "Soest"},
                                     std::tuple{&adres.wwTable_Derden, "Grondwerk", "Zeist"}}) {
        addSupplier(*view, QLatin1String(name));
        view->edit();
        view->setValue(QStringLiteral("Plaats"), QLatin1String(place));
        view->post();
    }
    Table &suppliers = adres.wwTable_Leverancier;
    suppliers.refresh();

    adres.setPageFilter(AdresPage::Leveranciers, QStringLiteral("Plaats = 'Zeist'"));
    EXPECT_EQ(column(suppliers, QStringLiteral("Naam")), QStringList{"Kwekerij"});
    EXPECT_THROW(adres.setPageFilter(AdresPage::Leveranciers, QStringLiteral("Onbekend = 1")), EngineError);
    EXPECT_EQ(column(suppliers, QStringLiteral("Naam")), QStringList{"Kwekerij"});
    adres.setPageFilter(AdresPage::Leveranciers, QString());
    EXPECT_EQ(column(suppliers, QStringLiteral("Naam")), QStringList({"Kwekerij", "Zandhandel"}));
    EXPECT_EQ(suppliers.filter(), QStringLiteral("Relatiecode = 1"));

    adres.setPageFilter(AdresPage::Klanten, QStringLiteral("Plaats = 'Zeist'"));
    EXPECT_TRUE(adres.wwTable_Klanten.filtered());
    adres.setPageFilter(AdresPage::Klanten, QString());
    EXPECT_FALSE(adres.wwTable_Klanten.filtered());
}

TEST_F(AdresModuleTest, SupplierViewsShowTheirGroupByName)
{
    TDm_Adres &adres = openModule();
    const qint64 plants = addGroup(QStringLiteral("Kwekerijen"));
    addSupplier(adres.wwTable_Leverancier, QStringLiteral("Boomkwekerij"), plants);
    EXPECT_EQ(adres.wwTable_Leverancier.value(QStringLiteral("Groep")).toString(), QStringLiteral("Kwekerijen"));
}

// Deleting an address asks twice; only two confirmations delete it.
TEST_F(AdresModuleTest, DeletingAnAddressAsksTwice)
{
    const struct {
        QList<Answer> answers;
        int questions;
        bool deleted;
    } cases[] = {
        {{Answer::No}, 1, false},
        {{Answer::Yes, Answer::No}, 2, false},
        {{Answer::Yes, Answer::Yes}, 2, true},
    };
    TDm_Adres &adres = openModule();
    for (const auto &c : cases) {
        adres.wwTable_Werknemers.append();
        adres.wwTable_Werknemers.setValue(QStringLiteral("Naam"), QStringLiteral("De Wit"));
        adres.wwTable_Werknemers.post();
        messages.clear();
        for (const Answer answer : c.answers)
            messages.answer(answer);

        EXPECT_EQ(adres.deleteAddress(AdresPage::Werknemers), c.deleted);
        ASSERT_EQ(messages.messages().size(), c.questions);
        const Dlg::Message &first = messages.messages().first();
        EXPECT_EQ(first.text, QStringLiteral("Weet u zeker dat u dit adres wilt verwijderen?\nDe Wit"));
        EXPECT_EQ(first.caption, QStringLiteral("Waarschuwing"));
        EXPECT_EQ(first.kind, Dlg::Kind::Warning);
        EXPECT_EQ(first.defaultAnswer, Answer::No);
        if (c.questions == 2) {
            EXPECT_EQ(messages.messages()[1].text, QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?"));
            EXPECT_EQ(messages.messages()[1].caption, QStringLiteral("Waarschuwing"));
            EXPECT_EQ(messages.messages()[1].defaultAnswer, Answer::No);
        }
        EXPECT_EQ(adres.wwTable_Werknemers.recordCount(), c.deleted ? 0 : 1);
        if (!c.deleted)
            adres.wwTable_Werknemers.remove();
    }
}

TEST_F(AdresModuleTest, ASupplierGroupInUseIsNotDeleted)
{
    TDm_Adres &adres = openModule();
    const qint64 used = addGroup(QStringLiteral("Kwekerijen"));
    addSupplier(adres.wwTable_Derden, QStringLiteral("Hoveniers"), used);
    ASSERT_TRUE(adres.wwTable_LevGrp.locate(QStringLiteral("RelatieType"), {used}));

    EXPECT_FALSE(adres.deleteSupplierGroup());
    ASSERT_EQ(messages.messages().size(), 1);  // refused before asking
    EXPECT_EQ(messages.messages().first().kind, Dlg::Kind::Warning);
    EXPECT_TRUE(messages.lastText().startsWith(
        QStringLiteral("De leveranciersgroep \"Kwekerijen\" wordt nog gebruikt door 1 leverancier of onderaannemer")))
        << messages.lastText().toStdString();
    EXPECT_EQ(adres.wwTable_LevGrp.recordCount(), 1);

    // Also when the table is asked directly, as a navigator would.
    EXPECT_THROW(adres.wwTable_LevGrp.remove(), EngineError);
    EXPECT_EQ(adres.wwTable_LevGrp.recordCount(), 1);
}

TEST_F(AdresModuleTest, AnUnusedSupplierGroupIsDeletedAfterTwoConfirmations)
{
    TDm_Adres &adres = openModule();
    const qint64 used = addGroup(QStringLiteral("Kwekerijen"));
    const qint64 unused = addGroup(QStringLiteral("Oud"));
    addSupplier(adres.wwTable_Leverancier, QStringLiteral("Boomkwekerij"), used);
    ASSERT_TRUE(adres.wwTable_LevGrp.locate(QStringLiteral("RelatieType"), {unused}));
    messages.answer(Answer::Yes);
    messages.answer(Answer::Yes);

    EXPECT_TRUE(adres.deleteSupplierGroup());
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Weet u zeker dat u de leveranciersgroep \"Oud\" wilt verwijderen?"));
    EXPECT_EQ(messages.messages()[1].text, QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?"));
    EXPECT_EQ(column(adres.wwTable_LevGrp, QStringLiteral("Omschrijving")), QStringList{"Kwekerijen"});
}

TEST_F(AdresModuleTest, AModuleWhoseTablesDoNotOpenIsNotReady)
{
    QFile broken(dataFile(QStringLiteral("0Lever.db")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("dit is geen tabel");
    broken.close();

    TDm_Adres &adres = openModule();
    EXPECT_FALSE(adres.isReady());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Ga als eerste de bestanden converteren via")));
    EXPECT_TRUE(adres.wwTable_Klanten.isOpen());
    EXPECT_FALSE(adres.wwTable_Werknemers.isOpen());  // opening stops at the first failure
    EXPECT_FALSE(adres.deleteAddress(AdresPage::Klanten));
}

} // namespace
