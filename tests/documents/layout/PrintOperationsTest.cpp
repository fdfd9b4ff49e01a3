// The operations every printed document shares.
#include "LayoutTestSupport.h"

#include "documents/layout/PrintOperations.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace layout;
using namespace report;

namespace {

// Positions are compared in the same units as the margins, with room only for rounding.
constexpr double tolerance = 1e-6;

// A4, margins 20 left, 10 top, 10 right, 15 bottom: W = 180 portrait, 267 landscape.
PageSetup setupOf(QPageLayout::Orientation orientation)
{
    PageSetup setup;
    setup.orientation = orientation;
    setup.margins = QMarginsF(20, 10, 10, 15);
    // The four unprintable widths differ, so each one can be checked on its own in the page info.
    setup.unprintable = QMarginsF(4.2, 4.3, 4.4, 4.5);
    return setup;
}

// Returns the first text item on the page whose text matches exactly, or nullptr; the callers
// check for nullptr before using the result.
const TextItem *textOn(const Page &page, const QString &text)
{
    for (const TextItem *item : page.itemsOf<TextItem>()) {
        if (item->text == text)
            return item;
    }
    return nullptr;
}

} // namespace

// For A4 in landscape, GetPageInfo gives a page 297 wide and 210 high and passes the unprintable
// margins through as set.
TEST(PrintOperationsTest, PageInfoGivesPaperAndBands)
{
    ReportEngine engine(setupOf(QPageLayout::Landscape));
    const PageInfo info = PrintOperations::GetPageInfo(engine);
    EXPECT_NEAR(info.pageWidth, 297, 0.01);
    EXPECT_NEAR(info.pageHeight, 210, 0.01);
    EXPECT_DOUBLE_EQ(info.unprintableLeft, 4.2);
    EXPECT_DOUBLE_EQ(info.unprintableTop, 4.3);
    EXPECT_DOUBLE_EQ(info.unprintableRight, 4.4);
    EXPECT_DOUBLE_EQ(info.unprintableBottom, 4.5);
}

TEST(PrintOperationsTest, TitleIsBoldArialSizedFromTheWidthAndCentred)
{
    const struct {
        QPageLayout::Orientation orientation;
        int points; // trunc(W x 0.07) portrait, trunc(W x 0.055) landscape
        double centre;
    } cases[] = {
        {QPageLayout::Portrait, 12, 20 + 180 / 2.0},
        {QPageLayout::Landscape, 14, 20 + 267 / 2.0},
    };
    for (const auto &c : cases) {
        ReportEngine engine(setupOf(c.orientation));
        double lineAfter = 0;
        // boldAfter starts true, so the check below fails if the body never ran.
        bool boldAfter = true;
        const PageModel model = engine.run([&](ReportEngine &r) {
            // A different font is set first, so an Arial title shows that HeaderTekst chooses its
            // own font.
            r.setFontName(QStringLiteral("Times New Roman"));
            PrintOperations::HeaderTekst(r, QStringLiteral("Overzicht klanten"));
            // The next line starts at the top margin 10 plus one line of the title font, so the
            // title takes exactly one line.
            lineAfter = r.lineTop();
            boldAfter = r.font().bold;
        });
        const TextItem *title = textOn(model.page(0), QStringLiteral("Overzicht klanten"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font.name, QStringLiteral("Arial"));
        EXPECT_EQ(title->font.points, c.points);
        EXPECT_TRUE(title->font.bold);
        EXPECT_NEAR(title->origin.x() + title->width / 2, c.centre, tolerance);
        EXPECT_NEAR(lineAfter, 10 + engine.measurer().lineSpacing(title->font), tolerance);
        EXPECT_FALSE(boldAfter);
    }
}

TEST(PrintOperationsTest, FooterLineOnEveryPageWithDateFirmAndPageCount)
{
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        ReportEngine engine(setupOf(orientation));
        // A fixed print moment makes the footer date predictable; it is printed day/month/year
        // with seconds.
        const PrintOperations operations(QStringLiteral("Hoveniersbedrijf De Linde"),
                                         QDateTime(QDate(2026, 2, 4), QTime(9, 5, 7)));
        ReportFont fontAfterFooter;
        engine.setPageFooter([&](ReportEngine &r) {
            // The band sets bold at 22 points before calling FooterTekst, so the test can see that
            // FooterTekst gives back the font it found.
            r.setBold(true);
            r.setFontSize(22);
            operations.FooterTekst(r);
            fontAfterFooter = r.font();
        }, 6);
        // Three pages, each started with newPage after the first one, each with one line.
        const PageModel model = engine.run([](ReportEngine &r) {
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    r.newPage();
                r.println(QStringLiteral("Inhoud"));
            }
        });
        const double w = orientation == QPageLayout::Portrait ? 180 : 267;
        // Footer size is W × 0.04 in portrait (7.2, truncated to 7) and W × 0.03 in landscape
        // (8.01, truncated to 8).
        const int points = static_cast<int>(w * (orientation == QPageLayout::Portrait ? 0.04 : 0.03));
        ASSERT_EQ(model.pageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            const TextItem *date = textOn(model.page(page), QStringLiteral("Printdatum: 04/02/2026 09:05:07"));
            const TextItem *firm = textOn(model.page(page), QStringLiteral("Hoveniersbedrijf De Linde"));
            // Every page, the first included, shows the total of 3, so the count is known before
            // any footer is printed.
            const TextItem *number = textOn(model.page(page), QStringLiteral("Pagina: %1 van 3").arg(page + 1));
            ASSERT_NE(date, nullptr);
            ASSERT_NE(firm, nullptr);
            ASSERT_NE(number, nullptr);
            // The date starts at the left margin, the firm name is centred on W, and the page
            // number ends at the right margin.
            EXPECT_NEAR(date->origin.x(), 20, tolerance);
            EXPECT_NEAR(firm->origin.x() + firm->width / 2, 20 + w / 2, tolerance);
            EXPECT_NEAR(number->origin.x() + number->width, 20 + w, tolerance);
            EXPECT_EQ(date->font.points, points);
            EXPECT_FALSE(date->font.bold);
        }
        // The font of the band is back after the footer line.
        EXPECT_TRUE(fontAfterFooter.bold);
        EXPECT_EQ(fontAfterFooter.points, 22);
    }
}

