#include "InvoicePrintFixture.h"

#include "core/Money.h"
#include "database/EngineError.h"
#include "invoicing/InvoiceBooking.h"
#include "invoicing/InvoiceDocument.h"
#include "invoicing/InvoiceLayoutDemo.h"
#include "invoicing/InvoiceReports.h"
#include "settings/TDm_System.h"
#include "support/ScriptedPresenter.h"

#include <QFile>

namespace {

class InvoicePrintTest : public InvoicePrintFixture {
protected:
    void SetUp() override
    {
        InvoicePrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        Table &units = system->wwTable_Eh;
        ASSERT_TRUE(units.locate(QStringLiteral("EenheidId"), {hour}));
        units.edit();
        units.setValue(QStringLiteral("Eenheid"), QStringLiteral("Uur"));
        units.post();
        bakker = addCustomer(QStringLiteral("A. Bakker"), QStringLiteral("1042"));
    }

    InvoicePrintOptions invoiceOptions(VatTreatment vat = VatTreatment::Exclusive)
    {
        InvoicePrintOptions options;
        options.vat = vat;
        options.number = QStringLiteral("2026011");
        options.date = QDate(2026, 12, 10);
        options.unitPrice = true;
        options.discountColumn = true;
        return options;
    }

    // Two VAT rates, a discount and an hour line for the G-account.
    void enterMixedLines()
    {
        showCustomer(bakker);
        addLineWith(3, 19.99, 12.5, QStringLiteral("H"), squareMetre, false, QStringLiteral("Tegels"));  // 52.4739
        addLineWith(8.75, 48.50, 0, QStringLiteral("H"), hour, true, QStringLiteral("Werktijd"));        // 424.375
        addLineWith(10, 12.50, 0, QStringLiteral("L"), 0, false, QStringLiteral("Vaste planten"));       // 125.00
    }

    qint64 bakker = 0;
    ScriptedPresenter presenter;
};

TEST_F(InvoicePrintTest, MixedRatesDiscountAndWageShareArePrintedAndBookedToTheCent)
{
    enterMixedLines();
    InvoiceDocument document(*dbf, *system);
    const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions());
    ASSERT_TRUE(model);
    for (const QString &text :
         {QStringLiteral("52,47"), QStringLiteral("424,38"), QStringLiteral("125,00"), QStringLiteral("-12,5%"),
          QStringLiteral("Totaal excl. BTW"), QStringLiteral("601,85"), QStringLiteral("BTW 21,00% over 476,85"),
          QStringLiteral("100,14"), QStringLiteral("BTW 9,00% over 125,00"), QStringLiteral("11,25"),
          QStringLiteral("Totaal incl. BTW"), QStringLiteral("713,24"),
          QStringLiteral("Loonbestanddeel: € 424,38 waarvan 35,0% overmaken op G-Rekening."),
          QStringLiteral("Overmaken op G-Rekeningnummer NL36INGB0007654321 € 148,53"),
          QStringLiteral("Overmaken op IBAN nummer NL21RABO0315678902 € 564,71"), QStringLiteral("Factuur 2026011"),
          QStringLiteral("A. Bakker")})
        EXPECT_TRUE(hasText(*model, text)) << text.toStdString();
    const report::TextItem *total = item(*model, QStringLiteral("713,24"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->font.bold);
    EXPECT_FALSE(item(*model, QStringLiteral("601,85"))->font.bold);

    EXPECT_DOUBLE_EQ(document.totals().net, 601.85);
    EXPECT_DOUBLE_EQ(document.totals().vat, 111.39);
    EXPECT_DOUBLE_EQ(document.totals().gShare, 148.53);

    InvoiceBooking booking(*dbf, *system);
    ASSERT_EQ(booking.check(document.booking()), QString());
    booking.book(document.booking());
    factuur->wwTable_OverzchtHulp.refresh();
    EXPECT_DOUBLE_EQ(overviewValue(QStringLiteral("2026011"), QStringLiteral("BedrExcl")).toDouble(), 601.85);
    EXPECT_DOUBLE_EQ(overviewValue(QStringLiteral("2026011"), QStringLiteral("BtwBedrag")).toDouble(), 111.39);
    EXPECT_DOUBLE_EQ(overviewValue(QStringLiteral("2026011"), QStringLiteral("Totaal")).toDouble(), 713.24);
    const QList<InvoiceRules::VatRow> vatRows =
        InvoiceRules::parseBtwSpec(overviewValue(QStringLiteral("2026011"), QStringLiteral("BtwSpec")).toString());
    ASSERT_EQ(vatRows.size(), 2);
    EXPECT_EQ(vatRows[0], (InvoiceRules::VatRow{QStringLiteral("H"), 21, 476.85, 100.14}));
    EXPECT_EQ(vatRows[1], (InvoiceRules::VatRow{QStringLiteral("L"), 9, 125, 11.25}));
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 2026011);
    factuur->setLinesView(TDm_Factuur::LinesView::History);
    EXPECT_EQ(factuur->wwTable_Historie.recordCount(), 3);
}

