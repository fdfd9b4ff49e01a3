#include "ReportTestSupport.h"

#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/TextFlow.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

QString numberedText(int lines)
{
    QStringList result;
    for (int i = 1; i <= lines; ++i)
        result << QStringLiteral("Regel %1").arg(i);
    return result.join(u'\n');
}

QStringList richLines(const PageModel &model)
{
    QStringList result;
    for (const Page &page : model.pages()) {
        for (const RichTextItem *item : page.itemsOf<RichTextItem>())
            result << item->lines;
    }
    return result;
}

class TextFlowTest : public ::testing::Test {
protected:
    ReportEngine m_engine{testSetup()};
};

} // namespace

TEST_F(TextFlowTest, LongTextFlowsOverPagesBetweenItsPositions)
{
    m_engine.setPageHeader([](ReportEngine &r) { r.println(QStringLiteral("Kop")); });
    const RichTextBuffer buffer = RichTextBuffer::fromPlainText(numberedText(200));
    const PageModel model = m_engine.run([&](ReportEngine &r) {
        r.println(QStringLiteral("Eerste regel van de brief"));
        r.printText(buffer, 30, 120);
        r.println(QStringLiteral("Na de tekst"));
    });
    ASSERT_GE(model.pageCount(), 3);
    // Every line exactly once and in order.
    EXPECT_EQ(richLines(model), numberedText(200).split(u'\n'));
    double headerBottom = 0;
    for (int i = 0; i < model.pageCount(); ++i) {
        const Page &page = model.page(i);
        const TextItem *header = findText(page, "Kop");
        ASSERT_NE(header, nullptr);
        headerBottom = header->box.bottom();
        const auto slices = page.itemsOf<RichTextItem>();
        ASSERT_EQ(slices.size(), 1u) << "page " << i + 1;
        const RichTextItem *slice = slices[0];
        EXPECT_DOUBLE_EQ(slice->rect.left(), 30);
        EXPECT_DOUBLE_EQ(slice->rect.width(), 90);
        EXPECT_LE(slice->rect.bottom(), m_engine.pageFooterTop() + mmTolerance);
        if (i > 0) {
            EXPECT_NEAR(slice->rect.top(), headerBottom, mmTolerance);
        }
        if (i + 1 < model.pageCount()) { // a page is left only when the next line does not fit
            EXPECT_GT(slice->rect.bottom() + 5, m_engine.pageFooterTop());
        }
    }
    // The slices are consecutive parts of one document.
    const RichTextItem *first = model.page(0).itemsOf<RichTextItem>()[0];
    const RichTextItem *second = model.page(1).itemsOf<RichTextItem>()[0];
    EXPECT_EQ(first->layout, second->layout);
    EXPECT_NEAR(second->documentTop, first->documentTop + first->rect.height(), 0.5);
    // Printing goes on under the text.
    const Page &last = model.page(model.pageCount() - 1);
    const TextItem *after = findText(last, "Na de tekst");
    ASSERT_NE(after, nullptr);
    EXPECT_GE(after->box.top(), last.itemsOf<RichTextItem>()[0]->rect.bottom() - mmTolerance);
}

TEST_F(TextFlowTest, WrapsToTheWidthBetweenThePositions)
{
    const RichTextBuffer buffer = RichTextBuffer::fromPlainText(
        QStringLiteral("De werkzaamheden worden uitgevoerd volgens de algemene voorwaarden, "
                       "prijzen zijn exclusief BTW en geldig tot dertig dagen na dagtekening."));
    int previous = 0;
    for (double width : {400.0, 150.0, 80.0, 40.0}) {
        TextFlow flow = m_engine.layoutText(buffer, 20, 20 + width);
        EXPECT_GE(flow.lineCount(), previous) << width;
        previous = flow.lineCount();
        for (int i = 0; i < flow.lineCount(); ++i)
            EXPECT_LE(m_engine.measurer().width(m_engine.font(), flow.line(i).text), width + 0.01);
    }
    EXPECT_EQ(m_engine.layoutText(buffer, 20, 420).lineCount(), 1);
    EXPECT_GE(previous, 5);
}