TEST(PrintOperationsTest, RulesAreDrawnRightUnderTheAmountTheyClose)
{
    // A subtotal, a single rule, the total, a double rule: the pattern of every totals block.
    ReportEngine engine(setupOf(QPageLayout::Portrait));
    double afterSingle = 0;
    double afterDouble = 0;
    double totalTop = 0;
    const PageModel model = engine.run([&](ReportEngine &r) {
        // The tabs act as column widths from the left margin: the third column ends at 20 + 80 +
        // 40 + 10 = 150, where the euro sign must end.
        r.addTab(80, TextAlign::Left);
        r.addTab(40, TextAlign::Left);
        r.addTab(10, TextAlign::Right);
        r.addTab(30, TextAlign::Right, 5);
        r.println(QStringLiteral("\tSubtotaal\t\t\t1.000,00"));
        // Read after the subtotal, this is the top of the line where the total will be printed.
        totalTop = r.lineTop();
        // The rule gets the same tab prefix as the amount, so it ends where the amount in the last
        // column ends.
        PrintOperations::OnderStreep(r, QStringLiteral("\t\t\t"));
        // The single rule does not advance the line, so afterSingle must equal totalTop.
        afterSingle = r.lineTop();
        r.setBold(true);
        r.println(QStringLiteral("\tTotaal incl. BTW\t\t\t1.210,00"));
        r.setBold(false);
        PrintOperations::DubbelStreep(r, QStringLiteral("\t\t\t"));
        afterDouble = r.lineTop();
        r.println(QStringLiteral("Slot"));
    });
    ASSERT_EQ(model.pageCount(), 1);
    const TextItem *subtotal = textOn(model.page(0), QStringLiteral("1.000,00"));
    const TextItem *total = textOn(model.page(0), QStringLiteral("1.210,00"));
    ASSERT_NE(subtotal, nullptr);
    ASSERT_NE(total, nullptr);
    // One line for the single rule and two for the double rule.
    const auto lines = model.page(0).itemsOf<LineItem>();
    ASSERT_EQ(lines.size(), 3u);

    // Each rule ends where the amount it closes ends and lies between that amount and the
    // next line.
    const auto isUnder = [&](const LineItem *rule, const TextItem *amount) {
        EXPECT_NEAR(rule->to.x(), amount->origin.x() + amount->width, tolerance);
        EXPECT_LT(rule->from.x(), amount->origin.x());
        EXPECT_GT(rule->from.y(), amount->origin.y());
        EXPECT_LT(rule->from.y(), amount->box.bottom() + 1.5);
    };
    isUnder(lines[0], subtotal);
    isUnder(lines[1], total);
    isUnder(lines[2], total);
    // The two lines of the double rule lie 1.0 apart.
    EXPECT_NEAR(lines[2]->from.y() - lines[1]->from.y(), 1.0, tolerance);
    EXPECT_GT(lines[1]->width, lines[0]->width); // bold

    // One currency symbol: before the total that follows the single rule.
    int euros = 0;
    for (const TextItem *item : model.page(0).itemsOf<TextItem>())
        euros += item->text.contains(u'€') ? 1 : 0;
    EXPECT_EQ(euros, 1);
    const TextItem *euro = textOn(model.page(0), QStringLiteral("€"));
    ASSERT_NE(euro, nullptr);
    EXPECT_NEAR(euro->origin.x() + euro->width, 20 + 80 + 40 + 10, tolerance);
    EXPECT_NEAR(euro->box.top(), totalTop, tolerance);
    EXPECT_FALSE(euro->font.underline);
    // The document goes on where it was, in its own font and columns.
    EXPECT_DOUBLE_EQ(afterSingle, totalTop);
    const TextItem *label = textOn(model.page(0), QStringLiteral("Totaal incl. BTW"));
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->origin.x(), 20, tolerance); // its own first column
    EXPECT_FALSE(textOn(model.page(0), QStringLiteral("Slot"))->font.bold);
    EXPECT_FALSE(textOn(model.page(0), QStringLiteral("Slot"))->font.underline);
    // The double rule leaves the line position where the next line is printed.
    EXPECT_NEAR(textOn(model.page(0), QStringLiteral("Slot"))->box.top(), afterDouble, tolerance);
}