TEST_F(InvoicePrintTest, InclusiveVatPrintsGrossAmountsAndOnlyTheBoldTotal)
{
    showCustomer(bakker);
    addLineWith(1, 100, 0, QStringLiteral("H"));
    InvoiceDocument document(*dbf, *system);
    const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions(VatTreatment::Inclusive));
    ASSERT_TRUE(model);
    EXPECT_TRUE(hasText(*model, QStringLiteral("121,00")));
    EXPECT_FALSE(hasText(*model, QStringLiteral("Totaal excl.")));
    EXPECT_FALSE(hasText(*model, QStringLiteral("% over")));
    EXPECT_TRUE(hasText(*model, QStringLiteral("Totaal incl. BTW")));
    EXPECT_DOUBLE_EQ(document.booking().bedrExcl(), 100);
    EXPECT_DOUBLE_EQ(document.booking().totaal(), 121);
}

TEST_F(InvoicePrintTest, ShiftedAndNoVatBookWithoutSpecification)
{
    showCustomer(bakker);
    addLineWith(2, 50, 0, QStringLiteral("H"));
    struct Case {
        VatTreatment vat;
        QString label;
    };
    for (const Case &c : {Case{VatTreatment::Shifted, QStringLiteral("Totaal (BTW verlegd)")}, Case{VatTreatment::None, {}}}) {
        InvoiceDocument document(*dbf, *system);
        const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions(c.vat));
        ASSERT_TRUE(model);
        if (!c.label.isEmpty())
            EXPECT_TRUE(hasText(*model, c.label));
        EXPECT_FALSE(hasText(*model, QStringLiteral("Totaal incl.")));
        EXPECT_TRUE(document.booking().vat.isEmpty());
        EXPECT_DOUBLE_EQ(document.booking().totaal(), 100);
        EXPECT_DOUBLE_EQ(document.booking().btwBedrag(), 0);
    }
}

TEST_F(InvoicePrintTest, ForeignCustomerGetsItsVatWord)
{
    showCustomer(bakker);
    Table &customers = factuur->wwTable_Klanten;
    customers.edit();
    customers.setValue(QStringLiteral("Landcode"), QStringLiteral("B"));
    customers.post();
    addLineWith(1, 10, 0, QStringLiteral("H"));
    InvoiceDocument document(*dbf, *system);
    const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions());
    ASSERT_TRUE(model);
    EXPECT_TRUE(hasText(*model, QStringLiteral("Totaal excl. TVA")));
    EXPECT_TRUE(hasText(*model, QStringLiteral("TVA 21,00% over 10,00")));
}

TEST_F(InvoicePrintTest, EveryLayoutPassStartsFromZeroSoPreviewThenPrintBooksTheSame)
{
    enterMixedLines();
    InvoiceDocument document(*dbf, *system);
    ASSERT_TRUE(document.build(bakker, invoiceOptions()));
    const InvoiceBooking::Booking preview = document.booking();
    ASSERT_TRUE(document.build(bakker, invoiceOptions()));
    EXPECT_EQ(document.booking().vat, preview.vat);
    EXPECT_EQ(document.booking().lineIds, preview.lineIds);
    EXPECT_DOUBLE_EQ(document.booking().totaal(), 713.24);
}

