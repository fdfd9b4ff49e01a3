#include "ReportTestSupport.h"

#include "documents/report/ReportEngine.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Body printed line by line: "Regel 1", "Regel 2", ...
ReportEngine::Callback numberedLines(int count)
{
    return [count](ReportEngine &r) {
        for (int i = 1; i <= count; ++i)
            r.println(QStringLiteral("Regel %1").arg(i));
    };
}

int countTexts(const PageModel &model, const QString &prefix)
{
    int count = 0;
    for (const Page &page : model.pages()) {
        for (const QString &text : page.texts())
            count += text.startsWith(prefix) ? 1 : 0;
    }
    return count;
}

class PageFlowTest : public ::testing::Test {
protected:
    double lineHeight() const { return m_engine.measurer().lineSpacing(ReportFont()); }
    // Lines of the default font between the top margin and the footer top.
    int linesPerPage() const
    {
        return static_cast<int>((m_engine.pageFooterTop() - 10) / lineHeight() + 1e-6);
    }

    ReportEngine m_engine{testSetup()};
};

} // namespace

TEST_F(PageFlowTest, LineNumbersAndLinesLeftFollowTheCurrentLine)
{
    struct Probe {
        int line;
        int left;
        double top;
    };
    std::vector<Probe> probes;
    const auto probe = [&](ReportEngine &r) { probes.push_back({r.lineNumber(), r.linesLeft(), r.lineTop()}); };
    m_engine.run([&](ReportEngine &r) {
        probe(r);
        r.println(QStringLiteral("een"));
        probe(r);
        r.println(QStringLiteral("twee"));
        probe(r);
        r.setLineNumber(r.lineNumber() - 1); // back onto the line just printed
        probe(r);
        r.setLineNumber(10);
        probe(r);
    });
    const double h = lineHeight();
    const int total = linesPerPage();
    ASSERT_EQ(probes.size(), 5u);
    EXPECT_DOUBLE_EQ(m_engine.pageFooterTop(), 297 - 15);
    EXPECT_EQ(probes[0].line, 1);
    EXPECT_EQ(probes[0].left, total);
    EXPECT_DOUBLE_EQ(probes[0].top, 10);
    EXPECT_EQ(probes[1].line, 2);
    EXPECT_EQ(probes[1].left, total - 1);
    EXPECT_EQ(probes[2].line, 3);
    EXPECT_EQ(probes[3].line, 2);
    EXPECT_NEAR(probes[3].top, probes[1].top, mmTolerance);
    EXPECT_EQ(probes[4].line, 10);
    EXPECT_EQ(probes[4].left, total - 9);
    EXPECT_NEAR(probes[4].top, 10 + 9 * h, mmTolerance);
}

TEST_F(PageFlowTest, LineMovesKeepAnOffsetFromTheLineGrid)
{
    double before = 0;
    double after = 0;
    m_engine.run([&](ReportEngine &r) {
        r.setLineTop(40.3);
        before = r.lineTop();
        r.setLineNumber(r.lineNumber() - 1);
        after = r.lineTop();
    });
    EXPECT_NEAR(before - after, lineHeight(), mmTolerance);
}

TEST_F(PageFlowTest, LineThatDoesNotFitStartsANewPage)
{
    const int perPage = linesPerPage();
    const std::vector<std::pair<int, int>> cases = {
        {1, 1}, {perPage, 1}, {perPage + 1, 2}, {2 * perPage, 2}, {2 * perPage + 1, 3}};
    for (const auto &[lines, pages] : cases) {
        const PageModel model = m_engine.run(numberedLines(lines));
        EXPECT_EQ(model.pageCount(), pages) << lines << " lines";
        EXPECT_EQ(countTexts(model, "Regel"), lines);
        for (const Page &page : model.pages()) {
            for (const TextItem *item : page.itemsOf<TextItem>())
                EXPECT_LE(item->box.bottom(), m_engine.pageFooterTop() + mmTolerance);
        }
    }
    // The page that overflowed goes on at the top margin.
    const PageModel model = m_engine.run(numberedLines(perPage + 1));
    const TextItem *first = findText(model.page(1), QStringLiteral("Regel %1").arg(perPage + 1));
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->box.top(), 10);
}

TEST_F(PageFlowTest, WithoutAutomaticBreaksTheDocumentDecides)
{
    m_engine.setAutoPageBreak(false);
    const PageModel model = m_engine.run([](ReportEngine &r) {
        for (int i = 0; i < 100; ++i) {
            if (r.linesLeft() < 3)
                r.newPage();
            r.println(QStringLiteral("Regel"));
        }
    });
    const int perPage = linesPerPage() - 2;
    EXPECT_EQ(model.pageCount(), (100 + perPage - 1) / perPage);
    EXPECT_EQ(model.page(0).texts().size(), perPage);
}

