/*
 * Tests the postcalc report in three layers. The first is PostcalcPrintOptions' check rules alone,
 * the second PostcalcReport::calculate as plain arithmetic, and the third full page-model and
 * invoice builds on the fixture's project. PostcalcReportTest books one labour row "Spitten" of 8
 * hours at cost 35 and gives the project a 10 % labour surcharge, so most figures trace to 8 × 35
 * = 280, plus 28 surcharge = 308, plus 21 % VAT 64,68 = 372,68. The helpers texts and lineOf
 * flatten a PageModel or pick out one printed line by its y-position, so amounts are checked as
 * the report formats them, with a decimal comma and a dot for thousands. The invoice tests write
 * RTF layouts into the data folder and point the settings record at them before buildInvoice.
 * Bookings go through InvoiceBooking into the overview table and the FactuurNr counter.
 */
#include "PostcalcFixture.h"

#include "database/EngineError.h"
#include "documents/layout/LayoutFileReader.h"
#include "invoicing/InvoiceBooking.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/PostcalcPrintOptions.h"
#include "postcalc/PostcalcReport.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using Options = PostcalcPrintOptions;

// Collects, page by page, each TextItem's text and then each RichTextItem's lines. Most tests only
// ask whether a text is contained; aSecondBuildPrintsTheSameAsTheFirst compares two such lists
// whole.
QStringList texts(const report::PageModel &model)
{
    QStringList result;
    for (const report::Page &page : model.pages()) {
        for (const report::TextItem *item : page.itemsOf<report::TextItem>())
            result << item->text;
        for (const report::RichTextItem *item : page.itemsOf<report::RichTextItem>())
            result << item->lines;
    }
    return result;
}

// The texts of the last line that holds the given text, left to right.
QStringList lineOf(const report::PageModel &model, const QString &text)
{
    // Each match clears found, so only the line of the last matching item is returned. If no item
    // holds the text, the list is empty.
    QStringList found;
    for (const report::Page &page : model.pages()) {
        for (const report::TextItem *item : page.itemsOf<report::TextItem>()) {
            if (item->text != text)
                continue;
            QList<const report::TextItem *> row;
            for (const report::TextItem *other : page.itemsOf<report::TextItem>())
                if (std::abs(other->origin.y() - item->origin.y()) < 0.5)
                    row << other;
            // Sorting by x puts the label first and the amount last. For "Verlet & Reiskost" this
            // gives the label, "10,00", " %" and "28,00", which the tests read with last().
            std::sort(row.begin(), row.end(), [](auto *a, auto *b) { return a->origin.x() < b->origin.x(); });
            found.clear();
            for (const report::TextItem *other : row)
                found << other->text;
        }
    }
    return found;
}

// Builds Nacalculatie options. choosePrices(Inkoop) checks InclusiefOpslagen by itself, so
// checkItem runs after it to let withSurcharges win. Without surcharges Begrotingstotaal is
// checked, which by the options' rule leaves InclusiefOpslagen off.
Options reportOptions(Options::Vat vat, Options::Prices prices, bool withSurcharges)
{
    Options options;
    options.chooseReport(Options::Report::Nacalculatie);
    options.vat = vat;
    options.choosePrices(prices);
    options.checkItem(Options::InclusiefOpslagen, withSurcharges);
    if (!withSurcharges)
        options.checkItem(Options::Begrotingstotaal, true);
    return options;
}

QByteArray rtf(const QStringList &lines)
{
    // A minimal RTF header with one font. Each line is Latin-1 encoded and ends with \par, so
    // layout lines must stay within Latin-1.
    QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (const QString &line : lines)
        text += line.toLatin1() + "\\par\n";
    return text + "}";
}

} // namespace