TEST(PrintOperationsTest, RuleAtThePageEndStartsNoPageOfItsOwn)
{
    ReportEngine engine(setupOf(QPageLayout::Portrait));
    const PageModel model = engine.run([](ReportEngine &r) {
        r.addTab(150, TextAlign::Left);
        r.addTab(30, TextAlign::Right);
        // This fills the page until one line is left, so "Laatste" takes the last line and the
        // rules come after it.
        while (r.linesLeft() > 1)
            r.println(QStringLiteral("\tRegel\t10,00"));
        r.println(QStringLiteral("\tLaatste\t10,00"));
        PrintOperations::OnderStreep(r, QStringLiteral("\t"));
        PrintOperations::DubbelStreep(r, QStringLiteral("\t"));
    });
    ASSERT_EQ(model.pageCount(), 1);
    // The three rules are drawn on the full page without starting a second one.
    EXPECT_EQ(model.page(0).itemsOf<LineItem>().size(), 3u);
    EXPECT_EQ(textOn(model.page(0), QStringLiteral("€")), nullptr); // no room left for a total
}

TEST(PrintOperationsTest, VatWordFollowsTheCountry)
{
    const struct {
        const char *country;
        const char *text;
    } cases[] = {
        {"B", "Totaal incl. TVA"}, {"BE", "Totaal incl. TVA"}, {"F", "Totaal incl. TVA"},
        {"D", "Totaal incl. MWS"}, {"UK", "Totaal incl. VAT"}, {"NL", "Totaal incl. BTW"},
        {"", "Totaal incl. BTW"},  {"GB", "Totaal incl. BTW"}, {"be", "Totaal incl. TVA"},
    };
    // GetBTWInfo puts the VAT word of the country in place of %s: TVA for B, BE and F, MWS for D,
    // VAT for UK and BTW otherwise, "GB" included; case does not matter.
    for (const auto &c : cases)
        EXPECT_EQ(PrintOperations::GetBTWInfo(QLatin1String(c.country), QStringLiteral("Totaal incl. %s")),
                  QLatin1String(c.text))
            << c.country;
    // %s may stand anywhere in the template.
    EXPECT_EQ(PrintOperations::GetBTWInfo(QStringLiteral("D"), QStringLiteral("Totaal (%s verlegd)")),
              QStringLiteral("Totaal (MWS verlegd)"));
}
