#include "InvoiceFixture.h"

#include "database/EngineError.h"
#include "database/TableId.h"
#include "invoicing/AccountingExport.h"
#include "invoicing/InvoiceBooking.h"
#include "settings/TDm_System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using Kind = InvoiceBooking::Kind;

class InvoiceBookingTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        klant = addCustomer(QStringLiteral("A. Bakker"), QStringLiteral("1042"));
        first = addLine(1, 100);
        second = addLine(2, 25, 10);
    }

    InvoiceBooking::Booking invoice(const QString &number)
    {
        InvoiceBooking::Booking booking;
        booking.kind = Kind::Invoice;
        booking.klantId = klant;
        booking.number = number;
        booking.date = QDate(2026, 12, 1);
        booking.lineIds = {first, second};
        booking.vat = InvoiceBooking::rounded(factuur->vatBreakdownOfLines(klant));
        return booking;
    }

    int lineStatus(qint64 id)
    {
        Table lines;
        dbf->OpenTable(lines, TableId::InvoiceLines);
        return lines.lookup(QStringLiteral("HistorId"), {id}, QStringLiteral("Status")).toInt();
    }

    int overviewRows()
    {
        Table overview;
        dbf->OpenTable(overview, TableId::InvoiceOverview);
        return overview.recordCount();
    }

    qint64 klant = 0;
    qint64 first = 0;
    qint64 second = 0;
};

TEST_F(InvoiceBookingTest, AnInvoiceBooksOverviewLinesAndCounterTogether)
{
    InvoiceBooking booking(*dbf, *system);
    EXPECT_EQ(booking.proposedNumber(Kind::Invoice), QStringLiteral("1"));
    setSetting(QStringLiteral("FactuurNr"), 2026004);
    EXPECT_EQ(booking.proposedNumber(Kind::Invoice), QStringLiteral("2026005"));
    const InvoiceBooking::Booking printed = invoice(QStringLiteral("2026005"));
    EXPECT_DOUBLE_EQ(printed.bedrExcl(), 145.0);
    EXPECT_DOUBLE_EQ(printed.btwBedrag(), 30.45);
    EXPECT_DOUBLE_EQ(printed.totaal(), 175.45);
    booking.book(printed);

    EXPECT_EQ(lineStatus(first), 2);
    EXPECT_EQ(lineStatus(second), 2);
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 2026005);
    Table overview;
    dbf->OpenTable(overview, TableId::InvoiceOverview);
    ASSERT_TRUE(overview.locate(QStringLiteral("FactNr"), {QStringLiteral("2026005")}));
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("Totaal")).toDouble(), 175.45);
    EXPECT_TRUE(overview.value(QStringLiteral("Export")).toBool());
    EXPECT_EQ(overview.value(QStringLiteral("BtwSpec")).toString(), QStringLiteral("H\r21\r145\r30,45\r"));

    // The same number again is refused and changes nothing.
    EXPECT_EQ(booking.check(printed), QStringLiteral("Dit nummer bestaat al!"));
    EXPECT_THROW(booking.book(printed), EngineError);
    EXPECT_EQ(overviewRows(), 1);
}

TEST_F(InvoiceBookingTest, NumbersThatCannotBeBookedAreRefused)
{
    InvoiceBooking booking(*dbf, *system);
    EXPECT_FALSE(booking.check(invoice(QString())).isEmpty());
    EXPECT_FALSE(booking.check(invoice(QStringLiteral("12345678901"))).isEmpty());
    EXPECT_TRUE(booking.check(invoice(QStringLiteral("F-17"))).isEmpty());
    EXPECT_FALSE(InvoiceBooking::numberWarning(QStringLiteral("F-17")).isEmpty());
    EXPECT_TRUE(InvoiceBooking::numberWarning(QStringLiteral("17")).isEmpty());
}

TEST_F(InvoiceBookingTest, ALineChangedMeanwhileBooksNothing)
{
    InvoiceBooking booking(*dbf, *system);
    InvoiceBooking::Booking printed = invoice(QStringLiteral("7"));
    printed.lineIds << 99999;
    EXPECT_THROW(booking.book(printed), EngineError);
    EXPECT_EQ(lineStatus(first), 0);
    EXPECT_EQ(overviewRows(), 0);
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 0);
}