TEST(PostcalcPrintOptionsTest, rulesFollowTheUsersChoices)
{
    Options options;
    options.chooseReport(Options::Report::Nacalculatie);
    // Nacalculatie checks and locks Aantallen, locks Regeltotalen and leaves InclusiefOpslagen
    // off.
    EXPECT_TRUE(options.isChecked(Options::Aantallen));
    EXPECT_FALSE(options.enabled[Options::Aantallen]);
    EXPECT_FALSE(options.enabled[Options::Regeltotalen]);
    EXPECT_FALSE(options.isChecked(Options::InclusiefOpslagen));

    // InclusiefOpslagen and Begrotingstotaal exclude each other: checking either one unchecks the
    // other. Checking InclusiefOpslagen also sets prices to Inkoop.
    options.checkItem(Options::InclusiefOpslagen, true);
    EXPECT_FALSE(options.isChecked(Options::Begrotingstotaal));
    EXPECT_EQ(options.prices, Options::Prices::Inkoop);
    options.checkItem(Options::Begrotingstotaal, true);
    EXPECT_FALSE(options.isChecked(Options::InclusiefOpslagen));
    // choosePrices(Inkoop) checks InclusiefOpslagen, and choosePrices(Verkoop) unchecks it.
    options.choosePrices(Options::Prices::Inkoop);
    EXPECT_TRUE(options.isChecked(Options::InclusiefOpslagen));
    EXPECT_TRUE(options.isChecked(Options::Begrotingstotaal));  // a choice sets off no further rule
    options.choosePrices(Options::Prices::Verkoop);
    EXPECT_FALSE(options.isChecked(Options::InclusiefOpslagen));
    options.checkItem(Options::Aantallen, false);  // disabled: no effect
    EXPECT_TRUE(options.isChecked(Options::Aantallen));

    // The invoice set-up comes last and stays whatever is clicked.
    EXPECT_TRUE(options.chooseReport(Options::Report::Factuur));
    EXPECT_FALSE(options.isChecked(Options::InclusiefOpslagen));  // "Verkoop"
    EXPECT_TRUE(options.isChecked(Options::Begrotingstotaal));
    EXPECT_FALSE(options.enabled[Options::Begrotingstotaal]);
    EXPECT_TRUE(options.vatColumnEnabled);
    options.choosePrices(Options::Prices::Inkoop);
    EXPECT_TRUE(options.isChecked(Options::InclusiefOpslagen));
    // Under the invoice, InclusiefOpslagen follows only the price choice and a direct uncheck is
    // ignored. Regeltotalen can still be unchecked.
    options.checkItem(Options::InclusiefOpslagen, false);
    EXPECT_TRUE(options.isChecked(Options::InclusiefOpslagen));
    options.checkItem(Options::Regeltotalen, false);
    EXPECT_FALSE(options.isChecked(Options::Regeltotalen));

    // The employee report turns off the whole option list and the VAT column.
    EXPECT_FALSE(options.chooseReport(Options::Report::Werknemers));
    EXPECT_FALSE(options.optionsEnabled);
    EXPECT_FALSE(options.vatColumnEnabled);

    QString error;
    // Names are comma-separated and matched regardless of case, inner spaces included.
    // Groeptotalen, which is not named, ends unchecked.
    EXPECT_TRUE(options.setCheckedItems(QStringLiteral("aantallen,Inclusief opslagen"), &error));
    EXPECT_TRUE(options.isChecked(Options::Aantallen));
    EXPECT_FALSE(options.isChecked(Options::Groeptotalen));
    // An unknown name makes the call fail, and the error names it.
    EXPECT_FALSE(options.setCheckedItems(QStringLiteral("Aantallen,Kleur"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Kleur")));
}

TEST(PostcalcReportCalculationTest, unitPriceAmountAndBreakdownPerOption)
{
    // 8 hours at cost 35 (sales 45), labour surcharge 10 %, VAT 21 %.
    const struct {
        Options::Prices prices;
        bool withSurcharges;
        Options::Vat vat;
        double unitPrice, amount, net;
    } cases[] = {
        {Options::Prices::Inkoop, false, Options::Vat::Exclusief, 35.0, 280.0, 308.0},
        {Options::Prices::Inkoop, true, Options::Vat::Exclusief, 38.5, 308.0, 308.0},
        {Options::Prices::Inkoop, true, Options::Vat::Inclusief, 46.585, 372.68, 308.0},
        {Options::Prices::Inkoop, false, Options::Vat::Verlegd, 35.0, 280.0, 308.0},
        {Options::Prices::Verkoop, false, Options::Vat::Exclusief, 45.0, 360.0, 360.0},
        {Options::Prices::Verkoop, true, Options::Vat::Geen, 45.0, 360.0, 360.0},
    };
    // Cost 35 plus 10 % is a unit price of 38,5; with VAT inclusive, 38,5 × 1,21 = 46,585 and × 8
    // = 372,68. Without surcharges the unit price stays 35 and the amount 280, but net still holds
    // the surcharge: 280 × 1,1 = 308. Sales prices get no surcharge even when it is checked, so
    // net equals the amount, 360. Verlegd and Geen change neither the price nor net.
    for (const auto &c : cases) {
        Options options;
        options.prices = c.prices;
        options.vat = c.vat;
        // Sets the flag directly, bypassing checkItem's rules, so every combination can be tried.
        options.checked[Options::InclusiefOpslagen] = c.withSurcharges;
        const double price = c.prices == Options::Prices::Inkoop ? 35 : 45;
        // After the options come quantity 8, the unit price, surcharge 10 and VAT 21, both as
        // percentages.
        const PostcalcReport::LineAmounts amounts = PostcalcReport::calculate(options, 8, price, 10, 21);
        EXPECT_NEAR(amounts.unitPrice, c.unitPrice, 1e-9);
        EXPECT_NEAR(amounts.amount, c.amount, 1e-9);
        EXPECT_NEAR(amounts.net, c.net, 1e-9);
        // VAT is 21 % of net in every case, Verlegd and Geen included.
        EXPECT_NEAR(amounts.vat, c.net * 0.21, 1e-9);
    }
}

// Every report test starts from one labour row "Spitten", 8 hours at cost 35, on a project with a
// 10 % labour surcharge.
class PostcalcReportTest : public PostcalcFixture {
protected:
    void SetUp() override
    {
        PostcalcFixture::SetUp();
        if (HasFatalFailure())
            return;
        EntryRow labour = row(1, PostcalcKind::Arbeid, data.jan, 8, 35);
        labour.Omschrijving = QStringLiteral("Spitten");
        ASSERT_TRUE(module->bookBatch({labour}).ok());
        setProject({{"NacOpslagLonen", 10.0}});
        // setSettings edits this record, so it must exist.
        ASSERT_TRUE(module->system().hasSettingsRecord());
    }

    // Writes the fields straight to the project table. It then refreshes the module's two project
    // tables and shows the project again so that later builds read the new values.
    void setProject(const Fields &fields)
    {
        Table projects;
        dbf->OpenTable(projects, TableId::Projects);
        ASSERT_TRUE(projects.locate(QStringLiteral("ProjectId"), {data.open}));
        projects.edit();
        for (const auto &[name, value] : fields)
            projects.setValue(QLatin1String(name), value);
        projects.post();
        module->wwTable_Project.refresh();
        module->TbProjHlp.refresh();
        showProject(data.open);
    }

    // Edits the module's own settings record. Both the report and InvoiceBooking get their
    // settings through module->system().
    void setSettings(const Fields &fields)
    {
        Table &settings = module->system().wwTable_System;
        settings.edit();
        for (const auto &[name, value] : fields)
            settings.setValue(QLatin1String(name), value);
        settings.post();
    }

    // An invoice layout "factuur.rtf" in the data folder, set as FactuurLayout.
    void writeInvoiceLayout(const QStringList &lines)
    {
        QFile file(QDir(m_data.path()).filePath(QStringLiteral("factuur.rtf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf(lines));
        file.close();
        // DataPath points at the temporary folder so the bare file name resolves there.
        setSettings({{"DataPath", m_data.path()}, {"FactuurLayout", "factuur.rtf"}});
    }

    int overviewRows() const { return count(TableId::InvoiceOverview); }

    // Passed to every buildInvoice call; its two retry timings are 1 and 5 milliseconds.
    layout::LayoutFileReader reader{layout::LayoutFileReader::Retry{std::chrono::milliseconds(1), std::chrono::milliseconds(5)}};
    ScriptedPresenter messages;
};

TEST_F(PostcalcReportTest, costWithoutSurchargesShowsThemInTheSummary)
{
    PostcalcReport report(*module, reportOptions(Options::Vat::Exclusief, Options::Prices::Inkoop, false));
    const report::PageModel model = report.build();
    const QStringList printed = texts(model);
    // Without surcharges the line shows the bare cost: 35,00 per hour and 8 × 35 = 280,00.
    EXPECT_TRUE(printed.contains(QStringLiteral("35,00")));
    EXPECT_TRUE(printed.contains(QStringLiteral("280,00")));
    // The surcharge gets its own summary line: 10 % of 280,00 = 28,00.
    EXPECT_EQ(lineOf(model, QStringLiteral("Verlet & Reiskost")),
              (QStringList{QStringLiteral("Verlet & Reiskost"), QStringLiteral("10,00"), QStringLiteral(" %"), QStringLiteral("28,00")}));
    ASSERT_EQ(report.vatBreakdown().size(), 1);
    // The breakdown's net amount includes the surcharge: 280 + 28 = 308.
    EXPECT_NEAR(report.vatBreakdown()[0].amount, 308.0, 1e-9);
    EXPECT_EQ(lineOf(model, QStringLiteral("Subtotaal")).last(), QStringLiteral("308,00"));
    // 308,00 × 21 % = 64,68, and 308,00 + 64,68 = 372,68.
    EXPECT_EQ(lineOf(model, QStringLiteral("BTW 21,0 %")).last(), QStringLiteral("64,68"));
    EXPECT_EQ(lineOf(model, QStringLiteral("Totaal incl. BTW")).last(), QStringLiteral("372,68"));
    // The per-kind totals and the hours leave the surcharge out.
    EXPECT_NEAR(report.totals().perKind[PostcalcKind::Arbeid], 280.0, 1e-9);
    EXPECT_DOUBLE_EQ(report.totals().hours, 8.0);
}

TEST_F(PostcalcReportTest, everyVatTreatmentAndPriceKindEndsWithItsOwnTotal)
{
    const struct {
        Options::Vat vat;
        Options::Prices prices;
        bool withSurcharges;
        const char *label;
        const char *total;
        bool summary;
    } cases[] = {
        {Options::Vat::Exclusief, Options::Prices::Inkoop, true, "Totaal incl. BTW", "372,68", false},
        {Options::Vat::Inclusief, Options::Prices::Inkoop, true, "Totaal incl. BTW", "372,68", false},
        {Options::Vat::Verlegd, Options::Prices::Inkoop, true, "Totaal (BTW verlegd)", "308,00", false},
        {Options::Vat::Geen, Options::Prices::Inkoop, true, "Totaal excl. BTW", "308,00", false},
        {Options::Vat::Inclusief, Options::Prices::Inkoop, false, "Totaal incl. BTW", "372,68", true},  // 8 × 42,35 + 10 %
        {Options::Vat::Verlegd, Options::Prices::Inkoop, false, "Totaal (BTW verlegd)", "308,00", true},
        {Options::Vat::Geen, Options::Prices::Inkoop, false, "Totaal excl. BTW", "308,00", true},
        // Sales 43,75 an hour, no surcharge.
        {Options::Vat::Exclusief, Options::Prices::Verkoop, false, "Totaal incl. BTW", "423,50", false},
        {Options::Vat::Verlegd, Options::Prices::Verkoop, false, "Totaal (BTW verlegd)", "350,00", false},
    };
    // "Verlet & Reiskost" is printed only when the surcharge is not already in the unit price.
    // Inclusive and exclusive VAT both end at 308,00 × 1,21 = 372,68, while Verlegd and Geen end
    // at the net 308,00. Sales: 8 × 43,75 = 350,00, or 423,50 with VAT.
    for (const auto &c : cases) {
        // Names the case in any failure message.
        SCOPED_TRACE(std::string(c.label) + " " + c.total);
        PostcalcReport report(*module, reportOptions(c.vat, c.prices, c.withSurcharges));
        const report::PageModel model = report.build();
        const QStringList line = lineOf(model, QLatin1String(c.label));
        // Guards last() when the label is missing and the line is empty.
        ASSERT_FALSE(line.isEmpty());
        EXPECT_EQ(line.last(), QLatin1String(c.total));
        EXPECT_EQ(texts(model).contains(QStringLiteral("Verlet & Reiskost")), c.summary);
        // The breakdown never holds VAT in its net amounts.
        EXPECT_NEAR(report.vatBreakdown()[0].amount, c.prices == Options::Prices::Inkoop ? 308.0 : 350.0, 1e-9);
    }
}

TEST_F(PostcalcReportTest, saldoComparesTheEstimateWithCostWithoutVat)
{
    // 92 hours worked against 100 estimated; the estimate holds cost without surcharges.
    EntryRow more = row(2, PostcalcKind::Arbeid, data.jan, 84, 35);
    // 84 more hours make 92 worked.
    ASSERT_TRUE(module->bookBatch({more}).ok());
    setProject({{"VcUren", 100.0}, {"VcLoon", 3500.0}});
    // Both VAT treatments must print the same saldo and estimate, because the estimate is compared
    // with cost before VAT.
    for (const Options::Vat vat : {Options::Vat::Exclusief, Options::Vat::Inclusief}) {
        PostcalcReport report(*module, reportOptions(vat, Options::Prices::Inkoop, false));
        const report::PageModel model = report.build();
        const QStringList saldo = lineOf(model, QStringLiteral("Saldo"));
        // Hours 8,00; labour 3500 − 92 × 35 = 280,00 whatever the VAT treatment.
        ASSERT_GE(saldo.size(), 4);
        EXPECT_EQ(saldo[1], QStringLiteral("8,00"));
        EXPECT_EQ(saldo[2], QStringLiteral("280,00"));
        EXPECT_EQ(saldo.last(), QStringLiteral("280,00"));
        // The estimate is printed with a dot as the thousands separator.
        EXPECT_EQ(lineOf(model, QStringLiteral("Begroot (excl. opslagen)")).last(), QStringLiteral("3.500,00"));
    }
}

TEST_F(PostcalcReportTest, aSecondBuildPrintsTheSameAsTheFirst)
{
    // Adds 3 material units at 20 = 60, so total() is 280 + 60 = 340, which leaves out the labour
    // surcharge.
    ASSERT_TRUE(module->bookBatch({row(2, PostcalcKind::Materiaal, data.groenhandel, 3, 20)}).ok());
    PostcalcReport report(*module, reportOptions(Options::Vat::Exclusief, Options::Prices::Inkoop, false));
    const QStringList preview = texts(report.build());
    const PostcalcReport::Figures first = report.totals();
    const QList<InvoiceRules::VatRow> firstBreakdown = report.vatBreakdown();
    // A second build, as when a preview is followed by a print, must not add to the first build's
    // totals or breakdown.
    const QStringList printed = texts(report.build());
    EXPECT_EQ(printed, preview);
    EXPECT_EQ(report.totals().perKind, first.perKind);
    EXPECT_EQ(report.vatBreakdown(), firstBreakdown);
    EXPECT_NEAR(report.totals().total(), 340.0, 1e-9);
}

TEST_F(PostcalcReportTest, missingInvoiceLayoutStopsTheInvoice)
{
    Options options;
    // No layout file is written and FactuurLayout is not set, so buildInvoice returns nothing and
    // reports the problem through the presenter.
    options.chooseReport(Options::Report::Factuur);
    PostcalcReport report(*module, options);
    EXPECT_FALSE(report.buildInvoice(&reader).has_value());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Lay-outbestand niet aanwezig!"));
}

TEST_F(PostcalcReportTest, invoiceUsesThePostcalcLayoutFirstAndPrintsClosingTextOnlyWithSlot)
{
    writeInvoiceLayout({"Algemene factuur [FACTUURNR]", "[REGEL]"});
    {
        // In its own block, so the QFile closes and flushes before any build reads the file.
        QFile own(QDir(m_data.path()).filePath(QStringLiteral("nacalcfact.rtf")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write(rtf({"Nacalculatiefactuur [FACTUURNR] [OMSCHRIJVING]", "[REGEL]", "", "[SLOT]"}));
    }
    // Closing text that is printed only where a layout has a [SLOT] placeholder.
    setProject({{"NacSlotTekst", "Met vriendelijke groet"}});
    Options options;
    options.chooseReport(Options::Report::Factuur);
    options.choosePrices(Options::Prices::Inkoop);
    PostcalcReport withProject(*module, options);
    // Invoice number 77 and its date; all three flags are false.
    withProject.setInvoice({QStringLiteral("77"), QDate(2026, 3, 10), false, false, false});

    // NacalcLayout is not yet set, so the general layout is used; it has no [SLOT], so no closing
    // text is printed.
    std::optional<report::PageModel> model = withProject.buildInvoice(&reader);
    ASSERT_TRUE(model);
    QString all = texts(*model).join(QLatin1Char('|'));
    EXPECT_FALSE(all.contains(QStringLiteral("Nacalculatiefactuur")));  // NacalcLayout not set
    EXPECT_TRUE(all.contains(QStringLiteral("Algemene factuur 77")));
    EXPECT_FALSE(all.contains(QStringLiteral("Met vriendelijke groet")));  // no "[SLOT]"

    // Once NacalcLayout is set, the postcalc layout is used and fills [OMSCHRIJVING] and [SLOT].
    // The same report object is built again with the new setting.
    setSettings({{"NacalcLayout", "nacalc.rtf"}});
    model = withProject.buildInvoice(&reader);
    ASSERT_TRUE(model);
    all = texts(*model).join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("Nacalculatiefactuur 77 Tuin")));
    EXPECT_TRUE(all.contains(QStringLiteral("Met vriendelijke groet")));
    EXPECT_TRUE(all.contains(QStringLiteral("308,00")));  // 8 × 38,50
}

TEST_F(PostcalcReportTest, bookedInvoiceWritesOneOverviewRowAndAdvancesTheCounter)
{
    writeInvoiceLayout({"Factuur [FACTUURNR]", "[REGEL]"});
    // The counter stands at 41, so the proposed invoice number is 42.
    setSettings({{"FactuurNr", 41}});
    Options options;
    options.chooseReport(Options::Report::Factuur);
    options.choosePrices(Options::Prices::Inkoop);
    PostcalcReport report(*module, options);
    InvoiceBooking booking(*dbf, module->system());
    report.setInvoice({booking.proposedNumber(InvoiceBooking::Kind::Invoice), QDate(2026, 3, 10)});
    EXPECT_EQ(report.invoice().number, QStringLiteral("42"));
    const std::optional<report::PageModel> model = report.buildInvoice(&reader);
    ASSERT_TRUE(model);
    const QString all = texts(*model).join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("21,0 % BTW over 308,00")));
    EXPECT_TRUE(all.contains(QStringLiteral("372,68")));

    const int before = overviewRows();
    // Booking adds one overview row with the amounts, the customer and the Export flag, and sets
    // the counter to the booked 42.
    booking.book(report.booking());
    EXPECT_EQ(overviewRows(), before + 1);
    EXPECT_EQ(module->system().setting(QStringLiteral("FactuurNr")).toString(), QStringLiteral("42"));
    Table overview;
    dbf->OpenTable(overview, TableId::InvoiceOverview);
    ASSERT_TRUE(overview.locate(QStringLiteral("FactNr"), {QStringLiteral("42")}));
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("BedrExcl")).toDouble(), 308.0);
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("BtwBedrag")).toDouble(), 64.68);
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("Totaal")).toDouble(), 372.68);
    EXPECT_EQ(overview.value(QStringLiteral("KlantId")).toLongLong(), data.bakker);
    EXPECT_TRUE(overview.value(QStringLiteral("Export")).toBool());
    // The number is now taken.
    EXPECT_EQ(booking.check(report.booking()), QStringLiteral("Dit nummer bestaat al!"));
}