TEST_F(InvoicePrintTest, LongInvoiceCarriesTheTransportAndEndsWithoutIt)
{
    showCustomer(bakker);
    for (int i = 0; i < 90; ++i)
        addLineWith(1, 10, 0, QStringLiteral("H"), 0, false, QStringLiteral("Regel %1").arg(i + 1));
    InvoiceDocument document(*dbf, *system);
    const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions());
    ASSERT_TRUE(model);
    ASSERT_GE(model->pageCount(), 2);
    EXPECT_TRUE(hasText(*model, QStringLiteral("Vervolg factuur 2026011 blad 2"), 1));
    EXPECT_TRUE(hasText(*model, QStringLiteral("Transporteren "), 0));
    EXPECT_TRUE(hasText(*model, QStringLiteral("Transport "), 1));
    EXPECT_FALSE(hasText(*model, QStringLiteral("Transporteren"), model->pageCount() - 1));
    EXPECT_TRUE(hasText(*model, QStringLiteral("900,00"), model->pageCount() - 1));
}

TEST_F(InvoicePrintTest, LongDescriptionWrapsAndItsAmountStandsOnTheLastLine)
{
    showCustomer(bakker);
    const QString text = QStringLiteral("Aanleg van een border met vaste planten, heesters en bodembedekkers langs de "
                                        "oprit, inclusief grondverbetering en afwerking met boomschors");
    addLineWith(1, 345.67, 0, QStringLiteral("H"), 0, false, text);
    InvoiceDocument document(*dbf, *system);
    const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions());
    ASSERT_TRUE(model);
    const report::TextItem *amount = item(*model, QStringLiteral("345,67"));
    const report::TextItem *first = item(*model, QStringLiteral("Aanleg van een border"));
    ASSERT_NE(amount, nullptr);
    double lastTextLine = 0;
    int pieces = 0;
    for (const report::TextItem *t : model->page(0).itemsOf<report::TextItem>()) {
        if (text.contains(t->text) && t->text.size() > 5) {
            ++pieces;
            lastTextLine = std::max(lastTextLine, t->origin.y());
        }
    }
    EXPECT_EQ(first, nullptr);  // the description does not fit on one line
    EXPECT_GE(pieces, 2);
    EXPECT_DOUBLE_EQ(amount->origin.y(), lastTextLine);
}

TEST_F(InvoicePrintTest, MissingLayoutWarnsAndLeavesNothingToBook)
{
    showCustomer(bakker);
    addLineWith(1, 10, 0, QStringLiteral("H"));
    QFile::remove(dataFile(QStringLiteral("factuur.rtf")));
    InvoiceDocument document(*dbf, *system);
    EXPECT_FALSE(document.build(bakker, invoiceOptions()));
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Lay-outbestand niet aanwezig!"));
    EXPECT_TRUE(document.booking().lineIds.isEmpty());
}

TEST_F(InvoicePrintTest, PackingSlipTakesOnlyNewLinesAndItsLinesStayForTheInvoice)
{
    showCustomer(bakker);
    const qint64 first = addLineWith(1, 10, 0, QStringLiteral("H"), 0, false, QStringLiteral("Eerste levering"));
    InvoicePrintOptions slip = invoiceOptions();
    slip.kind = InvoiceBooking::Kind::PackingSlip;
    slip.number = QStringLiteral("8");
    slip.signature = true;
    InvoiceDocument document(*dbf, *system);
    std::optional<report::PageModel> model = document.build(bakker, slip);
    ASSERT_TRUE(model);
    EXPECT_TRUE(hasText(*model, QStringLiteral("Pakbon 8")));
    EXPECT_TRUE(hasText(*model, QStringLiteral("Handtekening voor ontvangst")));
    EXPECT_FALSE(hasText(*model, QStringLiteral("Totaal")));
    InvoiceBooking(*dbf, *system).book(document.booking());
    EXPECT_EQ(system->setting(QStringLiteral("PakbonNr")).toInt(), 8);

    const qint64 second = addLineWith(1, 20, 0, QStringLiteral("H"), 0, false, QStringLiteral("Tweede levering"));
    model = document.build(bakker, slip);
    ASSERT_TRUE(model);
    EXPECT_EQ(document.booking().lineIds, QList<qint64>{second});
    ASSERT_TRUE(document.build(bakker, invoiceOptions()));
    EXPECT_EQ(document.booking().lineIds, (QList<qint64>{first, second}));
}

