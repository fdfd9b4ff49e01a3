/*
 * Tests EstimatePrint on the fixture project: the computed sheet, the totals for each VAT choice,
 * the short and price-list forms, scaling to a desired sum, transport over page breaks, a missing
 * layout, and invoice booking. quote() builds the options every test starts from, and print()
 * builds the page model and flattens it to strings. Booking tests read InvoiceOverview and
 * Projects back from fresh tables and check the invoice counter setting, to see what was written
 * and what was not.
 */
#include "EstimatePrintFixture.h"

#include "core/Money.h"
#include "database/EngineError.h"
#include "estimating/print/EstimatePrint.h"
#include "invoicing/InvoiceBooking.h"

#include <QRegularExpression>

namespace {

class EstimatePrintTest : public EstimatePrintFixture {
protected:
    // The date is fixed so the printed output does not depend on the day the tests run.
    EstimatePrintOptions quote(VatChoice vat = VatChoice::Exclusief, QuoteForm form = QuoteForm::Full)
    {
        EstimatePrintOptions options;
        options.document = EstimateDocument::Offerte;
        options.amounts = EstimatePrintOptions::defaultAmounts(options.document);
        options.vat = vat;
        options.form = form;
        options.date = QDate(2026, 3, 2);
        return options;
    }

    // Uses EXPECT rather than ASSERT and returns an empty list when the build fails, so the
    // calling test's contains checks fail instead of dereferencing an empty optional.
    QStringList print(const EstimatePrintOptions &options)
    {
        EstimatePrint run(*module, options);
        const std::optional<report::PageModel> model = run.build();
        EXPECT_TRUE(model.has_value());
        return model ? texts(*model) : QStringList();
    }