TEST_F(PostcalcReportTest, shiftedVatBooksNoSpecificationAndAFaultWritesNothing)
{
    writeInvoiceLayout({"Factuur [FACTUURNR]", "[REGEL]"});
    // Counter 7, so invoice number 8.
    setSettings({{"FactuurNr", 7}});
    Options options;
    options.chooseReport(Options::Report::Factuur);
    options.choosePrices(Options::Prices::Inkoop);
    options.vat = Options::Vat::Verlegd;
    PostcalcReport report(*module, options);
    report.setInvoice({QStringLiteral("8"), QDate(2026, 3, 10)});
    ASSERT_TRUE(report.buildInvoice(&reader));
    InvoiceBooking booking(*dbf, module->system());

    // The settings record fails to post midway: neither the overview row nor the counter.
    const int before = overviewRows();
    // The hook throws when the settings record is posted. Booking must pass the EngineError on and
    // leave neither an overview row nor a counter change.
    module->system().wwTable_System.events.beforePost = [](Table &) {
        throw EngineError(EngineError::General, QStringLiteral("Schijf vol"));
    };
    EXPECT_THROW(booking.book(report.booking()), EngineError);
    // Cleared before the second booking, which would otherwise throw again.
    module->system().wwTable_System.events.beforePost = nullptr;
    EXPECT_EQ(overviewRows(), before);
    EXPECT_EQ(module->system().setting(QStringLiteral("FactuurNr")).toInt(), 7);

    booking.book(report.booking());
    Table overview;
    dbf->OpenTable(overview, TableId::InvoiceOverview);
    ASSERT_TRUE(overview.locate(QStringLiteral("FactNr"), {QStringLiteral("8")}));
    // Shifted VAT books no VAT specification and zero VAT, with a total equal to the net 308.
    EXPECT_TRUE(overview.value(QStringLiteral("BtwSpec")).toString().isEmpty());
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("BedrExcl")).toDouble(), 308.0);
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("Totaal")).toDouble(), 308.0);
    EXPECT_DOUBLE_EQ(overview.value(QStringLiteral("BtwBedrag")).toDouble(), 0.0);
}

