#include "InvoiceFixture.h"

#include "database/EngineError.h"
#include "database/TableId.h"

#include <QStringList>

namespace {

using Filter = TDm_Factuur::OverviewFilter;
using Payment = TDm_Factuur::Payment;

class TDm_FactuurTest : public InvoiceFixture {
protected:
    // The FactNr of every invoice in the customer's overview view.
    QStringList shownInvoices()
    {
        QStringList numbers;
        Table &overview = factuur->wwTable_Overzicht;
        for (int row = 0; row < overview.recordCount(); ++row)
            numbers << overview.valueAt(row, overview.fieldIndex(QStringLiteral("FactNr"))).toString();
        return numbers;
    }

    QVariant invoiceField(qint64 overzichtId, const QString &field)
    {
        Table overview;
        dbf->OpenTable(overview, TableId::InvoiceOverview);
        return overview.lookup(QStringLiteral("OverzichtId"), {overzichtId}, field);
    }
};

TEST_F(TDm_FactuurTest, NewLineTakesTheLastLineDateAndTheFirstVatCode)
{
    addCustomer(QStringLiteral("Bakker"));
    Table &lines = factuur->wwTable_Historie;
    lines.append();
    EXPECT_EQ(lines.value(QStringLiteral("Datum")).toDate(), QDate::currentDate());
    EXPECT_EQ(lines.value(QStringLiteral("BtwCode")).toString(), QStringLiteral("H"));
    EXPECT_EQ(lines.value(QStringLiteral("Status")).toInt(), 0);
    lines.setValue(QStringLiteral("KlantId"), factuur->wwTable_Klanten.value(QStringLiteral("AdresId")));
    lines.setValue(QStringLiteral("Datum"), QDate(2026, 10, 5));
    lines.post();

    lines.append();
    EXPECT_EQ(lines.value(QStringLiteral("Datum")).toDate(), QDate(2026, 10, 5));
    lines.cancel();
}

TEST_F(TDm_FactuurTest, TotalIsRecomputedBeforeEveryPost)
{
    addCustomer(QStringLiteral("Bakker"));
    const qint64 id = addLine(3, 19.99, 12.5);
    Table &lines = factuur->wwTable_Historie;
    ASSERT_TRUE(lines.locate(QStringLiteral("HistorId"), {id}));
    EXPECT_EQ(QString::number(lines.value(QStringLiteral("Totaal")).toDouble(), 'g', 15), QStringLiteral("52.4739"));

    // A total put in by hand does not survive the post.
    lines.edit();
    lines.setValue(QStringLiteral("Totaal"), 999.0);
    lines.post();
    EXPECT_EQ(QString::number(lines.value(QStringLiteral("Totaal")).toDouble(), 'g', 15), QStringLiteral("52.4739"));
}

TEST_F(TDm_FactuurTest, PricesFollowWhileTheLineIsEdited)
{
    addCustomer(QStringLiteral("Bakker"));
    Table &lines = factuur->wwTable_Historie;
    lines.append();
    lines.setValue(QStringLiteral("Aantal"), 2.0);
    lines.setValue(QStringLiteral("Inkoop"), 10.0);
    lines.setValue(QStringLiteral("Toeslag"), 15.0);
    EXPECT_EQ(lines.value(QStringLiteral("Verkoop")).toDouble(), 11.5);
    EXPECT_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 23.0);
    lines.setValue(QStringLiteral("Korting"), 10.0);
    EXPECT_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 20.7);
    lines.cancel();
}

