#include "ReportTestSupport.h"

#include "documents/report/FontMeasurer.h"
#include "documents/report/LayoutDevice.h"
#include "documents/report/ReportEngine.h"

#include <gtest/gtest.h>

#include <QFontInfo>

using namespace report;

TEST(ReportFont, SizesAreTruncatedToWholePoints)
{
    const std::vector<std::pair<double, int>> cases = {
        {10.0, 10}, {10.99, 10}, {7.4, 7}, {11.55, 11}, {0.4, 1}, {-3, 1}};
    for (const auto &[size, points] : cases) {
        ReportFont font;
        font.setSize(size);
        EXPECT_EQ(font.points, points) << size;
    }
}

TEST(FontMeasurer, WindowsFontNamesUseTheMetricCompatibleLiberationFonts)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}};
    for (const auto &[name, family] : cases) {
        ReportFont font;
        font.name = name;
        EXPECT_EQ(QFontInfo(FontMeasurer::toQFont(font)).family(), family) << name.toStdString();
    }
}

TEST(FontMeasurer, MeasuresWithArialMetricsWhateverTheScreen)
{
    // Arial advance widths in font units of 2048 per em: "Hello World" = 10584.
    FontMeasurer measurer;
    ReportFont font;
    const double em = 10 * 25.4 / 72;
    EXPECT_NEAR(measurer.width(font, QStringLiteral("Hello World")), 10584.0 / 2048 * em, 0.01);
    // Blanks count, so runs of blanks can carry an underline.
    EXPECT_NEAR(measurer.width(font, QStringLiteral("    ")), 4 * 569.0 / 2048 * em, 0.01);
    font.points = 20;
    EXPECT_NEAR(measurer.width(font, QStringLiteral("Hello World")), 2 * 10584.0 / 2048 * em, 0.02);
}

TEST(FontMeasurer, WidthsAgreeWithShapedTextInEveryFont)
{
    // Widths come from cached character advances where a font allows it; they must match the
    // width of the shaped text, also for fonts with ligatures and for combining characters.
    FontMeasurer measurer;
    const QStringList texts = {"office ffi fl", "Tuinaanleg B.V. \u20ac 1.234,56", "cafe\u0301 ë",
                               "AVAWATo", "\U0001F33B zonnebloem"};
    for (const char *name : {"Arial", "Times New Roman", "Courier New", "DejaVu Sans"}) {
        for (bool bold : {false, true}) {
            ReportFont font;
            font.name = QString::fromLatin1(name);
            font.bold = bold;
            const QFontMetricsF shaped(FontMeasurer::toQFont(font), LayoutDevice::device());
            for (const QString &text : texts) {
                EXPECT_NEAR(measurer.width(font, text),
                            LayoutDevice::toMm(shaped.horizontalAdvance(text)), 1e-6)
                    << name << " " << text.toStdString();
            }
        }
    }
}

TEST(FontMeasurer, FitKeepsTheLongestPrefixThatFits)
{
    FontMeasurer measurer;
    const ReportFont font;
    const QString text = QStringLiteral("Bestratingswerkzaamheden");
    for (double limit : {0.0, 1.0, 10.0, 25.0, 100.0}) {
        const QString fitted = measurer.fit(font, text, limit);
        EXPECT_TRUE(text.startsWith(fitted));
        EXPECT_LE(measurer.width(font, fitted), limit);
        if (fitted != text) {
            EXPECT_GT(measurer.width(font, text.left(fitted.size() + 1)), limit);
        }
    }
}