TEST_F(PostcalcReportTest, creditRestrictionAndGAccountAddUpToTheAmountToPay)
{
    writeInvoiceLayout({"Factuur [FACTUURNR]", "[REGEL]"});
    setSettings({{"Kredietbep", true}, {"CredBeperking", 2.0}, {"GPercentage", 35.0}, {"GRek", "NL00GREK"},
                 {"BankRek", "NL00BANK"}});
    Table lines;
    dbf->OpenTable(lines, TableId::PostCalcLines);
    // Flags the first postcalc line, the fixture's labour row, as GLoon; the eof check guards
    // against an empty table.
    lines.first();
    ASSERT_FALSE(lines.eof());
    lines.edit();
    lines.setValue(QStringLiteral("GLoon"), true);
    lines.post();
    Options options;
    options.chooseReport(Options::Report::Factuur);
    options.choosePrices(Options::Prices::Inkoop);
    options.vat = Options::Vat::Verlegd;
    PostcalcReport report(*module, options);
    report.setInvoice({QStringLiteral("9"), QDate(2026, 3, 10)});
    const std::optional<report::PageModel> model = report.buildInvoice(&reader);
    ASSERT_TRUE(model);
    const QString all = texts(*model).join(QLatin1Char('|'));
    // 308,00 × 1,02 = 314,16 to pay; G share 35 % of 308,00 = 107,80; the rest 206,36.
    EXPECT_TRUE(all.contains(QStringLiteral("314,16")));
    // The G share comes from the wage component 308,00, not from the raised 314,16, and the bank
    // transfer gets what is left.
    EXPECT_TRUE(all.contains(QStringLiteral("Overmaken op G-Rekeningnummer NL00GREK € 107,80")));
    EXPECT_TRUE(all.contains(QStringLiteral("Overmaken op IBAN nummer NL00BANK € 206,36")));
    // The wage component is the flagged labour line with its surcharge.
    EXPECT_DOUBLE_EQ(report.wageComponent(), 308.0);
}