TEST_F(PageFlowTest, NewPageStartsBelowTheHeaderWithTheSameRowSettings)
{
    m_engine.setPageHeader(
        [](ReportEngine &r) {
            r.setFontName(QStringLiteral("Times New Roman"));
            r.setFontSize(18);
            r.clearTabs();
            r.addTabAt(r.leftMargin() + 10, r.printableWidth() - 20, TextAlign::Centre);
            r.println(QStringLiteral("\tOverzicht"));
        },
        12);
    TabStopList bodyTabs;
    const PageModel model = m_engine.run([&](ReportEngine &r) {
        r.setFontSize(8);
        r.setBold(true);
        r.addTab(30, TextAlign::Left);
        r.addTab(30, TextAlign::Right);
        bodyTabs = r.tabs();
        while (r.pageNumber() < 2)
            r.println(QStringLiteral("\tcode\tbedrag"));
    });
    ASSERT_EQ(model.pageCount(), 2);
    const Page &second = model.page(1);
    EXPECT_TRUE(findText(second, "Overzicht"));
    const TextItem *code = findText(second, "code");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->font.points, 8);
    EXPECT_TRUE(code->font.bold);
    EXPECT_EQ(code->font.name, "Arial");
    EXPECT_DOUBLE_EQ(code->box.left(), bodyTabs.at(0).left);
    EXPECT_DOUBLE_EQ(code->box.width(), bodyTabs.at(0).width);
    const TextItem *amount = findText(second, "bedrag");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->align, TextAlign::Right);
    EXPECT_NEAR(amount->origin.x() + amount->width, bodyTabs.at(1).right(), mmTolerance);
    // The header is one 18 point line, less than its minimum height of 12 mm.
    EXPECT_DOUBLE_EQ(code->box.top(), 10 + 12);
}

TEST_F(PageFlowTest, BandsTakeTheirMinimumHeightAndMoveToTheNextPageWhole)
{
    std::vector<double> tops;
    const PageModel model = m_engine.run([&](ReportEngine &r) {
        r.setFontSize(6);
        for (int i = 0; i < 120; ++i) {
            r.band(3, [&] {
                tops.push_back(r.lineTop());
                r.println(QStringLiteral("Rij %1").arg(i));
            });
        }
    });
    const int perPage = static_cast<int>((297 - 15 - 10) / 3.0);
    ASSERT_EQ(tops.size(), 120u);
    EXPECT_NEAR(tops[1] - tops[0], 3, mmTolerance);
    EXPECT_EQ(model.pageCount(), 2);
    EXPECT_DOUBLE_EQ(tops[perPage], 10);
    EXPECT_LE(tops[perPage - 1] + 3, 297 - 15 + mmTolerance);
}

TEST_F(PageFlowTest, PageNumbersAndTotalAreRightOnEveryPage)
{
    m_engine.setPageHeader([](ReportEngine &r) { r.println(QStringLiteral("Overzicht klanten")); });
    m_engine.setReportHeader([](ReportEngine &r) { r.println(QStringLiteral("Klant: Jansen")); }, 10);
    m_engine.setPageFooter(
        [](ReportEngine &r) {
            r.setFontSize(8);
            r.printAt(r.leftMargin(), QStringLiteral("Printdatum: 01/02/2026"));
            r.printAt(r.rightEdge(),
                      QStringLiteral("Pagina: %1 van %2").arg(r.pageNumber()).arg(r.totalPages()),
                      TextAlign::Right);
        },
        5);
    int bodyRuns = 0;
    const int lines = 2 * linesPerPage();
    const PageModel model = m_engine.run([&](ReportEngine &r) {
        ++bodyRuns;
        numberedLines(lines)(r);
    });
    ASSERT_EQ(model.pageCount(), 3);
    EXPECT_EQ(m_engine.passes(), 2);
    EXPECT_EQ(bodyRuns, 2);
    EXPECT_EQ(countTexts(model, "Regel"), lines);
    for (int i = 0; i < 3; ++i) {
        const Page &page = model.page(i);
        const QString number = QStringLiteral("Pagina: %1 van 3").arg(i + 1);
        const TextItem *footer = findText(page, number);
        ASSERT_NE(footer, nullptr) << number.toStdString();
        EXPECT_NEAR(footer->origin.x() + footer->width, 200, mmTolerance);
        EXPECT_NEAR(footer->box.top(), 297 - 15 - 5, mmTolerance);
        EXPECT_TRUE(findText(page, "Printdatum: 01/02/2026"));
        const TextItem *header = findText(page, "Overzicht klanten");
        ASSERT_NE(header, nullptr);
        EXPECT_DOUBLE_EQ(header->box.top(), 10);
        EXPECT_EQ(findText(page, "Klant: Jansen") != nullptr, i == 0);
    }
    // The report header stands under the page header, the body under both.
    const TextItem *customer = findText(model.page(0), "Klant: Jansen");
    ASSERT_NE(customer, nullptr);
    EXPECT_NEAR(customer->box.top(), 10 + lineHeight(), mmTolerance);
    EXPECT_NEAR(findText(model.page(0), "Regel 1")->box.top(), 10 + lineHeight() + 10, mmTolerance);
    // Later pages have no report header.
    const auto secondPage = model.page(1).itemsOf<TextItem>();
    ASSERT_GE(secondPage.size(), 2u);
    EXPECT_TRUE(secondPage[1]->text.startsWith("Regel"));
    EXPECT_NEAR(secondPage[1]->box.top(), 10 + lineHeight(), mmTolerance);
}