TEST(ReportEngineFonts, PushAndPopRestoreTheCurrentFont)
{
    ReportEngine engine(testSetup());
    ReportFont outer;
    ReportFont inner;
    ReportFont afterPop;
    bool popOnEmptyKeptFont = false;
    const PageModel model = engine.run([&](ReportEngine &r) {
        r.setFontName(QStringLiteral("Times New Roman"));
        r.setFontSize(12.7);
        r.setItalic(true);
        r.setFontColour(QColor(0, 0, 255));
        outer = r.font();
        r.pushFont();
        r.setFontName(QStringLiteral("Arial"));
        r.setFontSize(8);
        r.setBold(true);
        r.setItalic(false);
        r.setUnderline(true);
        r.setStrikeOut(true);
        r.setFontColour(Qt::red);
        inner = r.font();
        r.println(QStringLiteral("Binnen"));
        r.popFont();
        afterPop = r.font();
        r.println(QStringLiteral("Buiten"));
        r.popFont(); // nothing pushed any more
        popOnEmptyKeptFont = r.font() == outer;
    });
    EXPECT_EQ(outer.points, 12);
    EXPECT_EQ(afterPop, outer);
    EXPECT_TRUE(popOnEmptyKeptFont);

    const Page &page = model.page(0);
    ASSERT_TRUE(findText(page, "Binnen") && findText(page, "Buiten"));
    EXPECT_EQ(findText(page, "Binnen")->font, inner);
    EXPECT_EQ(findText(page, "Buiten")->font, outer);
}

TEST(ReportEngineFonts, LineHeightFollowsTheCurrentFont)
{
    ReportEngine engine(testSetup());
    std::vector<double> tops;
    engine.run([&](ReportEngine &r) {
        r.setFontSize(10);
        tops.push_back(r.lineTop());
        r.newLine();
        tops.push_back(r.lineTop());
        r.setFontSize(20);
        r.newLine();
        tops.push_back(r.lineTop());
    });
    ReportFont ten;
    ReportFont twenty;
    twenty.points = 20;
    const FontMeasurer &m = engine.measurer();
    EXPECT_NEAR(tops[1] - tops[0], m.lineSpacing(ten), mmTolerance);
    EXPECT_NEAR(tops[2] - tops[1], m.lineSpacing(twenty), mmTolerance);
    EXPECT_NEAR(m.lineSpacing(twenty), 2 * m.lineSpacing(ten), 0.01);
}

TEST(ReportEngineFonts, UnderlineAndStrikeOutAreDrawnAcrossTheWholeRunBlanksIncluded)
{
    ReportEngine engine(testSetup());
    const QString blanks(20, u' ');
    const PageModel model = engine.run([&](ReportEngine &r) {
        r.addTab(100, TextAlign::Right);
        r.setUnderline(true);
        r.print(u'\t' + blanks);
        r.setUnderline(false);
        r.setStrikeOut(true);
        r.printAt(150, QStringLiteral("vervallen"), TextAlign::Centre);
    });
    const Page &page = model.page(0);
    const TextItem *rule = findText(page, blanks);
    const TextItem *struck = findText(page, "vervallen");
    ASSERT_TRUE(rule && struck);
    const auto lines = page.itemsOf<LineItem>();
    ASSERT_EQ(lines.size(), 2u);
    const auto lineUnder = [&](const TextItem *text) -> const LineItem * {
        for (const LineItem *line : lines) {
            if (qFuzzyCompare(line->from.x(), text->origin.x()))
                return line;
        }
        return nullptr;
    };
    const LineItem *underline = lineUnder(rule);
    const LineItem *strikeOut = lineUnder(struck);
    ASSERT_TRUE(underline && strikeOut);
    // Under the baseline, from the start to the end of the blanks, which end at the cell edge.
    EXPECT_GT(underline->from.y(), rule->origin.y());
    EXPECT_LT(underline->from.y(), rule->box.bottom());
    EXPECT_NEAR(underline->to.x(), 120, mmTolerance);
    EXPECT_GT(rule->width, 5.0);
    // Through the text, above the baseline.
    EXPECT_LT(strikeOut->from.y(), struck->origin.y());
    EXPECT_GT(strikeOut->from.y(), struck->box.top());
    EXPECT_NEAR(strikeOut->to.x() - strikeOut->from.x(), struck->width, mmTolerance);
}