TEST_F(InvoiceBookingTest, APackingSlipMarksItsLinesOnly)
{
    InvoiceBooking booking(*dbf, *system);
    InvoiceBooking::Booking slip;
    slip.kind = Kind::PackingSlip;
    slip.klantId = klant;
    slip.number = booking.proposedNumber(Kind::PackingSlip);
    slip.date = QDate(2026, 12, 2);
    slip.lineIds = {first};
    booking.book(slip);
    EXPECT_EQ(lineStatus(first), 1);
    EXPECT_EQ(lineStatus(second), 0);
    EXPECT_EQ(overviewRows(), 0);
    EXPECT_EQ(system->setting(QStringLiteral("PakbonNr")).toInt(), 1);
}

class AccountingExportTest : public InvoiceBookingTest {
protected:
    void SetUp() override
    {
        InvoiceBookingTest::SetUp();
        if (HasFatalFailure())
            return;
        Table &vat = system->wwTable_Btw;
        ASSERT_TRUE(vat.locate(QStringLiteral("BtwId"), {QStringLiteral("H")}));
        vat.edit();
        vat.setValue(QStringLiteral("Grootboek"), 1500.0);
        vat.post();
        ASSERT_TRUE(folder.isValid());
    }

    qint64 bookedInvoice(const QString &number, const QList<InvoiceRules::VatRow> &rows)
    {
        const qint64 id = addInvoice(klant, number, 0);
        Table &overview = factuur->wwTable_OverzchtHulp;
        overview.locate(QStringLiteral("OverzichtId"), {id});
        overview.edit();
        overview.setValue(QStringLiteral("FactDatum"), QDate(2026, 12, 1));
        overview.setValue(QStringLiteral("BtwSpec"), InvoiceRules::btwSpecText(rows));
        overview.setValue(QStringLiteral("Export"), true);
        overview.post();
        return id;
    }

    QStringList fileLines(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
};

TEST_F(AccountingExportTest, WritesTwoRecordsPerVatGroupAndMarksTheInvoices)
{
    bookedInvoice(QStringLiteral("2026001"), {{"H", 21, 100, 21}});
    bookedInvoice(QStringLiteral("2026002"), {{"H", 21, 200.004, 42.0008}, {"L", 9, 50, 4.5}});
    const qint64 held = bookedInvoice(QStringLiteral("2026003"), {{"H", 21, 10, 2.1}});
    Table &overview = factuur->wwTable_OverzchtHulp;
    overview.locate(QStringLiteral("OverzichtId"), {held});
    overview.edit();
    overview.setValue(QStringLiteral("Export"), false);
    overview.post();

    const AccountingExport::Result result = AccountingExport::run(*dbf, folder.path(), QDate(2026, 12, 13));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(QFileInfo(result.summary.file).fileName(), QStringLiteral("20261213_00.exp"));
    EXPECT_EQ(result.summary.invoices, 2);
    EXPECT_EQ(fileLines(result.summary.file),
              QStringList({"1;1042;A. Bakker;2026001;01/12/2026;H;21,00;100,00;21,00;121,00;1500",
                           "2;1042;A. Bakker;2026001;01/12/2026;H;21,00;100,00;21,00;121,00;1500",
                           "1;1042;A. Bakker;2026002;01/12/2026;H;21,00;200,00;42,00;242,00;1500",
                           "2;1042;A. Bakker;2026002;01/12/2026;H;21,00;200,00;42,00;242,00;1500",
                           "1;1042;A. Bakker;2026002;01/12/2026;L;9,00;50,00;4,50;54,50;0",
                           "2;1042;A. Bakker;2026002;01/12/2026;L;9,00;50,00;4,50;54,50;0"}));

    // Exported invoices leave the selection; the held one stays; a second run the same day
    // takes the next sequence number.
    overview.locate(QStringLiteral("OverzichtId"), {held});
    overview.edit();
    overview.setValue(QStringLiteral("Export"), true);
    overview.post();
    const AccountingExport::Result again = AccountingExport::run(*dbf, folder.path(), QDate(2026, 12, 13));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(QFileInfo(again.summary.file).fileName(), QStringLiteral("20261213_01.exp"));
    EXPECT_EQ(again.summary.invoices, 1);
    EXPECT_EQ(fileLines(again.summary.file).size(), 2);
}

TEST_F(AccountingExportTest, TextsCannotBreakTheRecord)
{
    Table &customers = factuur->wwTable_Klanten;
    ASSERT_TRUE(customers.locate(QStringLiteral("AdresId"), {klant}));
    customers.edit();
    customers.setValue(QStringLiteral("Naam"), QStringLiteral("Smits; Wouters & Zn\u20ac"));
    customers.post();
    bookedInvoice(QStringLiteral("9"), {{"H", 21, 100, 21}});
    const AccountingExport::Result result = AccountingExport::run(*dbf, folder.path(), QDate(2026, 12, 13));
    ASSERT_TRUE(result.ok);
    QFile file(result.summary.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("1;1042;Smits, Wouters & Zn\x80;9;"));
}

TEST_F(AccountingExportTest, NothingIsMarkedWhenTheFileCannotBeWritten)
{
    const qint64 id = bookedInvoice(QStringLiteral("1"), {{"H", 21, 100, 21}});
    const AccountingExport::Result result =
        AccountingExport::run(*dbf, QDir(folder.path()).filePath(QStringLiteral("bestaat/niet")), QDate(2026, 12, 13));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    Table overview;
    dbf->OpenTable(overview, TableId::InvoiceOverview);
    EXPECT_FALSE(overview.lookup(QStringLiteral("OverzichtId"), {id}, QStringLiteral("Exported")).toBool());
}

TEST_F(AccountingExportTest, InvoicesWithoutSpecificationAreMarkedAndCounted)
{
    bookedInvoice(QStringLiteral("1"), {});
    const AccountingExport::Result result = AccountingExport::run(*dbf, folder.path(), QDate(2026, 12, 13));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.summary.invoices, 1);
    EXPECT_EQ(result.summary.invoicesWithoutRecords, 1);
    EXPECT_EQ(result.summary.records, 0);
}