TEST_F(PageFlowTest, SinglePassWhenTheTotalIsNeverAsked)
{
    m_engine.setPageFooter([](ReportEngine &r) {
        r.printAt(r.rightEdge(), QStringLiteral("Pagina %1").arg(r.pageNumber()), TextAlign::Right);
    });
    const PageModel model = m_engine.run(numberedLines(3 * linesPerPage()));
    EXPECT_EQ(m_engine.passes(), 1);
    EXPECT_EQ(model.pageCount(), 3);
    EXPECT_TRUE(findText(model.page(2), "Pagina 3"));
}

TEST_F(PageFlowTest, FixedFooterTopEndsTheBody)
{
    m_engine.setPageFooterTop(200);
    m_engine.setPageFooter([](ReportEngine &r) { r.println(QStringLiteral("Voet")); }, 1);
    const int perPage = static_cast<int>((200 - 10) / lineHeight() + 1e-6);
    const PageModel model = m_engine.run(numberedLines(perPage + 1));
    ASSERT_EQ(model.pageCount(), 2);
    EXPECT_DOUBLE_EQ(findText(model.page(0), "Voet")->box.top(), 200);
    EXPECT_EQ(countTexts(model, "Regel"), perPage + 1);
    EXPECT_EQ(model.page(0).texts().size(), perPage + 1); // its lines and the footer
}

TEST_F(PageFlowTest, HeadersCannotStartPages)
{
    m_engine.setPageHeader([](ReportEngine &r) {
        r.newPage();
        for (int i = 0; i < 100; ++i)
            r.println(QStringLiteral("Kop"));
    });
    const PageModel model = m_engine.run(numberedLines(1));
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(countTexts(model, "Kop"), 100);
}

TEST_F(PageFlowTest, PagesFollowThePaperSizeAndOrientation)
{
    struct Case {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        double width;
        double height;
    };
    const std::vector<Case> cases = {{QPageSize::A4, QPageLayout::Portrait, 210, 297},
                                     {QPageSize::A4, QPageLayout::Landscape, 297, 210},
                                     {QPageSize::A5, QPageLayout::Landscape, 210, 148}};
    for (const Case &c : cases) {
        PageSetup setup = testSetup();
        setup.pageSize = QPageSize(c.size);
        setup.orientation = c.orientation;
        ReportEngine engine(setup);
        double printable = 0;
        double footerTop = 0;
        const PageModel model = engine.run([&](ReportEngine &r) {
            printable = r.printableWidth();
            footerTop = r.pageFooterTop();
        });
        EXPECT_NEAR(model.pageSizeMm().width(), c.width, 0.5);
        EXPECT_NEAR(model.pageSizeMm().height(), c.height, 0.5);
        EXPECT_NEAR(printable, c.width - 30, 0.5);
        EXPECT_NEAR(footerTop, c.height - 15, 0.5);
    }
}

TEST_F(PageFlowTest, ImagesLinesAndBoxesGoOnTheCurrentPage)
{
    QImage logo(400, 200, QImage::Format_RGB32);
    logo.fill(Qt::green);
    const PageModel model = m_engine.run([&](ReportEngine &r) {
        r.drawImage(QRectF(15, 12, 60, 30), logo);
        r.newPage();
        r.drawBox(QRectF(20, 50, 100, 10), allBoxLines, 20);
        r.drawLine(QPointF(20, 70), QPointF(120, 70));
    });
    ASSERT_EQ(model.pageCount(), 2);
    const auto images = model.page(0).itemsOf<ImageItem>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->rect, QRectF(15, 12, 60, 30));
    EXPECT_EQ(images[0]->image.size(), QSize(400, 200));
    EXPECT_EQ(model.page(1).itemsOf<RectItem>().size(), 1u);
    EXPECT_EQ(model.page(1).itemsOf<LineItem>().size(), 5u);
}