TEST_F(InvoicePrintTest, CopyPrintsTheLinesOfItsOwnNumberAndTheBookedPdfRenders)
{
    showCustomer(bakker);
    addLineWith(1, 100, 0, QStringLiteral("H"), 0, false, QStringLiteral("Eerste factuur"));
    InvoiceDocument document(*dbf, *system);
    ASSERT_TRUE(document.build(bakker, invoiceOptions()));
    InvoiceBooking(*dbf, *system).book(document.booking());
    addLineWith(1, 55, 0, QStringLiteral("H"), 0, false, QStringLiteral("Tweede factuur"));
    InvoicePrintOptions second = invoiceOptions();
    second.number = QStringLiteral("2026012");
    ASSERT_TRUE(document.build(bakker, second));
    InvoiceBooking(*dbf, *system).book(document.booking());

    const std::optional<report::PageModel> copy = document.buildCopy(QStringLiteral("2026011"), invoiceOptions());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(hasText(*copy, QStringLiteral("Eerste factuur")));
    EXPECT_FALSE(hasText(*copy, QStringLiteral("Tweede factuur")));
    EXPECT_DOUBLE_EQ(document.totals().total, 121);

    QString problem;
    const std::optional<QByteArray> pdf = renderBookedInvoicePdf(*dbf, *system, QStringLiteral("2026012"), &problem);
    ASSERT_TRUE(pdf) << problem.toStdString();
    EXPECT_TRUE(pdf->startsWith("%PDF"));
    EXPECT_FALSE(renderBookedInvoicePdf(*dbf, *system, QStringLiteral("999"), &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("999")));
}

// ---- Reminders, open items, VAT overview -------------------------------------------------

TEST_F(InvoicePrintTest, RemindersGoFromLevelOneToThreeAndAverageTheDays)
{
    writeRtf(QStringLiteral("factuurmodel2.rtf"), {QStringLiteral("Tweede herinnering aan [NAAM]"), QStringLiteral("[REGEL]")});
    const QDateTime now(QDate(2026, 12, 13), QTime(15, 0));
    addInvoice(bakker, QStringLiteral("2026001"), 121, 0, now.date().addDays(-21));
    addInvoice(bakker, QStringLiteral("2026002"), 60.5, 10, now.date().addDays(-10));
    addInvoice(bakker, QStringLiteral("2026003"), 50, 50, now.date().addDays(-40));  // paid
    InvoiceReports reports(*dbf, *system);
    reports.setNow(now);

    std::optional<report::PageModel> letter = reports.reminder(bakker, 1);
    ASSERT_TRUE(letter);
    EXPECT_EQ(reports.openFigures().invoices.size(), 2);
    EXPECT_DOUBLE_EQ(reports.openFigures().openTotal, 171.5);
    EXPECT_EQ(reports.openFigures().averageDays, 15);
    EXPECT_TRUE(hasText(*letter, QStringLiteral("Totaal openstaand bedrag")));
    EXPECT_TRUE(hasText(*letter, QStringLiteral("171,50")));

    // Level 1 lists only invoices past their term (14 days) that were never reminded.
    EXPECT_EQ(reports.customersToRemind(1), QList<qint64>{bakker});
    letter = reports.reminder(bakker, 1, -1);
    ASSERT_TRUE(letter);
    ASSERT_EQ(reports.openFigures().invoices.size(), 1);
    reports.bookReminder(reports.openFigures().invoices, 1);
    EXPECT_TRUE(reports.customersToRemind(1).isEmpty());
    EXPECT_EQ(reports.customersToRemind(2), QList<qint64>{bakker});

    letter = reports.reminder(bakker, 2, 0);
    ASSERT_TRUE(letter);
    EXPECT_TRUE(hasText(*letter, QStringLiteral("Tweede herinnering aan A. Bakker")));
    reports.bookReminder(reports.openFigures().invoices, 2);
    EXPECT_EQ(reports.customersToRemind(3), QList<qint64>{bakker});
    reports.bookReminder(reports.openFigures().invoices, 3);
    factuur->wwTable_OverzchtHulp.refresh();
    EXPECT_EQ(overviewValue(QStringLiteral("2026001"), QStringLiteral("Aanmaning")).toInt(), 2);
    EXPECT_EQ(overviewValue(QStringLiteral("2026001"), QStringLiteral("Aanm_Datum")).toDate(), now.date());
    EXPECT_TRUE(overviewValue(QStringLiteral("2026002"), QStringLiteral("Aanmaning")).isNull());
}