    // Opens a fresh table on each call, so the count shows what booking wrote to the database.
    int overviewRows()
    {
        Table overview;
        dbf->OpenTable(overview, TableId::InvoiceOverview);
        return overview.recordCount();
    }
};

TEST_F(EstimatePrintTest, TheSheetHoldsTheHandCalculatedAmounts)
{
    EstimatePrint run(*module, quote());
    const EstimateSheet &sheet = run.sheet();
    ASSERT_EQ(sheet.lineCount(), 4);
    // 200,00 + 82,50 + 320,00 + 271,59 + 150,00 = 1.024,09.
    EXPECT_DOUBLE_EQ(sheet.estimate.Totaal, 1024.09);
    EXPECT_DOUBLE_EQ(sheet.locationList[0].groups[0].totals.Totaal, 282.50);
    EXPECT_DOUBLE_EQ(sheet.locationList[0].groups[1].totals.Totaal, 741.59);
    ASSERT_EQ(sheet.vatRows.size(), 2);
    // The L row comes first: 82,50 × 9 % = 7,425, which rounds to 7,43. For H, 941,59 × 21 % =
    // 197,7339, which rounds to 197,73. The grand total is 1.024,09 + 7,43 + 197,73 = 1.229,25.
    EXPECT_EQ(sheet.vatRows[0], (InvoiceRules::VatRow{QStringLiteral("L"), 9.0, 82.50, 7.43}));
    EXPECT_EQ(sheet.vatRows[1], (InvoiceRules::VatRow{QStringLiteral("H"), 21.0, 941.59, 197.73}));
    EXPECT_DOUBLE_EQ(sheet.grandTotal(), 1229.25);
}

TEST_F(EstimatePrintTest, EachVatChoicePrintsItsTotals)
{
    struct Case {
        VatChoice vat;
        QStringList expected;
        QStringList absent;
    };
    // Under Inclusief each line carries its own VAT: 200 × 1,21 = 242,00; 82,50 × 1,09 = 89,925,
    // printed 89,93; 591,59 × 1,21 = 715,82; 150 × 1,21 = 181,50. These add up to 1.229,25. Under
    // Verlegd and Geen only the total excluding VAT prints.
    const QList<Case> cases = {
        {VatChoice::Exclusief,
         {"200,00", "82,50", "591,59", "150,00", "Totaal excl. BTW", "1.024,09", "9,0 % BTW over 82,50", "7,43",
          "21,0 % BTW over 941,59", "197,73", "Totaal incl. BTW", "1.229,25", "Subtotaal", "741,59"},
         {}},
        {VatChoice::Inclusief, {"242,00", "89,93", "715,82", "181,50", "Totaal incl. BTW", "1.229,25"}, {"Totaal excl. BTW"}},
        {VatChoice::Verlegd, {"Totaal (BTW verlegd)", "1.024,09"}, {"Totaal incl. BTW", "197,73"}},
        {VatChoice::Geen, {"Totaal", "1.024,09"}, {"Totaal incl. BTW", "197,73"}},
    };
    for (const Case &c : cases) {
        const QStringList printed = print(quote(c.vat));
        for (const QString &text : c.expected)
            EXPECT_TRUE(printed.contains(text)) << int(c.vat) << " misses " << text.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(printed.contains(text)) << int(c.vat) << " has " << text.toStdString();
    }
}

TEST_F(EstimatePrintTest, AProvisionalLineIsMarkedInTheQuoteOnly)
{
    // The marker is checked as a separate printed text, not as part of a description.
    EXPECT_TRUE(print(quote()).contains(QStringLiteral("*")));
    EstimatePrintOptions invoice = quote();
    invoice.document = EstimateDocument::Factuur;
    invoice.invoiceNumber = QStringLiteral("7");
    EXPECT_FALSE(print(invoice).contains(QStringLiteral("*")));
}

TEST_F(EstimatePrintTest, ShortQuoteAndPriceList)
{
    // Group totals only: 200,00 + 82,50 = 282,50 and 320,00 + 271,59 + 150,00 = 741,59.
    const QStringList shortQuote = print(quote(VatChoice::Exclusief, QuoteForm::Short));
    EXPECT_TRUE(shortQuote.contains(QStringLiteral("282,50")));
    EXPECT_TRUE(shortQuote.contains(QStringLiteral("741,59")));
    EXPECT_TRUE(shortQuote.contains(QStringLiteral("1.024,09")));
    EXPECT_FALSE(shortQuote.contains(QStringLiteral("591,59")));  // no lines

    // Unit prices, no totals: 200,00 / 10 = 20,00; 82,50 / 3 = 27,50; 591,59 / 20 = 29,58.
    const QStringList priceList = print(quote(VatChoice::Exclusief, QuoteForm::PriceList));
    // The provisional line has quantity 1, so its unit price is its total of 150,00.
    for (const char *text : {"20,00", "27,50", "29,58", "150,00", "m2", "m3"})
        EXPECT_TRUE(priceList.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(priceList.contains(QStringLiteral("1.024,09")));
    EXPECT_FALSE(priceList.contains(QStringLiteral("Subtotaal")));
    for (const QString &text : priceList)
        EXPECT_FALSE(text.startsWith(QLatin1String("Transport"))) << text.toStdString();
}

TEST_F(EstimatePrintTest, WithoutLineTotalsNoAmountsAndNoTransport)
{
    EstimatePrintOptions options = quote();
    // Turns off only the line amounts; the group totals stay on, as the next checks show.
    options.setAmount(AmountItem::Regeltotalen, false);
    const QStringList printed = print(options);
    EXPECT_FALSE(printed.contains(QStringLiteral("591,59")));
    EXPECT_TRUE(printed.contains(QStringLiteral("741,59")));  // the group total still prints
    for (const QString &text : printed)
        EXPECT_FALSE(text.startsWith(QLatin1String("Transport"))) << text.toStdString();
}

TEST_F(EstimatePrintTest, ADesiredSumScalesThePricesAndIsThePrintedTotal)
{
    // Factor (1000 - 150) / (1024,09 - 150): the provisional sum keeps its 150,00.
    EstimatePrintOptions options = quote();
    // 850 / 874,09 ≈ 0,97244, so 200,00 → 194,49, 82,50 → 80,23 and 591,59 → 575,28, while the
    // provisional 150,00 stays unchanged.
    options.aanpassen = true;
    options.desiredSum = 1000;
    EstimatePrint run(*module, options);
    EXPECT_NEAR(run.sheet().factor, 850.0 / 874.09, 1e-12);
    EXPECT_DOUBLE_EQ(run.sheet().estimate.Totaal, 1000.00);
    const QStringList printed = texts(*run.build());
    for (const char *text : {"194,49", "80,23", "575,28", "150,00", "1.000,00"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text;

    // A sum whose lines round away from it: the cents go to the largest line.
    for (const double desired : {999.99, 1234.57, 901.01}) {
        options.desiredSum = desired;
        EstimatePrint again(*module, options);
        EXPECT_DOUBLE_EQ(again.sheet().estimate.Totaal, desired);
        double sum = 0;
        for (const auto &group : again.sheet().locationList[0].groups)
            for (const auto &line : group.lines)
                sum += line.totals.Totaal;
        EXPECT_DOUBLE_EQ(Money::round(sum), desired);
    }

    // A desired sum below the provisional sums leaves the prices as they are.
    options.desiredSum = 100;
    // Cleared so that lastText can only come from the run below.
    presenter.clear();
    EstimatePrint below(*module, options);
    // 100 is below the provisional 150,00, so no factor can reach it. The sheet keeps 1.024,09 and
    // a message goes to the presenter.
    EXPECT_FALSE(below.sheet().factorReached);
    EXPECT_DOUBLE_EQ(below.sheet().estimate.Totaal, 1024.09);
    EXPECT_FALSE(presenter.lastText().isEmpty());

    // Including VAT, printed including VAT.
    options.vat = VatChoice::Inclusief;
    options.desiredInclVat = true;
    options.desiredSum = 1500;
    // With a desired sum including VAT and the Inclusief choice, the test expects estimate.Totaal
    // to come out at exactly 1500,00.
    EstimatePrint incl(*module, options);
    EXPECT_DOUBLE_EQ(incl.sheet().estimate.Totaal, 1500.00);
}

TEST_F(EstimatePrintTest, TransportIsCarriedOverPageBreaksAndRepeatedPassesAgree)
{
    // Each added line costs 2 m2 × 0,5 h × 40,00 = 40,00, so 60 lines add 2.400,00. The long
    // descriptions fill at least two pages.
    for (int i = 0; i < 60; ++i)
        addLine({QStringLiteral("Beplanting vak %1 met heesters en bodembedekkers, inclusief plantgaten en bemesting").arg(i), 2, m2, 0.5});
    // Positions on the project again after the extra lines were added.
    ASSERT_TRUE(module->goToProject(projectId));
    EstimatePrint run(*module, quote());
    const report::PageModel first = *run.build();
    ASSERT_GE(first.pageCount(), 2);
    // The footer of page 1 carries the line totals of page 1, the header of page 2 the same.
    const QRegularExpression carriedOut(QStringLiteral("Transporteren\\s+([0-9.,]+)"));
    const QRegularExpressionMatch out = carriedOut.match(pageTexts(first, 0).join(QLatin1Char(' ')));
    ASSERT_TRUE(out.hasMatch()) << pageTexts(first, 0).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pageTexts(first, 1).join(QLatin1Char(' ')).contains(QRegularExpression(
        QStringLiteral("Transport\\s+") + QRegularExpression::escape(out.captured(1)))));
    // A preview and the print after it give the same pages and the same booking figures.
    const report::PageModel second = *run.build();
    EXPECT_EQ(texts(first), texts(second));
    EXPECT_DOUBLE_EQ(run.sheet().estimate.Totaal, 1024.09 + 60 * 40.0);
}

TEST_F(EstimatePrintTest, AMissingLayoutPrintsNothing)
{
    // The layout setting points to a file that does not exist. build then returns no model, and
    // the presenter shows the layout message.
    setSetting(QStringLiteral("OfferteLayout"), dataFile(QStringLiteral("bestaat-niet.rtf")));
    EstimatePrint run(*module, quote());
    EXPECT_FALSE(run.build().has_value());
    EXPECT_EQ(presenter.lastText(), QStringLiteral("Lay-outbestand niet aanwezig!"));
}

TEST_F(EstimatePrintTest, AnInvoiceBooksOneOverviewRowTheCounterAndTheContractSum)
{
    // With the counter at 41 the proposed number is 42.
    setSetting(QStringLiteral("FactuurNr"), 41);
    InvoiceBooking numbers(*dbf, *system);
    EstimatePrintOptions options = quote();
    options.document = EstimateDocument::Factuur;
    options.invoiceNumber = numbers.proposedNumber(InvoiceBooking::Kind::Invoice);
    EXPECT_EQ(options.invoiceNumber, QStringLiteral("42"));
    options.aanpassen = true;
    options.desiredSum = 1000;
    EstimatePrint run(*module, options);
    ASSERT_TRUE(run.build().has_value());
    // Only checkInvoice followed by bookInvoice writes; build alone writes no overview row.
    EXPECT_EQ(overviewRows(), 0);  // printing books nothing
    ASSERT_TRUE(run.checkInvoice().isEmpty());
    ASSERT_TRUE(run.bookInvoice());

    Table overview;
    dbf->OpenTable(overview, TableId::InvoiceOverview);
    ASSERT_EQ(overview.recordCount(), 1);
    overview.first();
    EXPECT_EQ(overview.value(QStringLiteral("FactNr")).toString(), QStringLiteral("42"));
    EXPECT_EQ(overview.value(QStringLiteral("KlantId")).toLongLong(), klantId);
    // BedrExcl holds the scaled sum of 1000,00. Totaal must equal that sum plus the stored VAT
    // amount, rounded to cents.
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("BedrExcl")).toDouble(), 1000.00);
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("Totaal")).toDouble(),
                     Money::round(1000.00 + overview.value(QStringLiteral("BtwBedrag")).toDouble()));
    // Booking also moves the counter to the booked number and stores the adjusted contract sum of
    // 1000,00 on the project.
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 42);
    Table projects;
    dbf->OpenTable(projects, TableId::Projects);
    ASSERT_TRUE(projects.locate(QStringLiteral("ProjectId"), {projectId}));
    EXPECT_TRUE(projects.value(QStringLiteral("VcAanpassing")).toBool());
    EXPECT_DOUBLE_EQ(projects.value(QStringLiteral("VcAanneemSom")).toDouble(), 1000.00);

    // The same number again is refused before anything is written.
    EstimatePrint twice(*module, options);
    EXPECT_EQ(twice.checkInvoice(), QStringLiteral("Dit nummer bestaat al!"));
    EXPECT_FALSE(twice.bookInvoice());
    EXPECT_EQ(overviewRows(), 1);
}