TEST_F(TextFlowTest, PrintsAGivenNumberOfLinesAndGoesOnLater)
{
    std::vector<double> tops;
    std::vector<int> printed;
    const PageModel model = m_engine.run([&](ReportEngine &r) {
        TextFlow flow = r.layoutText(RichTextBuffer::fromPlainText(numberedText(5)), 20, 100);
        tops.push_back(r.lineTop());
        printed.push_back(r.printText(flow, 3));
        tops.push_back(r.lineTop());
        r.println(QStringLiteral("tussendoor"));
        printed.push_back(r.printText(flow));
        printed.push_back(r.printText(flow));
        tops.push_back(r.lineTop());
    });
    EXPECT_EQ(printed, (std::vector<int>{3, 2, 0}));
    const auto slices = model.page(0).itemsOf<RichTextItem>();
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]->lines, (QStringList{"Regel 1", "Regel 2", "Regel 3"}));
    EXPECT_EQ(slices[1]->lines, (QStringList{"Regel 4", "Regel 5"}));
    // Three lines of text are as high as three lines of the same font, give or take rounding.
    EXPECT_NEAR(tops[1] - tops[0], 3 * m_engine.measurer().lineSpacing(ReportFont()), 0.1);
    EXPECT_NEAR(slices[1]->rect.top(), tops[1] + m_engine.measurer().lineSpacing(ReportFont()), mmTolerance);
    EXPECT_NEAR(tops[2], slices[1]->rect.bottom(), mmTolerance);
}

TEST_F(TextFlowTest, TextWithoutFontOfItsOwnTakesTheCurrentFont)
{
    ReportFont big;
    big.points = 20;
    const RichTextBuffer buffer = RichTextBuffer::fromPlainText(numberedText(4));
    m_engine.run([&](ReportEngine &r) {
        r.setFont(big);
        const TextFlow flow = r.layoutText(buffer, 20, 100);
        EXPECT_NEAR(flow.height(), 4 * r.lineHeight(), 0.2);
    });
}

TEST_F(TextFlowTest, TableRowsCountAsOneLine)
{
    const RichTextBuffer buffer = RichTextBuffer::fromHtml(QStringLiteral(
        "<p>Boven</p><table><tr><td>Links</td><td>Rechts<br>tweede</td></tr></table><p>Onder</p>"));
    const TextFlow flow = m_engine.layoutText(buffer, 20, 190);
    QStringList lines;
    for (int i = 0; i < flow.lineCount(); ++i)
        lines << flow.line(i).text;
    EXPECT_TRUE(lines.contains("Links Rechts")) << lines.join('|').toStdString();
    EXPECT_EQ(lines.first(), "Boven");
    EXPECT_EQ(lines.last(), "Onder");
    for (int i = 1; i < flow.lineCount(); ++i)
        EXPECT_GE(flow.line(i).top, flow.line(i - 1).bottom - mmTolerance);
}

TEST_F(TextFlowTest, PageLayoutWithPlaceholdersIsFilledPerPage)
{
    const RichTextBuffer layout =
        RichTextBuffer::fromHtml(QStringLiteral("<p><b>Hoveniersbedrijf</b></p><p>Factuur [FACTUURNR]</p>"
                                                "<p>Pagina [PAGINA] van [TOTAAL]</p><p>[REGEL]</p><p>niet tonen</p>"));
    m_engine.setPageHeader([&](ReportEngine &r) {
        RichTextBuffer page = layout;
        page.truncate(page.find("[REGEL]"));
        page.replaceAll("[FACTUURNR]", "2026-014");
        page.replaceAll("[PAGINA]", QString::number(r.pageNumber()));
        page.replaceAll("[TOTAAL]", QString::number(r.totalPages()));
        r.printText(page, r.leftMargin(), r.rightEdge());
    });
    const PageModel model = m_engine.run([](ReportEngine &r) {
        for (int i = 0; i < 150; ++i)
            r.println(QStringLiteral("Regel %1").arg(i));
    });
    ASSERT_EQ(model.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList lines = model.page(i).itemsOf<RichTextItem>().at(0)->lines;
        EXPECT_TRUE(lines.contains(QStringLiteral("Pagina %1 van 3").arg(i + 1)))
            << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("Factuur 2026-014"));
        EXPECT_FALSE(lines.contains("niet tonen"));
    }
}