TEST_F(TDm_FactuurTest, DiscountAboveHundredPercentIsRefused)
{
    addCustomer(QStringLiteral("Bakker"));
    Table &lines = factuur->wwTable_Historie;
    lines.append();
    lines.setValue(QStringLiteral("Aantal"), 1.0);
    lines.setValue(QStringLiteral("Verkoop"), 10.0);
    lines.setValue(QStringLiteral("Korting"), 100.5);
    try {
        lines.post();
        FAIL() << "posted";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("De korting mag niet meer dan 100% zijn."));
    }
    EXPECT_TRUE(lines.isEditing());
    lines.cancel();
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(TDm_FactuurTest, LinesMoveFromOpenToHistoryAndBack)
{
    const qint64 bakker = addCustomer(QStringLiteral("Bakker"));
    const qint64 entered = addLine(1, 10);
    const qint64 delivered = addLine(2, 10);
    const qint64 invoiced = addLine(3, 10);
    Table direct;
    dbf->OpenTable(direct, TableId::InvoiceLines);
    const auto setStatus = [&](qint64 id, int status) {
        ASSERT_TRUE(direct.locate(QStringLiteral("HistorId"), {id}));
        direct.edit();
        direct.setValue(QStringLiteral("Status"), status);
        direct.setValue(QStringLiteral("FactuurNr"), status == 2 ? QStringLiteral("2026001") : QString());
        direct.post();
    };
    setStatus(delivered, 1);
    setStatus(invoiced, 2);
    factuur->wwTable_Historie.refresh();

    EXPECT_EQ(factuur->wwTable_Historie.recordCount(), 2);  // status 0 and 1
    EXPECT_DOUBLE_EQ(factuur->openLinesTotal(bakker), 30.0);
    factuur->setLinesView(TDm_Factuur::LinesView::History);
    ASSERT_EQ(factuur->wwTable_Historie.recordCount(), 1);
    EXPECT_EQ(factuur->wwTable_Historie.value(QStringLiteral("HistorId")).toLongLong(), invoiced);

    EXPECT_EQ(factuur->reopenLines({invoiced}), 1);
    EXPECT_TRUE(factuur->wwTable_Historie.isEmpty());
    factuur->setLinesView(TDm_Factuur::LinesView::Open);
    EXPECT_EQ(factuur->wwTable_Historie.recordCount(), 3);
    ASSERT_TRUE(direct.locate(QStringLiteral("HistorId"), {invoiced}));
    direct.refresh();
    ASSERT_TRUE(direct.locate(QStringLiteral("HistorId"), {invoiced}));
    EXPECT_EQ(direct.value(QStringLiteral("Status")).toInt(), 0);
    EXPECT_EQ(direct.value(QStringLiteral("FactuurNr")).toString(), QStringLiteral("2026001"));  // kept
    Q_UNUSED(entered);
}

TEST_F(TDm_FactuurTest, CustomersKnowWhetherTheyHaveRecordsInTheSelection)
{
    const qint64 bakker = addCustomer(QStringLiteral("Bakker"));
    addLine(1, 10);
    const qint64 jansen = addCustomer(QStringLiteral("Jansen"));
    addInvoice(jansen, QStringLiteral("1"), 100, 100);
    factuur->refreshCustomers();
    EXPECT_TRUE(factuur->customerHasRecords(bakker));
    EXPECT_FALSE(factuur->customerHasRecords(jansen));
    ASSERT_TRUE(showCustomer(bakker));
    EXPECT_EQ(factuur->wwTable_Klanten.value(QStringLiteral("LK")).toLongLong(), bakker);

    factuur->setTreeSource(TDm_Factuur::TreeSource::Overview);
    factuur->setOverviewFilter(Filter::Paid);
    EXPECT_TRUE(factuur->customerHasRecords(jansen));
    factuur->setOverviewFilter(Filter::Open);
    EXPECT_FALSE(factuur->customerHasRecords(jansen));
    ASSERT_TRUE(showCustomer(bakker));
    EXPECT_TRUE(factuur->wwTable_Klanten.value(QStringLiteral("LK")).isNull());
}