TEST_F(EstimatePrintTest, InvoiceNumbersThatCannotBeBookedAreRefused)
{
    EstimatePrintOptions options = quote();
    options.document = EstimateDocument::Factuur;
    // An empty number, a blank number and an 11-digit number are each refused by checkInvoice.
    for (const char *number : {"", "   ", "12345678901"}) {
        options.invoiceNumber = QLatin1String(number);
        EXPECT_FALSE(EstimatePrint(*module, options).checkInvoice().isEmpty()) << number;
    }
    // A non-numeric number only gets a warning and still books. The counter setting, never set in
    // this test, stays empty.
    EXPECT_FALSE(InvoiceBooking::numberWarning(QStringLiteral("2026-A")).isEmpty());
    options.invoiceNumber = QStringLiteral("2026-A");
    EstimatePrint run(*module, options);
    ASSERT_TRUE(run.bookInvoice());
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toString(), QString());  // the counter stays
    EXPECT_EQ(overviewRows(), 1);
}

TEST_F(EstimatePrintTest, AFailureMidwayBooksNothing)
{
    setSetting(QStringLiteral("FactuurNr"), 5);
    EstimatePrintOptions options = quote();
    options.document = EstimateDocument::Factuur;
    options.invoiceNumber = QStringLiteral("6");
    EstimatePrint run(*module, options);
    // The Booking comes from the run and is changed before it is written.
    InvoiceBooking::Booking booking = run.invoiceBooking();
    booking.project->projectId = projectId + 1000;  // the project is gone after the overview row is written
    InvoiceBooking writer(*dbf, *system);
    EXPECT_THROW(writer.book(booking), EngineError);
    // The overview row is back to 0 and the counter is still 5, so the writes made before the
    // throw were undone.
    EXPECT_EQ(overviewRows(), 0);
    EXPECT_EQ(system->setting(QStringLiteral("FactuurNr")).toInt(), 5);
}

