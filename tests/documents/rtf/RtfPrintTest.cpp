// RTF documents printed through the report engine: what the page model shows of them.
#include "RtfTestSupport.h"

#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/TextFlow.h"
#include "documents/rtf/RtfReader.h"

#include <gtest/gtest.h>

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
