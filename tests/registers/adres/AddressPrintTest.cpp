#include "AdresFixture.h"

#include "support/Administration.h"
#include "support/CliRun.h"
#include "support/PageText.h"
#include "documents/report/ReportEngine.h"
#include "registers/adres/AddressListDocument.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/LabelDocument.h"
#include "registers/adres/LabelSheet.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

using report::TextItem;

// All text items of a model, page by page.
QList<const TextItem *> textItems(const report::PageModel &model)
{
    QList<const TextItem *> items;
    for (const report::Page &page : model.pages()) {
        for (const TextItem *item : page.itemsOf<TextItem>())
            items << item;
    }
    return items;
}

TEST(LabelSheet, LabelHeightFollowsRowsAndMargins)
{
    const struct {
        int rows, margin, height;
    } cases[] = {{6, 0, 187}, {9, 10, 116}, {7, 0, 160}, {9, 44, 87}};
    for (const auto &c : cases) {
        const LabelSheet sheet(c.rows, 1, c.margin, 0);
        EXPECT_EQ(sheet.labelHeight(), c.height) << c.rows << " rows, " << c.margin << " mm";
        EXPECT_TRUE(sheet.problem().isEmpty()) << sheet.problem().toStdString();
    }
}

TEST(LabelSheet, RefusesMarginsThatLeaveNoRoomForTheAddress)
{
    EXPECT_EQ(LabelSheet::maxVerticalMargin(9), 44);
    EXPECT_EQ(LabelSheet::maxVerticalMargin(6), 79);
    EXPECT_EQ(LabelSheet::maxHorizontalMargin(), 104);
    // At the largest margin the name still starts inside the label.
    for (int rows = LabelSheet::minRows; rows <= LabelSheet::maxRows; ++rows) {
        const LabelSheet sheet(rows, 1, LabelSheet::maxVerticalMargin(rows), 0);
        EXPECT_GE(sheet.textBase() + LabelSheet::nameOffset, 0) << rows;
    }

    const struct {
        LabelSheet sheet;
        const char *problem;
    } cases[] = {
        {LabelSheet(9, 1, 45, 0), "Bij 9 rijen mag de marge boven/onder hoogstens 44 mm zijn"},
        {LabelSheet(6, 1, 80, 0), "Bij 6 rijen mag de marge boven/onder hoogstens 79 mm zijn"},
        {LabelSheet(6, 3, 0, 105), "De marge links/rechts laat geen ruimte voor de etiketten; kies hoogstens 104 mm."},
        {LabelSheet(6, 1, -1, 0), "Een marge kan niet negatief zijn."},
        {LabelSheet(10, 1, 0, 0), "Het aantal rijen moet tussen 6 en 9 liggen."},
        {LabelSheet(6, 4, 0, 0), "Het aantal kolommen moet tussen 1 en 3 liggen."},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(c.sheet.problem().startsWith(QLatin1String(c.problem))) << c.sheet.problem().toStdString();
    EXPECT_TRUE(LabelSheet(6, 3, 0, 104).problem().isEmpty());
}

class AddressDocumentTest : public AdresFixture {
protected:
    void addCustomers(int count)
    {
        Table &customers = openModule().wwTable_Klanten;
        for (int i = 1; i <= count; ++i) {
            customers.append();
            customers.setValue(QStringLiteral("Naam"), QStringLiteral("Klant %1").arg(i, 2, 10, QLatin1Char('0')));
            customers.setValue(QStringLiteral("Zoekcode"), QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')));
            customers.setValue(QStringLiteral("Adres"), QStringLiteral("Laan %1").arg(i));
            customers.setValue(QStringLiteral("Postcode"), QStringLiteral("3701 AB"));
            customers.setValue(QStringLiteral("Plaats"), QStringLiteral("Zeist"));
            customers.post();
        }
    }
};

TEST_F(AddressDocumentTest, LabelsLieRowByRowAtTheirPositions)
{
    addCustomers(28);
    const LabelSheet sheet(9, 3, 10, 5);
    const report::PageModel model = LabelDocument(openModule().wwTable_Klanten, sheet).build();
    ASSERT_EQ(model.pageCount(), 2);  // 27 labels a sheet
    EXPECT_EQ(model.pageSizeMm(), QSizeF(210, 297));

    // Label height 116 units: text base 38, so the lines start 9, 33 and 57 units down.
    const double unit = 1 / 3.78;
    const double width = (210 - 10) / 3.0;
    const double height = 116 * unit;
    const auto expectAt = [&](const report::Page &page, const QString &text, double left, double top) {
        const TextItem *item = findText(page, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        EXPECT_NEAR(item->box.left(), left, 1e-6) << text.toStdString();
        EXPECT_NEAR(item->box.top(), top, 1e-6) << text.toStdString();
        EXPECT_EQ(item->font.points, 10);
    };
    const double indent = 19 * unit;
    expectAt(model.page(0), QStringLiteral("Klant 01"), 5 + indent, 10 + 9 * unit);
    expectAt(model.page(0), QStringLiteral("Laan 1"), 5 + indent, 10 + 33 * unit);
    expectAt(model.page(0), QStringLiteral("Klant 02"), 5 + width + indent, 10 + 9 * unit);
    expectAt(model.page(0), QStringLiteral("Klant 04"), 5 + indent, 10 + height + 9 * unit);
    expectAt(model.page(0), QStringLiteral("Klant 27"), 5 + 2 * width + indent, 10 + 8 * height + 9 * unit);
    expectAt(model.page(1), QStringLiteral("Klant 28"), 5 + indent, 10 + 9 * unit);
    // Postcode and place side by side, the place 60 units further right.
    const TextItem *postcode = findText(model.page(1), QStringLiteral("3701 AB"));
    const TextItem *place = findText(model.page(1), QStringLiteral("Zeist"));
    ASSERT_TRUE(postcode && place);
    EXPECT_NEAR(postcode->box.top(), 10 + 57 * unit, 1e-6);
    EXPECT_NEAR(place->box.top(), postcode->box.top(), 1e-6);
    EXPECT_NEAR(place->box.left() - postcode->box.left(), 60 * unit, 1e-6);
}

TEST_F(AddressDocumentTest, TheListHasItsColumnsAndFontsFromThePrintableWidth)
{
    addCustomers(3);
    Table &customers = openModule().wwTable_Klanten;
    customers.first();
    customers.edit();
    customers.setValue(QStringLiteral("Contactpersoon"), QStringLiteral("P. de Graaf"));
    customers.setValue(QStringLiteral("Bgg"), QStringLiteral("030-1234567"));
    customers.post();

    AddressListDocument::Options options;
    options.group = QStringLiteral("Klanten");
    options.firm = QStringLiteral("Groen & Grond");
    options.printed = QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9));
    options.unprintable = QMarginsF(4, 12, 4, 4);
    const report::PageModel model = AddressListDocument(customers, options).build();
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.setup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(model.setup().margins, QMarginsF(10, 12, 10, 15));
    const double w = 297 - 20;

    const report::Page &page = model.page(0);
    const TextItem *title = findText(page, QStringLiteral("Overzicht klanten"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.points, 15);  // trunc(277 x 0.055)
    EXPECT_TRUE(title->font.bold);

    const QStringList headers = {"Nr.", "Naam/contactpersoon", "Adres", "Postc.", "Plaats", "Telefoon/bgg", "Fax/mobiel"};
    const double fractions[] = {0.06, 0.26, 0.17, 0.07, 0.18, 0.12, 0.14};
    double left = 10;
    for (int i = 0; i < headers.size(); ++i) {
        const TextItem *header = findText(page, headers[i]);
        ASSERT_NE(header, nullptr) << headers[i].toStdString();
        EXPECT_EQ(header->font.points, 10);  // trunc(277 x 0.039)
        EXPECT_NEAR(header->box.left(), left, 1e-6) << headers[i].toStdString();
        EXPECT_NEAR(header->box.width(), w * fractions[i], 1e-6) << headers[i].toStdString();
        left += w * fractions[i];
    }
    EXPECT_EQ(findText(page, QStringLiteral("Nr."))->align, report::TextAlign::Right);
    EXPECT_EQ(page.itemsOf<report::RectItem>().size(), headers.size());  // shaded header cells
    EXPECT_EQ(page.itemsOf<report::RectItem>().front()->shade, 10);

    // Two lines per address: contact person and "bgg" under name and telephone.
    const TextItem *name = findText(page, QStringLiteral("Klant 01"));
    const TextItem *contact = findText(page, QStringLiteral("P. de Graaf"));
    const TextItem *bgg = findText(page, QStringLiteral("030-1234567"));
    ASSERT_TRUE(name && contact && bgg);
    EXPECT_EQ(name->font.points, 9);  // trunc(277 x 0.036)
    EXPECT_NEAR(contact->box.left(), name->box.left(), 1e-6);
    EXPECT_GT(contact->box.top(), name->box.top());
    EXPECT_NEAR(bgg->box.top(), contact->box.top(), 1e-6);
    EXPECT_NEAR(findText(page, QStringLiteral("1"))->box.right(), 10 + w * 0.06, 1e-6);  // its number

    const TextItem *footer = findText(page, QStringLiteral("Pagina: 1 van 1"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->font.points, 8);
    EXPECT_LE(footer->box.bottom(), 210 - 15 + 1e-6);
    EXPECT_NE(findText(page, QStringLiteral("Printdatum: 02/03/2026 14:05:09")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("Groen & Grond")), nullptr);
}

class AddressCliTest : public CliDemoTest {
protected:
    void SetUp() override
    {
        CliDemoTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *line : {"Klanten: 40", "Werknemers: 8", "Leveranciersgroepen: 3", "Leveranciers: 10", "Onderaannemers: 5"})
            EXPECT_TRUE(demoRun.out.contains(QLatin1String(line))) << line;
    }
};

TEST_F(AddressCliTest, PrintsTheDemoCustomersInSearchCodeOrder)
{
    const CliRun printed = runCli({"--data", m_dir.path(), "print", "addresses", "--pdf", path("a.pdf")});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    EXPECT_TRUE(isPdf(path("a.pdf")));
    EXPECT_TRUE(printed.out.startsWith(QStringLiteral("Overzicht klanten: 40 adressen"))) << printed.out.toStdString();

    // The same document, laid out again from the same data.
    Administration administration(m_dir.path());
    TDm_DBFuncties &dbf = administration.dbf;
    TDm_System &system = administration.system;
    TDm_Adres adres(dbf, system);
    ASSERT_TRUE(adres.isReady());
    AddressListDocument::Options options;
    options.group = adres.pageGroup(AdresPage::Klanten);
    options.firm = system.setting(QStringLiteral("Bedrijf")).toString();
    const report::PageModel model = AddressListDocument(adres.wwTable_Klanten, options).build();

    ASSERT_GE(model.pageCount(), 2);
    const int pages = model.pageCount();
    for (int i = 0; i < pages; ++i) {
        const report::Page &page = model.page(i);
        EXPECT_NE(findText(page, QStringLiteral("Overzicht klanten")), nullptr) << i;
        EXPECT_NE(findText(page, QStringLiteral("Naam/contactpersoon")), nullptr) << i;
        EXPECT_NE(findText(page, QStringLiteral("Pagina: %1 van %2").arg(i + 1).arg(pages)), nullptr) << i;
        EXPECT_NE(findText(page, QStringLiteral("Groen & Grond Hoveniers B.V.")), nullptr) << i;
    }

    // Every customer once, in the order of the search codes.
    Table customers;
    ASSERT_TRUE(dbf.OpenTable(customers, 14));
    ASSERT_EQ(customers.recordCount(), 40);
    QList<QPair<QString, QString>> byCode;
    for (int row = 0; row < customers.recordCount(); ++row)
        byCode << qMakePair(customers.valueAt(row, customers.fieldIndex(QStringLiteral("Zoekcode"))).toString().toUpper(),
                            customers.valueAt(row, customers.fieldIndex(QStringLiteral("Naam"))).toString());
    std::sort(byCode.begin(), byCode.end());
    QStringList expected;
    for (const auto &[code, name] : byCode)
        expected << name;
    QStringList printedNames;
    for (const TextItem *item : textItems(model)) {
        if (expected.contains(item->text))
            printedNames << item->text;
    }
    EXPECT_EQ(printedNames, expected);
}

TEST_F(AddressCliTest, PrintsEveryPageAndLabels)
{
    const struct {
        const char *page;
        const char *result;
    } lists[] = {
        {"1", "Overzicht werknemers: 8 adressen"},
        {"2", "Overzicht leveranciers: 10 adressen"},
        {"3", "Overzicht derden: 5 adressen"},
    };
    for (const auto &list : lists) {
        const CliRun printed = runCli({"--data", m_dir.path(), "print", "addresses", "--page", list.page, "--pdf", path("p.pdf")});
        EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
        EXPECT_TRUE(printed.out.startsWith(QLatin1String(list.result))) << printed.out.toStdString();
    }
    const CliRun labels = runCli({"--data", m_dir.path(), "print", "labels", "--rows", "9", "--cols", "3", "--margin-v",
                                  "10", "--margin-h", "5", "--pdf", path("l.pdf")});
    EXPECT_EQ(labels.code, 0) << labels.err.toStdString();
    EXPECT_TRUE(labels.out.startsWith(QStringLiteral("Etiketten klanten: 40 adressen, 2 pagina's"))) << labels.out.toStdString();
    EXPECT_TRUE(isPdf(path("l.pdf")));
}

TEST_F(AddressCliTest, RefusesBadOptionsWithAMessage)
{
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"print"}, "Geef op wat er afgedrukt moet worden"},
        {{"print", "invoices", "--pdf", "x.pdf"}, "Onbekend document invoices"},
        {{"print", "addresses"}, "Geef met --pdf UIT op"},
        {{"print", "addresses", "--page", "4", "--pdf", "x.pdf"}, "--page verwacht een geheel getal van 0 tot en met 3"},
        {{"print", "addresses", "--rows", "6", "--pdf", "x.pdf"}, "Onbekende optie --rows"},
        {{"print", "addresses", "--pdf"}, "--pdf verwacht een waarde"},
        {{"print", "labels", "--rows", "9", "--margin-v", "45", "--pdf", "x.pdf"},
         "Bij 9 rijen mag de marge boven/onder hoogstens 44 mm zijn"},
        {{"print", "labels", "--margin-h", "105", "--pdf", "x.pdf"}, "De marge links/rechts laat geen ruimte"},
        {{"print", "labels", "--cols", "drie", "--pdf", "x.pdf"}, "--cols verwacht een geheel getal van 1 tot en met 3"},
    };
    for (const auto &c : cases) {
        const CliRun run = runCli(QStringList{"--data", m_dir.path()} + c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.pdf")));
}

} // namespace