TEST_F(EstimatePrintTest, APrintStoresTheContractSumOnTheProject)
{
    EstimatePrintOptions options = quote();
    options.aanpassen = true;
    options.desiredSum = 1100;
    options.desiredInclVat = false;
    EstimatePrint run(*module, options);
    // Stores the contract sum without booking an invoice. VcAfrondIncl follows desiredInclVat,
    // which is false here.
    ASSERT_TRUE(run.storeContractSum());
    Table projects;
    dbf->OpenTable(projects, TableId::Projects);
    ASSERT_TRUE(projects.locate(QStringLiteral("ProjectId"), {projectId}));
    EXPECT_TRUE(projects.value(QStringLiteral("VcAanpassing")).toBool());
    EXPECT_DOUBLE_EQ(projects.value(QStringLiteral("VcAanneemSom")).toDouble(), 1100.0);
    EXPECT_FALSE(projects.value(QStringLiteral("VcAfrondIncl")).toBool());
}

} // namespace

namespace {

TEST_F(EstimatePrintTest, GAccountLinesAreRightAlsoWithoutTheEstimateTotal)
{
    // The labour of "Grond afgraven" (200,00) is G-labour; 35 % of it goes to the G-account,
    // the rest of the 1.229,25 to the bank.
    Table lines;
    // The line is changed through its own table, so refreshViews and goToProject below make the
    // module read the change.
    dbf->OpenTable(lines, TableId::WorkLines);
    ASSERT_TRUE(lines.locate(QStringLiteral("Omschrijving"), {QStringLiteral("Grond afgraven")}));
    lines.edit();
    lines.setValue(QStringLiteral("GLoon"), true);
    lines.post();
    setSetting(QStringLiteral("GPercentage"), 35.0);
    setSetting(QStringLiteral("GRek"), QStringLiteral("NL36INGB0007654321"));
    setSetting(QStringLiteral("BankRek"), QStringLiteral("NL21RABO0315678902"));
    module->refreshViews();
    ASSERT_TRUE(module->goToProject(projectId));

    EstimatePrintOptions options = quote();
    options.document = EstimateDocument::Factuur;
    options.invoiceNumber = QStringLiteral("12");
    // The G-account figures must not depend on the estimate total being printed: 200,00 × 35 % =
    // 70,00 to the G-account and 1.229,25 − 70,00 = 1.159,25 to the bank. The total itself prints
    // only when withTotal is true.
    for (const bool withTotal : {true, false}) {
        options.setAmount(AmountItem::Begrotingstotaal, withTotal);
        const QStringList printed = print(options);
        EXPECT_TRUE(printed.contains(QStringLiteral("Loonbestanddeel: € 200,00 waarvan 35,0% overmaken op G-Rekening."))) << withTotal;
        EXPECT_TRUE(printed.contains(QStringLiteral("Overmaken op G-Rekeningnummer NL36INGB0007654321 € 70,00"))) << withTotal;
        EXPECT_TRUE(printed.contains(QStringLiteral("Overmaken op IBAN nummer NL21RABO0315678902 € 1.159,25"))) << withTotal;
        EXPECT_EQ(printed.contains(QStringLiteral("1.229,25")), withTotal);
    }
}

} // namespace
