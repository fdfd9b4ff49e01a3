#include "AdresFixture.h"

#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "registers/adres/AdresPage.h"

#include <QFile>

#include <map>

namespace {

// Catalogue identifiers of the tables a customer's delete touches.
enum : int {
    Loon = 2, Adres = 14, Projct = 15, ProLoc = 16, LocGrp = 17, ProGrp = 18, ProWrk = 19, ProDet = 20,
    ProUit = 21, Histor = 22, Overz = 23, NacGrp = 24, Nacal = 25,
};
const int cascadeTables[] = {Loon, Adres, Projct, ProLoc, LocGrp, ProGrp, ProWrk, ProDet, ProUit, Histor, Overz, NacGrp, Nacal};

using Rows = QList<QVariantList>;

// Two customers, each with projects and rows in every table that refers to a customer or
// a project; customer A (the one deleted) has two projects, B one.
class CustomerDeletionTest : public AdresFixture {
protected:
    void SetUp() override
    {
        AdresFixture::SetUp();
        a = addRow(Adres, {{"Naam", "Aarts"}, {"Zoekcode", "AARTS"}});
        b = addRow(Adres, {{"Naam", "Bos"}, {"Zoekcode", "BOS"}});
        a1 = addRow(Projct, {{"AdresId", a}});
        a2 = addRow(Projct, {{"AdresId", a}});
        b1 = addRow(Projct, {{"AdresId", b}});
        for (const auto &[customer, project] : {std::pair{a, a1}, {a, a2}, {b, b1}}) {
            addRow(ProLoc, {{"AdresId", customer}, {"ProjectId", project}});
            addRow(ProWrk, {{"AdresId", customer}, {"ProjectId", project}});
            addRow(ProDet, {{"ProjectId", project}});
            addRow(Loon, {{"ProjectId", project}, {"Omschrijving", "Hovenier"}});
        }
        addRow(LocGrp, {{"AdresId", a}, {"ProjectId", a1}});
        addRow(LocGrp, {{"AdresId", b}, {"ProjectId", b1}});
        addRow(ProGrp, {{"AdresId", a}, {"ProjectId", a2}});
        addRow(ProGrp, {{"AdresId", b}, {"ProjectId", b1}});
        addRow(ProWrk, {{"AdresId", a}, {"ProjectId", a1}});
        addRow(ProDet, {{"ProjectId", a1}});
        addRow(ProUit, {{"ProjectId", a1}});
        addRow(ProUit, {{"ProjectId", a2}});
        addRow(ProUit, {{"ProjectId", b1}});
        addRow(Loon, {{"ProjectId", 0}, {"Omschrijving", "Standaard"}});
        for (const qint64 customer : {a, a, b}) {
            addRow(Histor, {{"KlantId", customer}});
            addRow(Nacal, {{"KlantId", customer}});
        }
        addRow(Overz, {{"KlantId", a}});
        addRow(Overz, {{"KlantId", b}});
        addRow(NacGrp, {{"AdresId", a}});
        addRow(NacGrp, {{"AdresId", b}});
    }

    qint64 addRow(int identifier, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        Table table;
        EXPECT_TRUE(dbf->OpenTable(table, identifier));
        table.append();
        for (const auto &[field, value] : values)
            table.setValue(QLatin1String(field), value);
        table.post();
        return table.value(0).toLongLong();
    }

    // Every row of a table, all stored fields, in key order.
    Rows rows(int identifier)
    {
        Table table;
        EXPECT_TRUE(dbf->OpenTable(table, identifier));
        Rows result;
        for (int row = 0; row < table.recordCount(); ++row) {
            QVariantList values;
            for (int field = 0; field < table.storedFieldCount(); ++field)
                values << table.valueAt(row, field);
            result << values;
        }
        return result;
    }

    // The values of one field over the rows of a table.
    QVariantList values(int identifier, const char *field)
    {
        Table table;
        EXPECT_TRUE(dbf->OpenTable(table, identifier));
        QVariantList result;
        for (int row = 0; row < table.recordCount(); ++row)
            result << table.valueAt(row, table.fieldIndex(QLatin1String(field))).toLongLong();
        return result;
    }

    std::map<int, Rows> snapshot()
    {
        std::map<int, Rows> tables;
        for (const int identifier : cascadeTables)
            tables[identifier] = rows(identifier);
        return tables;
    }