TEST_F(TDm_FactuurTest, PaidAndOpenFiltersDecideAtTheCent)
{
    const qint64 klant = addCustomer(QStringLiteral("Bakker"));
    addInvoice(klant, QStringLiteral("A"), 100.00, 99.996, QDate(2026, 11, 1), QDate(2026, 11, 20));
    addInvoice(klant, QStringLiteral("B"), 100.00, 100.01, QDate(2026, 11, 1), QDate(2026, 11, 20));
    addInvoice(klant, QStringLiteral("C"), 100.00, 0);
    addInvoice(klant, QStringLiteral("D"), 0, 0);  // a zero invoice, never paid
    const qint64 exported = addInvoice(klant, QStringLiteral("E"), 50, 50, QDate(2026, 11, 1), QDate(2026, 11, 2));
    Table &all = factuur->wwTable_OverzchtHulp;
    ASSERT_TRUE(all.locate(QStringLiteral("OverzichtId"), {exported}));
    all.edit();
    all.setValue(QStringLiteral("Exported"), true);
    all.post();
    ASSERT_TRUE(showCustomer(klant));

    factuur->setOverviewFilter(Filter::Paid);
    EXPECT_EQ(shownInvoices(), QStringList({"A", "D", "E"}));
    factuur->setOverviewFilter(Filter::Open);
    EXPECT_EQ(shownInvoices(), QStringList({"B", "C"}));
    factuur->setOverviewFilter(Filter::NotExported);
    EXPECT_EQ(shownInvoices(), QStringList({"A", "B", "C", "D"}));
    factuur->setOverviewFilter(Filter::All);
    EXPECT_EQ(shownInvoices().size(), 5);

    Table &overview = factuur->wwTable_Overzicht;
    const auto show = [&](const QString &number) {
        return overview.locate(QStringLiteral("FactNr"), {number});
    };
    ASSERT_TRUE(show(QStringLiteral("A")));
    EXPECT_EQ(overview.value(QStringLiteral("Open")).toDouble(), 0.0);
    EXPECT_EQ(overview.value(QStringLiteral("OpenDagen")).toInt(), 19);  // to the payment
    ASSERT_TRUE(show(QStringLiteral("B")));
    EXPECT_EQ(overview.value(QStringLiteral("Open")).toDouble(), -0.01);
    EXPECT_EQ(overview.value(QStringLiteral("OpenDagen")).toInt(), 42);  // to today
    ASSERT_TRUE(show(QStringLiteral("D")));
    EXPECT_TRUE(overview.value(QStringLiteral("OpenDagen")).isNull());

    const TDm_Factuur::OverviewSums sums = factuur->overviewSums(klant);
    EXPECT_DOUBLE_EQ(sums.totaal, 350.0);
    EXPECT_NEAR(sums.open(), 100.0 - 99.996 - 0.01 + 100.0, 1e-9);
}