TEST_F(InvoicePrintTest, ReminderWithoutInvoiceLayoutIsRefusedAndWithoutModelHasNoLetterhead)
{
    addInvoice(bakker, QStringLiteral("2026001"), 121, 0, today.addDays(-30));
    InvoiceReports reports(*dbf, *system);
    std::optional<report::PageModel> letter = reports.reminder(bakker, 3);
    ASSERT_TRUE(letter);
    EXPECT_FALSE(hasText(*letter, QStringLiteral("A. Bakker")));
    QFile::remove(dataFile(QStringLiteral("factuur.rtf")));
    EXPECT_FALSE(reports.reminder(bakker, 3));
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Lay-outbestand niet aanwezig!"));
}

TEST_F(InvoicePrintTest, OpenItemsListsEveryCustomerAndNoDivisionByZero)
{
    InvoiceReports reports(*dbf, *system);
    reports.setNow(QDateTime(today, QTime(9, 0)));
    report::PageModel list = reports.openItems(false);
    EXPECT_EQ(reports.openFigures().averageDays, 0);
    EXPECT_EQ(list.pageCount(), 1);
    const qint64 jansen = addCustomer(QStringLiteral("J. Jansen"), QStringLiteral("1043"));
    addInvoice(bakker, QStringLiteral("2026001"), 121, 0, today.addDays(-10));
    addInvoice(jansen, QStringLiteral("2026002"), 242, 42, today.addDays(-21));
    list = reports.openItems(true);
    EXPECT_EQ(reports.openFigures().averageDays, 15);
    EXPECT_DOUBLE_EQ(reports.openFigures().openTotal, 321);
    EXPECT_TRUE(hasText(list, QStringLiteral("Overzicht openstaande facturen")));
    EXPECT_TRUE(hasText(list, QStringLiteral("J. Jansen")));
    EXPECT_TRUE(hasText(list, QStringLiteral("321,00")));
}

TEST_F(InvoicePrintTest, VatOverviewOfAMonthMergesRatesAndCountsShiftedVat)
{
    const qint64 jansen = addCustomer(QStringLiteral("J. Jansen"), QStringLiteral("1043"));
    Table &overview = factuur->wwTable_OverzchtHulp;
    const auto invoice = [&](qint64 klant, const QString &nr, const QDate &date, double excl, double btw,
                             const QList<InvoiceRules::VatRow> &vatRows) {
        overview.append();
        overview.setValue(QStringLiteral("KlantId"), klant);
        overview.setValue(QStringLiteral("FactNr"), nr);
        overview.setValue(QStringLiteral("FactDatum"), date);
        overview.setValue(QStringLiteral("BedrExcl"), excl);
        overview.setValue(QStringLiteral("BtwBedrag"), btw);
        overview.setValue(QStringLiteral("Totaal"), excl + btw);
        overview.setValue(QStringLiteral("BtwSpec"), InvoiceRules::btwSpecText(vatRows));
        overview.post();
    };
    invoice(bakker, QStringLiteral("1"), QDate(2026, 11, 1), 100, 21, {{QStringLiteral("H"), 21, 100, 21}});
    invoice(jansen, QStringLiteral("2"), QDate(2026, 11, 30), 400, 63 + 9,
            {{QStringLiteral("X"), 21, 300, 63}, {QStringLiteral("L"), 9, 100, 9}});
    invoice(jansen, QStringLiteral("3"), QDate(2026, 11, 15), 500, 0, {});  // "BTW Verlegd"
    invoice(bakker, QStringLiteral("4"), QDate(2026, 12, 1), 1000, 210, {{QStringLiteral("H"), 21, 1000, 210}});

    const auto [from, to] = InvoiceReports::previousMonth(today);
    EXPECT_EQ(from, QDate(2026, 11, 1));
    EXPECT_EQ(to, QDate(2026, 11, 30));
    InvoiceReports reports(*dbf, *system);
    const report::PageModel model = reports.vatOverview(from, to);
    const InvoiceReports::VatFigures &figures = reports.vatFigures();
    EXPECT_EQ(figures.invoices, 3);
    EXPECT_DOUBLE_EQ(figures.bedrExcl, 1000);
    EXPECT_DOUBLE_EQ(figures.btwBedrag, 93);
    ASSERT_EQ(figures.breakdown.size(), 2);
    EXPECT_EQ(figures.breakdown[0], (InvoiceRules::VatRow{QStringLiteral("H"), 21, 400, 84}));
    EXPECT_EQ(figures.breakdown[1], (InvoiceRules::VatRow{QStringLiteral("L"), 9, 100, 9}));
    EXPECT_TRUE(figures.withoutVatBreakdown);
    EXPECT_DOUBLE_EQ(figures.shiftedRest, 500);
    EXPECT_TRUE(hasText(model, QStringLiteral("Overzicht BTW van: 01/11/2026 tot en met 30/11/2026")));
    EXPECT_TRUE(hasText(model, QStringLiteral("* = Niet opgenomen in verzamelstaat")));
    EXPECT_TRUE(hasText(model, QStringLiteral("BTW Verlegd")));
    EXPECT_TRUE(hasText(model, QStringLiteral("21,00%")));

    const report::PageModel empty = reports.vatOverview(QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_EQ(reports.vatFigures().invoices, 0);
    EXPECT_TRUE(reports.vatFigures().breakdown.isEmpty());
    EXPECT_EQ(empty.pageCount(), 1);
}

} // namespace

