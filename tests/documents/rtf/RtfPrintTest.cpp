// RTF documents printed through the report engine: what the page model shows of them.
#include "RtfTestSupport.h"

#include "documents/report/PagePainter.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/TextFlow.h"
#include "documents/rtf/RtfReader.h"
#include "documents/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

using namespace report;

namespace {

// A4 with margins of 20 mm, as the rtf command prints.
PageModel print(const QByteArray &rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, &document);
    const RichTextBuffer buffer = RichTextBuffer::fromDocument(document);
    PageSetup setup;
    setup.margins = QMarginsF(20, 20, 20, 20);
    ReportEngine engine(setup);
    return engine.run([&buffer](ReportEngine &page) {
        page.printText(buffer, page.leftMargin(), page.rightEdge());
    });
}

QStringList printedLines(const PageModel &model)
{
    QStringList lines;
    for (const Page &page : model.pages()) {
        for (const RichTextItem *item : page.itemsOf<RichTextItem>())
            lines << item->lines;
    }
    return lines;
}

} // namespace

// Qt's document layout took quadratic time on these; they must print at once.
TEST(RtfPrint, LongDocumentsPrintEveryLine)
{
    QByteArray paragraphs = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 ";
    QByteArray breaks = paragraphs;
    for (int i = 0; i < 6100; ++i)
        paragraphs += "\\pard Regel " + QByteArray::number(i) + "\\par\n";
    for (int i = 0; i < 6500; ++i)
        breaks += "Regel " + QByteArray::number(i) + "\\line\n";
    for (const QByteArray &rtf : {paragraphs + "}", breaks + "}"}) {
        const PageModel model = print(rtf);
        const QStringList lines = printedLines(model);
        ASSERT_GE(lines.size(), 6100);
        EXPECT_EQ(lines.first(), QStringLiteral("Regel 0"));
        EXPECT_TRUE(lines.contains(QStringLiteral("Regel 6099")));
        // About 60 lines of 10 points on a page between 20 mm margins.
        EXPECT_GT(model.pageCount(), lines.size() / 70);
        EXPECT_LT(model.pageCount(), lines.size() / 50);
    }
}

namespace {

struct PrintedLine {
    int page = 0;
    QPointF start; // mm: left of the first glyph or list marker, top of the line
    double textLeft = 0;
    QString text;
};

QList<PrintedLine> printedLineList(const PageModel &model)
{
    QList<PrintedLine> result;
    for (int p = 0; p < model.pageCount(); ++p) {
        for (const RichTextItem *item : model.page(p).itemsOf<RichTextItem>()) {
            for (qsizetype i = 0; i < item->lines.size(); ++i) {
                const QString text = QString(item->lines[i]).replace(u'\t', u' ').simplified();
                result.append(PrintedLine{p + 1, item->lineStarts[i], item->textStarts[i], text});
            }
        }
    }
    return result;
}

// The lines LibreOffice printed of a fixture (name.lines, see sources/extract_lines.py). Dot
// leaders become a blank, as a tab does in our lines.
QList<PrintedLine> libreOfficeLines(const QString &name)
{
    QList<PrintedLine> result;
    static const QRegularExpression leader(QStringLiteral("\\.{3,}"));
    const QString text = QString::fromUtf8(RtfTest::fixture(name + QStringLiteral(".lines")));
    for (const QString &row : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = row.split(u'\t');
        if (fields.size() < 4)
            continue;
        const double left = fields[1].toDouble();
        result.append(PrintedLine{fields[0].toInt(), QPointF(left, fields[2].toDouble()), left,
                                  QString(fields[3]).replace(leader, QStringLiteral(" ")).simplified()});
    }
    return result;
}

class LibreOfficeFixture : public ::testing::TestWithParam<QString> {};

} // namespace