TEST_F(PostcalcReportTest, longInvoiceCarriesItsTransportOntoTheFollowingPages)
{
    // The main layout carries a page number. factuurvolg.rtf below is the layout for the following
    // pages and holds a [TRANSPORT] placeholder.
    writeInvoiceLayout({"Factuur [FACTUURNR] blad [PAGINA]", "[REGEL]"});
    {
        QFile following(QDir(m_data.path()).filePath(QStringLiteral("factuurvolg.rtf")));
        ASSERT_TRUE(following.open(QIODevice::WriteOnly));
        following.write(rtf({"Vervolg [FACTUURNR] blad [PAGINA]", "[TRANSPORT]", "[REGEL]"}));
    }
    QList<EntryRow> rows;
    // Eighty one-unit material rows push the invoice past one page.
    for (int i = 0; i < 80; ++i)
        rows << row(i + 1, PostcalcKind::Materiaal, data.groenhandel, 1, 10);
    ASSERT_TRUE(module->bookBatch(rows).ok());
    Options options;
    options.chooseReport(Options::Report::Factuur);
    options.choosePrices(Options::Prices::Verkoop);
    PostcalcReport report(*module, options);
    report.setInvoice({QStringLiteral("5"), QDate(2026, 3, 10)});
    const std::optional<report::PageModel> model = report.buildInvoice(&reader);
    ASSERT_TRUE(model);
    ASSERT_GE(model->pageCount(), 2);
    const QString all = texts(*model).join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("Vervolg 5 blad 2")));
    EXPECT_TRUE(all.contains(QStringLiteral("Transport ")));
    // 8 × 43,75 + 80 × 12,50 = 1.350,00 net, 283,50 VAT.
    const InvoiceBooking::Booking booked = report.booking();
    EXPECT_DOUBLE_EQ(booked.bedrExcl(), 1350.0);
    EXPECT_DOUBLE_EQ(booked.btwBedrag(), 283.5);
    // 1.350,00 + 283,50 = 1.633,50 to pay, printed with a dot as the thousands separator.
    EXPECT_TRUE(all.contains(QStringLiteral("1.633,50")));
}