TEST_F(TDm_FactuurTest, PaymentsOfABatchAreBookedTogether)
{
    const qint64 klant = addCustomer(QStringLiteral("Bakker"));
    const qint64 first = addInvoice(klant, QStringLiteral("2026001"), 121.00);
    const qint64 second = addInvoice(klant, QStringLiteral("2026002"), 242.00, 100.00);
    const qint64 third = addInvoice(klant, QStringLiteral("2026003"), 60.50);
    const QDate paidOn(2026, 12, 1);
    const QStringList problems = factuur->bookPayments({
        {first, QStringLiteral("2026001"), paidOn, 121.00, 2},
        {second, QStringLiteral("2026002"), paidOn, 100.00, 1},
        {second, QStringLiteral("2026002"), paidOn.addDays(1), 42.00, 3},  // two payments on one invoice
        {third, QStringLiteral("2026003"), paidOn, 30.00, 2},
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(invoiceField(first, QStringLiteral("Betaald")).toDouble(), 121.0);
    EXPECT_EQ(invoiceField(first, QStringLiteral("DagBoek")).toInt(), 2);
    EXPECT_DOUBLE_EQ(invoiceField(second, QStringLiteral("Betaald")).toDouble(), 242.0);
    EXPECT_EQ(invoiceField(second, QStringLiteral("Datum")).toDate(), paidOn.addDays(1));
    EXPECT_EQ(invoiceField(second, QStringLiteral("DagBoek")).toInt(), 3);
    EXPECT_DOUBLE_EQ(invoiceField(third, QStringLiteral("Betaald")).toDouble(), 30.0);

    ASSERT_TRUE(showCustomer(klant));
    factuur->setOverviewFilter(Filter::Open);
    EXPECT_EQ(shownInvoices(), QStringList({"2026003"}));
}

TEST_F(TDm_FactuurTest, ABatchWithAnInvoiceThatCannotBeBookedBooksNothing)
{
    const qint64 klant = addCustomer(QStringLiteral("Bakker"));
    const qint64 first = addInvoice(klant, QStringLiteral("2026001"), 121.00);
    const qint64 second = addInvoice(klant, QStringLiteral("2026002"), 242.00);
    const QDate paidOn(2026, 12, 1);
    const QStringList problems = factuur->bookPayments({
        {first, QStringLiteral("2026001"), paidOn, 121.00, 2},
        {9999, QStringLiteral("2026999"), paidOn, 10.00, 2},
        {second, QStringLiteral("2026002"), paidOn, 242.00, 2},
    });
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0], QStringLiteral("Factuur 2026999 bestaat niet (meer) in het factuuroverzicht."));
    EXPECT_DOUBLE_EQ(invoiceField(first, QStringLiteral("Betaald")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(invoiceField(second, QStringLiteral("Betaald")).toDouble(), 0.0);
    EXPECT_TRUE(invoiceField(first, QStringLiteral("Datum")).isNull());
}

TEST_F(TDm_FactuurTest, PaymentsGoToTheChosenInvoiceEvenWhenNumbersRepeat)
{
    const qint64 bakker = addCustomer(QStringLiteral("Bakker"));
    const qint64 jansen = addCustomer(QStringLiteral("Jansen"));
    const qint64 ofBakker = addInvoice(bakker, QStringLiteral("17"), 100.00);
    const qint64 ofJansen = addInvoice(jansen, QStringLiteral("17"), 200.00);
    EXPECT_EQ(factuur->invoicesNumbered(QStringLiteral("17")), QList<qint64>({ofBakker, ofJansen}));
    EXPECT_TRUE(factuur->bookPayments({{ofJansen, QStringLiteral("17"), QDate(2026, 12, 1), 200.00, 2}}).isEmpty());
    EXPECT_DOUBLE_EQ(invoiceField(ofBakker, QStringLiteral("Betaald")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(invoiceField(ofJansen, QStringLiteral("Betaald")).toDouble(), 200.0);
}

TEST_F(TDm_FactuurTest, PaymentsWithoutDateAmountOrJournalAreRefused)
{
    const qint64 klant = addCustomer(QStringLiteral("Bakker"));
    const qint64 id = addInvoice(klant, QStringLiteral("5"), 100.00);
    const QStringList problems = factuur->bookPayments({
        {id, QStringLiteral("5"), {}, 10.00, 2},
        {id, QStringLiteral("5"), QDate(2026, 12, 1), 0, 2},
        {id, QStringLiteral("5"), QDate(2026, 12, 1), 10.00, 5},
        {id, QStringLiteral("6"), QDate(2026, 12, 1), 10.00, 2},
    });
    EXPECT_EQ(problems.size(), 4);
    EXPECT_DOUBLE_EQ(invoiceField(id, QStringLiteral("Betaald")).toDouble(), 0.0);
}

TEST_F(TDm_FactuurTest, PickedArticlesBecomeLinesWithTheRememberedDate)
{
    addCustomer(QStringLiteral("Bakker"));
    Table &buffer = system->dxCopy;
    FieldDefs fields;
    Table articles;
    dbf->OpenTable(articles, TableId::Articles);
    for (const FieldDef &field : articles.fieldDefs())
        fields.push_back(field.type == FieldType::AutoInc ? FieldDef{field.name, FieldType::Integer, 0} : field);
    buffer.createInMemory(fields);
    const auto pick = [&](int id, const QString &number, double quantity, const QString &attributes) {
        buffer.append();
        buffer.setValue(QStringLiteral("AutoId"), id);
        buffer.setValue(QStringLiteral("Artikelnr"), number);
        buffer.setValue(QStringLiteral("OmschrijvingLang"), QStringLiteral("Taxus baccata"));
        buffer.setValue(QStringLiteral("Maat"), attributes);
        buffer.setValue(QStringLiteral("Kleur"), QStringLiteral(" groen "));
        buffer.setValue(QStringLiteral("Eenheid"), squareMetre);
        buffer.setValue(QStringLiteral("Inkoop"), 4.0);
        buffer.setValue(QStringLiteral("Verkoop"), 7.5);
        buffer.setValue(QStringLiteral("BtwCode"), QStringLiteral("L"));
        buffer.setValue(QStringLiteral("Tydelyk"), quantity);
        buffer.post();
    };
    pick(1, QStringLiteral("TX1"), 3, QStringLiteral("60-80"));
    pick(2, QStringLiteral("TX2"), 2, QString());
    pick(3, QStringLiteral("TX3"), 1, QStringLiteral("80-100"));

    EXPECT_EQ(factuur->appendArticleLines(buffer), 3);
    Table &shown = factuur->wwTable_Historie;
    ASSERT_EQ(shown.recordCount(), 3);
    ASSERT_TRUE(shown.locate(QStringLiteral("ArtikelNr"), {QStringLiteral("TX1")}));
    EXPECT_EQ(shown.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Taxus baccata 60-80 groen"));
    EXPECT_EQ(shown.value(QStringLiteral("Totaal")).toDouble(), 22.5);
    EXPECT_EQ(shown.value(QStringLiteral("Inkoop")).toDouble(), 4.0);
    EXPECT_EQ(shown.value(QStringLiteral("BtwCode")).toString(), QStringLiteral("L"));
    EXPECT_EQ(shown.value(QStringLiteral("Eh")).toString(), QStringLiteral("m2"));
    EXPECT_EQ(shown.value(QStringLiteral("Datum")).toDate(), factuur->lastLineDate());
    EXPECT_TRUE(shown.value(QStringLiteral("Korting")).isNull());
    ASSERT_TRUE(shown.locate(QStringLiteral("ArtikelNr"), {QStringLiteral("TX2")}));
    EXPECT_EQ(shown.value(QStringLiteral("Omschrijving")).toString(), QStringLiteral("Taxus baccata groen"));
}

TEST_F(TDm_FactuurTest, WorkTimeFillsHoursTextAndHourUnit)
{
    addCustomer(QStringLiteral("Bakker"));
    Table &lines = factuur->wwTable_Historie;
    lines.append();
    lines.setValue(QStringLiteral("Verkoop"), 40.0);
    factuur->applyWorkTime(QTime(7, 30), QTime(16, 15));
    EXPECT_EQ(lines.value(QStringLiteral("Aantal")).toDouble(), 8.75);
    EXPECT_EQ(lines.value(QStringLiteral("Eenheid")).toLongLong(), hour);
    EXPECT_TRUE(lines.value(QStringLiteral("Omschrijving")).toString().startsWith(QStringLiteral("Werktijd van: 7:30")));
    EXPECT_EQ(lines.value(QStringLiteral("Totaal")).toDouble(), 350.0);
    lines.cancel();
}

TEST_F(TDm_FactuurTest, VatBreakdownOfTheOpenLines)
{
    const qint64 klant = addCustomer(QStringLiteral("Bakker"));
    addLine(2, 50);  // H
    Table &lines = factuur->wwTable_Historie;
    lines.append();
    lines.setValue(QStringLiteral("KlantId"), klant);
    lines.setValue(QStringLiteral("BtwCode"), QStringLiteral("L"));
    lines.setValue(QStringLiteral("Aantal"), 1.0);
    lines.setValue(QStringLiteral("Verkoop"), 10.0);
    lines.post();
    addLine(1, 0.5);  // H

    const QList<InvoiceRules::VatRow> rows = factuur->vatBreakdownOfLines(klant);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, QStringLiteral("H"));
    EXPECT_DOUBLE_EQ(rows[0].amount, 100.5);
    EXPECT_DOUBLE_EQ(rows[0].vat, 21.105);
    EXPECT_EQ(rows[1].code, QStringLiteral("L"));
    EXPECT_DOUBLE_EQ(rows[1].vat, 0.9);
}

} // namespace