TEST_F(AccountingExportTest, AllNamesOfTheDayTakenWritesNothing)
{
    for (int sequence = 0; sequence <= 99; ++sequence) {
        QFile file(QDir(folder.path()).filePath(AccountingExport::fileName(QDate(2026, 12, 13), sequence)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const AccountingExport::Result result = AccountingExport::run(*dbf, folder.path(), QDate(2026, 12, 13));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, AccountingExport::noFreeNameText);
}

// Customers and VAT codes are looked up once per run; a customer that is gone is skipped every
// time and its invoice stays for the next export.
TEST_F(AccountingExportTest, ACustomerThatIsGoneIsSkippedAndCodesAreFoundInAnyCase)
{
    bookedInvoice(QStringLiteral("1"), {{"h", 21, 100, 21}});
    bookedInvoice(QStringLiteral("2"), {{"H", 21, 50, 10.5}});
    const qint64 orphan = bookedInvoice(QStringLiteral("3"), {{"H", 21, 10, 2.1}});
    const qint64 orphan2 = bookedInvoice(QStringLiteral("4"), {{"H", 21, 10, 2.1}});
    Table &overview = factuur->wwTable_OverzchtHulp;
    for (const qint64 id : {orphan, orphan2}) {
        ASSERT_TRUE(overview.locate(QStringLiteral("OverzichtId"), {id}));
        overview.edit();
        overview.setValue(QStringLiteral("KlantId"), 9999);
        overview.post();
    }
    const AccountingExport::Result result = AccountingExport::run(*dbf, folder.path(), QDate(2026, 12, 13));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.summary.invoices, 2);
    EXPECT_EQ(result.summary.skipped, 2);
    const QStringList lines = fileLines(result.summary.file);
    ASSERT_EQ(lines.size(), 4);
    for (const QString &line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral(";1500"))) << line.toStdString();
    Table stored;
    dbf->OpenTable(stored, TableId::InvoiceOverview);
    EXPECT_FALSE(stored.lookup(QStringLiteral("OverzichtId"), {orphan}, QStringLiteral("Exported")).toBool());
}

} // namespace