    bool deleteCustomer(qint64 customer)
    {
        TDm_Adres &adres = openModule();
        EXPECT_TRUE(adres.wwTable_Klanten.locate(QStringLiteral("AdresId"), {customer}));
        messages.answer(Dlg::Answer::Yes);
        messages.answer(Dlg::Answer::Yes);
        return adres.deleteAddress(AdresPage::Klanten);
    }

    // A file in which every delete fails, as a damaged or locked table would.
    void refuseDeletes(int identifier)
    {
        LocalSql sql;
        sql.attach(QStringLiteral("t"), dataFile(dbf->fileNameOf(identifier)));
        sql.execute(QStringLiteral("CREATE TRIGGER t.refuse BEFORE DELETE ON records "
                                   "BEGIN SELECT RAISE(ABORT, 'schijf defect'); END"));
    }

    qint64 a = 0, b = 0, a1 = 0, a2 = 0, b1 = 0;
};

TEST_F(CustomerDeletionTest, RemovesExactlyTheRowsOfTheCustomer)
{
    ASSERT_TRUE(deleteCustomer(a));
    EXPECT_EQ(messages.messages().size(), 2);  // the two questions, nothing else

    const QVariantList onlyB{b};
    const QVariantList onlyB1{b1};
    EXPECT_EQ(values(Adres, "AdresId"), onlyB);
    EXPECT_EQ(values(Projct, "ProjectId"), onlyB1);
    EXPECT_EQ(values(ProLoc, "AdresId"), onlyB);
    EXPECT_EQ(values(LocGrp, "AdresId"), onlyB);
    EXPECT_EQ(values(ProGrp, "AdresId"), onlyB);
    EXPECT_EQ(values(ProWrk, "AdresId"), onlyB);
    EXPECT_EQ(values(ProDet, "ProjectId"), onlyB1);
    EXPECT_EQ(values(ProUit, "ProjectId"), onlyB1);
    EXPECT_EQ(values(Loon, "ProjectId"), QVariantList({b1, 0}));  // the standard rates stay
    EXPECT_EQ(values(Histor, "KlantId"), onlyB);
    EXPECT_EQ(values(Overz, "KlantId"), onlyB);
    EXPECT_EQ(values(NacGrp, "AdresId"), onlyB);
    EXPECT_EQ(values(Nacal, "KlantId"), onlyB);

    const Table &customers = openModule().wwTable_Klanten;
    EXPECT_EQ(customers.recordCount(), 1);
    EXPECT_EQ(customers.value(QStringLiteral("AdresId")).toLongLong(), b);
}

struct FailureCase {
    const char *what;
    int table;
    bool damaged;  // the file is no table at all, rather than refusing deletes
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.what; }

class CustomerDeletionFailure : public CustomerDeletionTest, public ::testing::WithParamInterface<FailureCase> {};

// A failure anywhere leaves every table as it was and tells the user.
TEST_P(CustomerDeletionFailure, ChangesNothingAndIsShown)
{
    const FailureCase &c = GetParam();
    const std::map<int, Rows> before = snapshot();
    const QString file = dataFile(dbf->fileNameOf(c.table));
    const QString kept = dataFile(QStringLiteral("bewaard.db"));
    if (c.damaged) {
        ASSERT_TRUE(QFile::rename(file, kept));
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("geen tabel");
    } else {
        refuseDeletes(c.table);
    }

    EXPECT_FALSE(deleteCustomer(a));
    ASSERT_FALSE(messages.messages().isEmpty());
    const Dlg::Message &shown = messages.messages().last();
    EXPECT_EQ(shown.kind, Dlg::Kind::Error);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("De klant is niet verwijderd; er is niets gewijzigd.")))
        << shown.text.toStdString();

    const Table &customers = openModule().wwTable_Klanten;
    EXPECT_EQ(customers.recordCount(), 2);
    EXPECT_EQ(customers.value(QStringLiteral("AdresId")).toLongLong(), a);
    EXPECT_EQ(customers.state(), Table::State::Browse);

    if (c.damaged) {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::rename(kept, file));
    }
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cascade, CustomerDeletionFailure,
    ::testing::Values(FailureCase{"MeasurementLinesRefuseAfterMostRowsAreGone", ProUit, false},
                      FailureCase{"TheCustomerRecordRefusesLastOfAll", Adres, false},
                      FailureCase{"InvoiceLinesCannotBeOpened", Histor, true}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.what); });

} // namespace