// Every line LibreOffice printed is on the same page of ours, within a millimetre of where
// LibreOffice put it. LibreOffice breaks a list marker and its text, or the cells of a row,
// into lines of their own where ours keeps one line.
TEST_P(LibreOfficeFixture, LinesStandWhereLibreOfficePrintsThem)
{
    constexpr double tolerance = 1.0;
    const QString name = GetParam();
    const PageModel model = print(RtfTest::fixture(name + QStringLiteral(".rtf")));
    const QList<PrintedLine> expected = libreOfficeLines(name);
    const QList<PrintedLine> printed = printedLineList(model);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(model.pageCount(), expected.last().page);
    for (const PrintedLine &line : expected) {
        const std::string what = QStringLiteral("page %1: %2").arg(line.page).arg(line.text).toStdString();
        const auto samePage = [&](const PrintedLine &ours) { return ours.page == line.page; };
        const auto found = std::find_if(printed.cbegin(), printed.cend(), [&](const PrintedLine &ours) {
            return samePage(ours) && (ours.text == line.text || ours.text.startsWith(line.text + u' '));
        });
        if (found != printed.cend()) {
            EXPECT_NEAR(found->start.x(), line.start.x(), tolerance) << what;
            EXPECT_NEAR(found->start.y(), line.start.y(), tolerance) << what;
            continue;
        }
        // The text after a marker, or a later cell of a row.
        const auto after = std::find_if(printed.cbegin(), printed.cend(), [&](const PrintedLine &ours) {
            return samePage(ours) && ours.text.endsWith(u' ' + line.text);
        });
        ASSERT_NE(after, printed.cend()) << "not printed: " << what;
        EXPECT_NEAR(after->start.y(), line.start.y(), tolerance) << what;
        if (after->textLeft > after->start.x() + tolerance) // a marker line: the text's own left
            EXPECT_NEAR(after->textLeft, line.start.x(), tolerance) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LibreOfficeFixture,
                         ::testing::Values(QStringLiteral("libreoffice_print_layout"),
                                           QStringLiteral("libreoffice_numbering")),
                         [](const testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

// What LibreOffice made of our own RTF of the numbering fixture (roundtrip/written_numbering:
// the file as we wrote it and the lines of LibreOffice's PDF of it): the same markers, at the
// same indents from the left margin. The writer must still write that file.
TEST(RtfPrint, LibreOfficeReadsOurListsBack)
{
    const auto document = RtfTest::readFixture(QStringLiteral("libreoffice_numbering.rtf"));
    const auto withoutGenerator = [](QByteArray rtf) {
        static const QRegularExpression generator(QStringLiteral("\\{\\\\\\*\\\\generator [^}]*\\}"));
        return QString::fromLatin1(rtf).remove(generator);
    };
    EXPECT_EQ(withoutGenerator(RtfWriter::write(document.get())),
              withoutGenerator(RtfTest::fixture(QStringLiteral("roundtrip/written_numbering.rtf"))));

    const QList<PrintedLine> theirs = libreOfficeLines(QStringLiteral("roundtrip/written_numbering"));
    const QList<PrintedLine> ours = printedLineList(print(RtfTest::fixture(QStringLiteral("libreoffice_numbering.rtf"))));
    ASSERT_FALSE(theirs.isEmpty());
    ASSERT_FALSE(ours.isEmpty());
    // Our file has no page margins: LibreOffice takes its own; compare from the margin.
    const double theirMargin = theirs.first().start.x();
    const double ourMargin = ours.first().start.x();
    for (const PrintedLine &line : theirs) {
        const auto found = std::find_if(ours.cbegin(), ours.cend(), [&](const PrintedLine &mine) {
            return mine.text == line.text || mine.text.startsWith(line.text + u' ');
        });
        if (found == ours.cend())
            continue; // the text after a marker, in a line of its own
        EXPECT_NEAR(found->start.x() - ourMargin, line.start.x() - theirMargin, 1.0) << line.text.toStdString();
    }
    const QStringList markers = {QStringLiteral("3. Derde punt"), QStringLiteral("5. Vijfde punt"),
                                 QStringLiteral("Artikel 3:"), QStringLiteral("1.2."), QStringLiteral("b) Tweede keuze")};
    for (const QString &marker : markers) {
        EXPECT_TRUE(std::any_of(theirs.cbegin(), theirs.cend(), [&](const PrintedLine &l) { return l.text == marker; }))
            << marker.toStdString();
    }
}

// The lines of the letter layout as painted: the rule under the letterhead, the dots of the
// leader, the rule under the table's first row and no grid.
TEST(RtfPrint, RulesAndLeadersAreDrawnAndNoGridIsAdded)
{
    const PageModel model = print(RtfTest::fixture(QStringLiteral("libreoffice_print_layout.rtf")));
    constexpr int pixelsPerMm = 4;
    QImage image(210 * pixelsPerMm, 297 * pixelsPerMm, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(pixelsPerMm * 1000);
    image.setDotsPerMeterY(pixelsPerMm * 1000);
    QPainter painter(&image);
    PagePainter(model).paintPage(painter, 0, pixelsPerMm / (image.logicalDpiX() / 25.4));
    painter.end();

    const QList<PrintedLine> lines = printedLineList(model);
    const auto lineTop = [&](const QString &start) {
        const auto found = std::find_if(lines.cbegin(), lines.cend(),
                                        [&](const PrintedLine &line) { return line.text.startsWith(start); });
        return found == lines.cend() ? -1.0 : found->start.y();
    };
    // Darkest row of pixels in a band (mm), over a run of x (mm): 0 is black, 255 white.
    const auto darkest = [&](double x1, double x2, double y1, double y2) {
        int result = 255;
        for (int y = int(y1 * pixelsPerMm); y <= int(y2 * pixelsPerMm); ++y) {
            int dark = 0;
            for (int x = int(x1 * pixelsPerMm); x < int(x2 * pixelsPerMm); ++x)
                dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
            if (dark > (x2 - x1) * pixelsPerMm * 0.9)
                result = 0;
        }
        return result;
    };
    const double address = lineTop(QStringLiteral("Fam. Jansen"));
    ASSERT_GT(address, 0);
    // A solid rule across the page between the letterhead and the address.
    EXPECT_EQ(darkest(25, 185, 24, address - 1), 0);

    const double total = lineTop(QStringLiteral("Totaal"));
    ASSERT_GT(total, 0);
    int dots = 0;
    for (int x = 40 * pixelsPerMm; x < 130 * pixelsPerMm; ++x) {
        for (int y = int(total * pixelsPerMm); y < int((total + 4) * pixelsPerMm); ++y)
            dots += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    }
    EXPECT_GT(dots, 50); // a dotted line, where the tab left the room

    const double head = lineTop(QStringLiteral("Omschrijving"));
    const double planting = lineTop(QStringLiteral("Beplanting"));
    ASSERT_GT(planting, head);
    EXPECT_EQ(darkest(25, 135, head + 4, planting - 0.5), 0); // under the first row
    // No vertical lines between the columns, no line under the later rows.
    const double after = lineTop(QStringLiteral("Na de lege"));
    for (const double x : {20.0, 100.0, 140.0}) {
        int dark = 0;
        for (int y = int((planting + 1) * pixelsPerMm); y < int((after - 2) * pixelsPerMm); ++y) {
            for (int dx = -2; dx <= 2; ++dx)
                dark += qGray(image.pixel(int(x * pixelsPerMm) + dx, y)) < 160 ? 1 : 0;
        }
        EXPECT_EQ(dark, 0) << x;
    }
}

// A picture of one inch is printed one inch high and shows its pixels there.
TEST(RtfPrint, PicturesKeepTheirSize)
{
    const PageModel model = print(RtfTest::document(
        "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + RtfTest::imageHex(Qt::red) + "}\\par Onder\\par"));
    const QList<PrintedLine> lines = printedLineList(model);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_NEAR(lines[1].start.y() - lines[0].start.y(), 25.4, 1.5);

    QImage image(210 * 2, 297 * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(2000);
    image.setDotsPerMeterY(2000);
    QPainter painter(&image);
    PagePainter(model).paintPage(painter, 0, 2 / (image.logicalDpiX() / 25.4));
    painter.end();
    // The middle of the inch below the top left corner of the text is red.
    const QPoint middle(int(2 * (20 + 12.7)), int(2 * (lines[0].start.y() + 12.7)));
    EXPECT_EQ(image.pixelColor(middle), QColor(Qt::red));
}