namespace {

TEST_F(InvoicePrintTest, DemoLayoutsAreWrittenBesideTheInvoiceLayoutOnce)
{
    const QStringList written = InvoiceLayoutDemo::write(*system);
    ASSERT_EQ(written.size(), 3);  // "factuurpakbon.rtf" is there already
    EXPECT_TRUE(written.contains(dataFile(QStringLiteral("factuurmodel3.rtf"))));
    EXPECT_TRUE(InvoiceLayoutDemo::write(*system).isEmpty());
    addInvoice(bakker, QStringLiteral("2026001"), 121, 0, today.addDays(-30));
    InvoiceReports reports(*dbf, *system);
    const std::optional<report::PageModel> letter = reports.reminder(bakker, 3);
    ASSERT_TRUE(letter);
    EXPECT_TRUE(hasText(*letter, QStringLiteral("AANMANING")));
}

} // namespace

namespace {

TEST_F(InvoicePrintTest, CreditRestrictionRaisesWhatIsToBePaid)
{
    setSetting(QStringLiteral("Kredietbep"), true);
    setSetting(QStringLiteral("CredBeperking"), 2.0);
    showCustomer(bakker);
    addLineWith(1, 100, 0, QStringLiteral("H"));
    addLineWith(1.5, 48.5, 0, QStringLiteral("H"), hour, true, QStringLiteral("Werktijd"));  // wage 72.75
    InvoiceDocument document(*dbf, *system);
    const std::optional<report::PageModel> model = document.build(bakker, invoiceOptions());
    ASSERT_TRUE(model);
    // Net 172.75, VAT 36.28, total 209.03; 2 % of it is 4.18, to pay 213.21.
    for (const QString &text : {QStringLiteral("Totaal incl. BTW"), QStringLiteral("209,03"), QStringLiteral("Kredietbeperking 2%"),
                                QStringLiteral("4,18"), QStringLiteral("Te betalen"), QStringLiteral("213,21"),
                                QStringLiteral("Overmaken op G-Rekeningnummer NL36INGB0007654321 € 25,46"),
                                QStringLiteral("Overmaken op IBAN nummer NL21RABO0315678902 € 187,75")})
        EXPECT_TRUE(hasText(*model, text)) << text.toStdString();
    EXPECT_TRUE(item(*model, QStringLiteral("213,21"))->font.bold);
    // The booked total stays the invoice total; the restriction is a payment condition.
    EXPECT_DOUBLE_EQ(document.booking().totaal(), 209.03);
}

} // namespace