TEST_F(PostcalcReportTest, aGroupGoingOnOnANewPageRepeatsItsHeaderAndTheColumnHeading)
{
    QList<EntryRow> rows;
    // Sixty one-hour labour rows plus the fixture's 8 hours make 68 hours, enough for a second
    // page.
    for (int i = 0; i < 60; ++i)
        rows << row(i + 1, PostcalcKind::Arbeid, data.jan, 1, 35);
    ASSERT_TRUE(module->bookBatch(rows).ok());
    PostcalcReport report(*module, reportOptions(Options::Vat::Exclusief, Options::Prices::Inkoop, true));
    const report::PageModel model = report.build();
    ASSERT_GE(model.pageCount(), 2);
    // Reads only the TextItems of one page.
    const auto pageTexts = [&](int page) {
        QStringList result;
        for (const report::TextItem *item : model.pages()[std::size_t(page)].itemsOf<report::TextItem>())
            result << item->text;
        return result;
    };
    EXPECT_TRUE(pageTexts(0).contains(QStringLiteral("Grondwerk")));
    // The group carried onto page 2 repeats its header with "(vervolg)", and the column heading
    // appears there exactly once.
    EXPECT_TRUE(pageTexts(1).contains(QStringLiteral("Grondwerk (vervolg)")));
    EXPECT_EQ(pageTexts(1).count(QStringLiteral("Omschrijving")), 1);
    EXPECT_DOUBLE_EQ(report.totals().hours, 68.0);
}
