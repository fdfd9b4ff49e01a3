#include "ReportTestSupport.h"

#include "documents/report/PageOutput.h"
#include "documents/report/PagePainter.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/window/PrinterOutput.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace report;

namespace {

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString content = QString::fromLatin1(file.readAll());
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(content.count(pageObject));
}

bool startsAsPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-" && file.size() > 1000;
}

PageModel threePages(const QString &title = QStringLiteral("20260214 Factuur 1"))
{
    PageSetup setup = testSetup();
    setup.jobTitle = title;
    setup.copies = 2;
    ReportEngine engine(setup);
    engine.setPageFooter([](ReportEngine &r) {
        r.printAt(r.rightEdge(), QStringLiteral("Pagina: %1 van %2").arg(r.pageNumber()).arg(r.totalPages()),
                  TextAlign::Right);
    });
    return engine.run([](ReportEngine &r) {
        r.addTab(40, TextAlign::Left, 5, allBoxLines, 10);
        r.addTab(40, TextAlign::Right, 5, allBoxLines, 10);
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                r.newPage();
            r.println(QStringLiteral("\tOmschrijving\t1.250,00"));
            r.printText(RichTextBuffer::fromHtml(QStringLiteral("<p><b>Slottekst</b> met <i>opmaak</i></p>")),
                        r.leftMargin(), r.rightEdge());
        }
    });
}

// Share of pixels inside rect (in pixels) that are darker than the given grey level.
double darkShare(const QImage &image, const QRect &rect, int level)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += qGray(image.pixel(x, y)) < level ? 1 : 0;
    }
    return double(dark) / (rect.width() * rect.height());
}

} // namespace

TEST(PageOutput, WritesAPdfWithOnePagePerModelPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PageModel model = threePages();
    ASSERT_EQ(model.pageCount(), 3);
    const QString path = dir.filePath(QStringLiteral("factuur.pdf"));
    ASSERT_TRUE(PageOutput::writePdf(model, path));
    EXPECT_TRUE(startsAsPdf(path));
    EXPECT_EQ(pdfPageCount(path), 3);
}

TEST(PageOutput, WritingIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(PageOutput::writePdf(threePages(), dir.filePath(QStringLiteral("geen/map/x.pdf"))));
}

TEST(PageOutput, PrintsWithCopiesJobTitleAndPaperOfTheModel)
{
    QTemporaryDir dir;
    PageSetup landscape = testSetup();
    landscape.orientation = QPageLayout::Landscape;
    landscape.copies = 3;
    landscape.jobTitle = QStringLiteral("Overzicht klanten");
    ReportEngine engine(landscape);
    const PageModel model = engine.run([](ReportEngine &r) {
        r.println(QStringLiteral("een"));
        r.newPage();
        r.println(QStringLiteral("twee"));
    });

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("afdruk.pdf")));
    ASSERT_TRUE(PrinterOutput::print(model, printer));
    EXPECT_EQ(printer.copyCount(), 3);
    EXPECT_EQ(printer.docName(), "Overzicht klanten");
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(startsAsPdf(printer.outputFileName()));
    EXPECT_EQ(pdfPageCount(printer.outputFileName()), 2);
}

TEST(PageOutput, TakesPaperAndUnprintableBandsFromThePrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    const PageSetup setup = PrinterOutput::withPrinter(testSetup(), printer);
    EXPECT_NEAR(setup.pageWidth(), 210, 0.5);
    EXPECT_NEAR(setup.pageHeight(), 148, 0.5);
    EXPECT_EQ(setup.margins, testSetup().margins);
    const QMarginsF minimum = printer.pageLayout().minimumMargins();
    EXPECT_GE(setup.unprintable.left(), 0);
    EXPECT_EQ(setup.unprintable.isNull(), minimum.isNull());
}

TEST(PagePainter, PaintsShadingTextAndOnlyTheSliceOfRichText)
{
    PageSetup setup = testSetup();
    ReportEngine engine(setup);
    const PageModel model = engine.run([](ReportEngine &r) {
        r.setFontSize(20);
        r.addTabAt(20, 80, TextAlign::Left, 0, {}, 50);
        r.println(QStringLiteral("\t"));
        r.setLineTop(100);
        // Two lines of big text of which only the first is printed here.
        TextFlow flow = r.layoutText(RichTextBuffer::fromPlainText(QStringLiteral("MMMMMMMM\nMMMMMMMM")), 20, 120);
        r.printText(flow, 1);
    });
    const auto slice = model.page(0).itemsOf<RichTextItem>().at(0);

    // 2 pixels per millimetre.
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(2000);
    image.setDotsPerMeterY(2000);
    QPainter painter(&image);
    const double scale = 2.0 / (image.logicalDpiX() / 25.4);
    PagePainter(model).paintPage(painter, 0, scale);
    painter.end();

    // The 50 % shaded cell, from 20 mm on, at the top margin.
    EXPECT_NEAR(qGray(image.pixel(2 * 60, 2 * 11)), 127, 3);
    EXPECT_EQ(qGray(image.pixel(2 * 110, 2 * 11)), 255);
    // The first line of the slice is painted, the second stays white.
    const QRect firstLine(40, int(2 * slice->rect.top()), 200, int(2 * slice->rect.height()));
    EXPECT_GT(darkShare(image, firstLine, 128), 0.1);
    const QRect below(40, firstLine.bottom() + 2, 200, firstLine.height());
    EXPECT_EQ(darkShare(image, below, 250), 0.0);
}

namespace {

// Counts the pieces of text a painter draws, clipped from sight or not.
class TextCountingEngine : public QPaintEngine {
public:
    int texts = 0;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts += item.text().trimmed().isEmpty() ? 0 : 1; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return User; }
};

class TextCountingDevice : public QPaintDevice {
public:
    mutable TextCountingEngine engine;
    QPaintEngine *paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 2100;
        case PdmHeight: return 2970;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 254;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

} // namespace

TEST(PagePainter, APageDrawsOnlyItsOwnLinesOfAFlowingText)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Regel %1").arg(i);
    ReportEngine engine(testSetup());
    const PageModel model = engine.run([&lines](ReportEngine &r) {
        r.printText(RichTextBuffer::fromPlainText(lines.join(QLatin1Char('\n'))), r.leftMargin(), r.rightEdge());
    });
    ASSERT_GT(model.pageCount(), 1);
    int drawn = 0;
    for (int page = 0; page < model.pageCount(); ++page) {
        TextCountingDevice device;
        QPainter painter(&device);
        PagePainter(model).paintPage(painter, page);
        painter.end();
        drawn += device.engine.texts;
    }
    EXPECT_EQ(drawn, lines.size());
}
