#include "ReportTestSupport.h"

#include "documents/report/ReportEngine.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

class TabStopTest : public ::testing::Test {
protected:
    Page layout(const ReportEngine::Callback &body)
    {
        m_model = m_engine.run(body);
        return m_model.page(0);
    }

    double width(const QString &text, const ReportFont &font = ReportFont()) const
    {
        return m_engine.measurer().width(font, text);
    }

    ReportEngine m_engine{testSetup()};
    PageModel m_model;
};

struct AlignCase {
    TextAlign align;
    int innerMargin; // hundredths of an inch
    const char *text;
};

class TabAlignmentTest : public TabStopTest, public ::testing::WithParamInterface<AlignCase> {};

std::string alignCaseName(const ::testing::TestParamInfo<AlignCase> &info)
{
    static const char *const names[] = {"Left", "Centre", "Right"};
    return std::string(names[static_cast<int>(info.param.align)]) + "Margin"
        + std::to_string(info.param.innerMargin);
}

} // namespace

TEST_P(TabAlignmentTest, PlacesTextInsideTheInnerMargins)
{
    const AlignCase c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    // Cell from 20 (left margin) to 70 mm.
    const Page page = layout([&](ReportEngine &r) {
        r.addTab(50, c.align, c.innerMargin);
        r.print(u'\t' + text);
    });
    const TextItem *item = findText(page, text);
    ASSERT_NE(item, nullptr);
    const double margin = c.innerMargin * 0.254;
    const double w = width(text);
    double expectedLeft = 20 + margin;
    if (c.align == TextAlign::Right)
        expectedLeft = 70 - margin - w;
    else if (c.align == TextAlign::Centre)
        expectedLeft = 45 - w / 2;
    EXPECT_NEAR(item->origin.x(), expectedLeft, mmTolerance);
    EXPECT_NEAR(item->width, w, mmTolerance);
    EXPECT_EQ(item->align, c.align);
    EXPECT_EQ(item->box, QRectF(20, 10, 50, m_engine.measurer().lineSpacing(ReportFont())));
    EXPECT_NEAR(item->origin.y(), 10 + m_engine.measurer().ascent(ReportFont()), mmTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabAlignmentTest,
    ::testing::Values(AlignCase{TextAlign::Left, 0, "Omschrijving"},
                      AlignCase{TextAlign::Left, 4, "Omschrijving"},
                      AlignCase{TextAlign::Right, 0, "1.234,56"},
                      AlignCase{TextAlign::Right, 15, "1.234,56"},
                      AlignCase{TextAlign::Centre, 0, "Eh"},
                      AlignCase{TextAlign::Centre, 5, "Eh"}),
    alignCaseName);

TEST_F(TabStopTest, StopsWithoutPositionFollowOneAnother)
{
    const Page page = layout([](ReportEngine &r) {
        r.addTab(30, TextAlign::Left);
        r.addTab(40, TextAlign::Left);
        r.addTabAt(150, 25, TextAlign::Left);
        r.addTab(10, TextAlign::Left);
        r.print(QStringLiteral("\tA\tB\tC\tD"));
    });
    const std::vector<std::pair<QString, double>> expected = {
        {"A", 20}, {"B", 50}, {"C", 150}, {"D", 175}};
    for (const auto &[text, left] : expected) {
        const TextItem *item = findText(page, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        EXPECT_DOUBLE_EQ(item->box.left(), left) << text.toStdString();
        EXPECT_DOUBLE_EQ(item->origin.x(), left) << text.toStdString();
    }
}

TEST_F(TabStopTest, TextOutsideTheStopsRunsOnFreely)
{
    const Page page = layout([](ReportEngine &r) {
        r.addTab(30, TextAlign::Left);
        r.print(QStringLiteral("Voor\tIn de kolom\tNa\tnog verder"));
    });
    const TextItem *before = findText(page, "Voor");
    const TextItem *inside = findText(page, "In de kolom");
    ASSERT_TRUE(before && inside);
    EXPECT_DOUBLE_EQ(before->origin.x(), 20); // left margin
    // Past the last stop the text starts where the last cell ends, and further tabs follow on.
    const TextItem *after = findText(page, "Na");
    ASSERT_NE(after, nullptr);
    EXPECT_DOUBLE_EQ(after->origin.x(), 50); // right edge of the only cell
    const TextItem *further = findText(page, "nog verder");
    ASSERT_NE(further, nullptr);
    EXPECT_NEAR(further->origin.x(), 50 + width("Na"), mmTolerance);
}

TEST_F(TabStopTest, CentreSwitchOverridesAlignmentOfCellsEnteredWhileOn)
{
    const Page page = layout([](ReportEngine &r) {
        r.addTab(40, TextAlign::Right);
        r.addTab(40, TextAlign::Left);
        r.addTab(40, TextAlign::Right);
        r.print(QStringLiteral("\tA"));
        r.setCentreCells(true);
        r.print(QStringLiteral("\tB"));
        r.setCentreCells(false);
        r.print(QStringLiteral("\tC"));
    });
    const TextItem *a = findText(page, "A");
    const TextItem *b = findText(page, "B");
    const TextItem *c = findText(page, "C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->align, TextAlign::Right);
    EXPECT_EQ(b->align, TextAlign::Centre);
    EXPECT_NEAR(b->origin.x() + b->width / 2, 80, mmTolerance);
    EXPECT_EQ(c->align, TextAlign::Right);
    EXPECT_NEAR(c->origin.x() + c->width, 140, mmTolerance);
}

TEST_F(TabStopTest, LongTextIsCutAtTheInnerEdgeOfItsCell)
{
    const QString longText = QStringLiteral("Dit is een veel te lange naam voor deze smalle kolom");
    const Page page = layout([&](ReportEngine &r) {
        r.addTab(25, TextAlign::Left, 10);
        r.addTab(25, TextAlign::Right, 10);
        r.print(u'\t' + longText + u'\t' + longText);
    });
    const auto texts = page.itemsOf<TextItem>();
    ASSERT_EQ(texts.size(), 2u);
    const double inner = 25 - 2 * 2.54;
    for (const TextItem *item : texts) {
        EXPECT_TRUE(longText.startsWith(item->text));
        EXPECT_LT(item->text.size(), longText.size());
        EXPECT_LE(item->width, inner + mmTolerance);
        // One more character would not have fitted.
        EXPECT_GT(width(longText.left(item->text.size() + 1)), inner);
    }
    EXPECT_NEAR(texts[0]->origin.x(), 20 + 2.54, mmTolerance);
    EXPECT_NEAR(texts[1]->origin.x() + texts[1]->width, 70 - 2.54, mmTolerance);
}

TEST_F(TabStopTest, SeveralPrintsIntoOneCellAreAlignedTogether)
{
    ReportFont bold;
    bold.bold = true;
    const Page page = layout([](ReportEngine &r) {
        r.addTab(60, TextAlign::Right);
        r.print(QStringLiteral("\tTotaal "));
        r.print(QStringLiteral("EUR"));
        r.setBold(true);
        r.print(QStringLiteral(" 12,50"));
    });
    const TextItem *label = findText(page, "Totaal EUR");
    const TextItem *amount = findText(page, " 12,50");
    ASSERT_TRUE(label && amount);
    EXPECT_FALSE(label->font.bold);
    EXPECT_TRUE(amount->font.bold);
    EXPECT_NEAR(amount->origin.x() + amount->width, 80, mmTolerance);
    EXPECT_NEAR(label->origin.x() + label->width, amount->origin.x(), mmTolerance);
    EXPECT_NEAR(amount->width, width(" 12,50", bold), mmTolerance);
}

TEST_F(TabStopTest, EachCellKeepsTheFontItWasPrintedIn)
{
    const Page page = layout([](ReportEngine &r) {
        r.addTab(40, TextAlign::Left);
        r.addTab(40, TextAlign::Left);
        r.setBold(true);
        r.print(QStringLiteral("\tVet"));
        r.setBold(false);
        r.print(QStringLiteral("\tNormaal"));
        r.newLine();
    });
    ASSERT_TRUE(findText(page, "Vet") && findText(page, "Normaal"));
    EXPECT_TRUE(findText(page, "Vet")->font.bold);
    EXPECT_FALSE(findText(page, "Normaal")->font.bold);
}

namespace {

struct BoxCase {
    BoxLines lines;
    int expectedLines;
};

class TabBoxTest : public TabStopTest, public ::testing::WithParamInterface<BoxCase> {};

std::string boxCaseName(const ::testing::TestParamInfo<BoxCase> &info)
{
    static const std::pair<BoxLine, char> letters[] = {
        {BoxLine::Left, 'L'}, {BoxLine::Top, 'T'}, {BoxLine::Right, 'R'}, {BoxLine::Bottom, 'B'}};
    std::string name;
    for (const auto &[side, letter] : letters) {
        if (info.param.lines.testFlag(side))
            name += letter;
    }
    return name.empty() ? std::string("None") : name;
}

} // namespace

TEST_P(TabBoxTest, DrawsTheRequestedSidesOfTheCell)
{
    const BoxCase c = GetParam();
    const Page page = layout([&](ReportEngine &r) {
        r.addTab(40, TextAlign::Left, 5, c.lines, 10);
        r.print(QStringLiteral("\tKlant"));
    });
    const double h = m_engine.measurer().lineSpacing(ReportFont());
    const QRectF cell(20, 10, 40, h);
    const auto lines = page.itemsOf<LineItem>();
    ASSERT_EQ(static_cast<int>(lines.size()), c.expectedLines);
    const std::vector<std::pair<BoxLine, QLineF>> sides = {
        {BoxLine::Left, QLineF(cell.topLeft(), cell.bottomLeft())},
        {BoxLine::Top, QLineF(cell.topLeft(), cell.topRight())},
        {BoxLine::Right, QLineF(cell.topRight(), cell.bottomRight())},
        {BoxLine::Bottom, QLineF(cell.bottomLeft(), cell.bottomRight())}};
    for (const auto &[side, expected] : sides) {
        const bool drawn = std::any_of(lines.begin(), lines.end(), [&](const LineItem *line) {
            return QLineF(line->from, line->to) == expected;
        });
        EXPECT_EQ(drawn, c.lines.testFlag(side)) << static_cast<int>(side);
    }
    const auto shades = page.itemsOf<RectItem>();
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0]->rect, cell);
    EXPECT_EQ(shades[0]->shade, 10);
    // Shading is painted first so that it never covers the text.
    EXPECT_TRUE(std::holds_alternative<RectItem>(page.items.front()));
}

INSTANTIATE_TEST_SUITE_P(
    Sides, TabBoxTest,
    ::testing::Values(BoxCase{{}, 0}, BoxCase{allBoxLines, 4},
                      BoxCase{BoxLines(BoxLine::Left) | BoxLine::Top | BoxLine::Bottom, 3},
                      BoxCase{BoxLines(BoxLine::Right) | BoxLine::Top | BoxLine::Bottom, 3},
                      BoxCase{BoxLines(BoxLine::Bottom), 1}),
    boxCaseName);

TEST_F(TabStopTest, CellsPassedWithoutTextStillGetTheirBoxAndShade)
{
    const Page page = layout([](ReportEngine &r) {
        r.addTab(30, TextAlign::Left, 0, allBoxLines, 5);
        r.addTab(30, TextAlign::Left, 0, allBoxLines, 5);
        r.addTab(30, TextAlign::Left, 0, allBoxLines, 5);
        r.println(QStringLiteral("\t\tMidden\t"));
    });
    EXPECT_EQ(page.itemsOf<RectItem>().size(), 3u);
    EXPECT_EQ(page.itemsOf<LineItem>().size(), 12u);
    EXPECT_EQ(page.texts(), QStringList{"Midden"});
}

TEST_F(TabStopTest, TabListsCanBeKeptAndSetAgain)
{
    const Page page = layout([](ReportEngine &r) {
        r.addTab(100, TextAlign::Right);
        const TabStopList amounts = r.tabs();
        r.clearTabs();
        r.addTab(10, TextAlign::Left);
        r.println(QStringLiteral("\tX"));
        r.setTabs(amounts);
        r.println(QStringLiteral("\tY"));
    });
    ASSERT_TRUE(findText(page, "X") && findText(page, "Y"));
    EXPECT_DOUBLE_EQ(findText(page, "X")->origin.x(), 20);
    EXPECT_NEAR(findText(page, "Y")->origin.x() + findText(page, "Y")->width, 120, mmTolerance);
}
