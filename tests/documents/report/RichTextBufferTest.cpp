#include "documents/report/RichTextBuffer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

using namespace report;

namespace {

bool isBoldAt(const RichTextBuffer &buffer, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&buffer.document()));
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

} // namespace

TEST(RichTextBuffer, LoadsPlainTextAndHtml)
{
    RichTextBuffer buffer;
    ASSERT_TRUE(buffer.loadData(QByteArrayLiteral("Geachte heer,\nMet vriendelijke groet")));
    EXPECT_EQ(buffer.plainText(), "Geachte heer,\nMet vriendelijke groet");
    EXPECT_EQ(buffer.document().blockCount(), 2);

    ASSERT_TRUE(buffer.loadData(QByteArrayLiteral("<html><body><p>Beste <b>[NAAM]</b></p></body></html>")));
    EXPECT_EQ(buffer.plainText(), "Beste [NAAM]");
    EXPECT_TRUE(isBoldAt(buffer, buffer.find("[NAAM]")));

    // Not UTF-8: read as Latin-1, the way old layout files were written.
    ASSERT_TRUE(buffer.loadData(QByteArray("Caf\xe9 ", 5) + QByteArray("\xeb", 1)));
    EXPECT_EQ(buffer.plainText(), QStringLiteral("Café ë"));
    ASSERT_TRUE(buffer.loadData(QByteArrayLiteral("Caf\xc3\xa9")));
    EXPECT_EQ(buffer.plainText(), QStringLiteral("Café"));
}

TEST(RichTextBuffer, RtfGoesThroughThePluggedInReader)
{
    const QByteArray rtf = QByteArrayLiteral("{\\rtf1\\ansi Hallo [NAAM]\\par}");
    RichTextBuffer buffer = RichTextBuffer::fromPlainText(QStringLiteral("oud"));
    EXPECT_FALSE(buffer.loadData(rtf)); // no reader
    EXPECT_TRUE(buffer.isEmpty());

    QByteArray received;
    const RichTextBuffer::RtfLoader reader = [&](const QByteArray &data, QTextDocument &target) {
        received = data;
        target.setPlainText(QStringLiteral("Hallo [NAAM]"));
        return true;
    };
    // A byte order mark and leading blanks do not hide the RTF signature.
    ASSERT_TRUE(buffer.loadData("\xEF\xBB\xBF  " + rtf, reader));
    EXPECT_EQ(received, "\xEF\xBB\xBF  " + rtf);
    EXPECT_EQ(buffer.plainText(), "Hallo [NAAM]");

    const RichTextBuffer::RtfLoader failing = [](const QByteArray &, QTextDocument &target) {
        target.setPlainText(QStringLiteral("half gelezen"));
        return false;
    };
    EXPECT_FALSE(buffer.loadData(rtf, failing));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(RichTextBuffer, LoadsFromFilesAndStreams)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("voet.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Pagina [PAGINA] van [TOTAAL]");
    file.close();

    RichTextBuffer buffer;
    ASSERT_TRUE(buffer.loadFile(path));
    EXPECT_EQ(buffer.plainText(), "Pagina [PAGINA] van [TOTAAL]");
    EXPECT_FALSE(buffer.loadFile(dir.filePath(QStringLiteral("ontbreekt.rtf"))));
    EXPECT_TRUE(buffer.isEmpty());

    QByteArray memo("<p>Slottekst</p>");
    QBuffer stream(&memo);
    ASSERT_TRUE(buffer.load(stream));
    EXPECT_EQ(buffer.plainText(), "Slottekst");
}

TEST(RichTextBuffer, FindsText)
{
    const RichTextBuffer buffer = RichTextBuffer::fromPlainText(QStringLiteral("[Naam]\nt.a.v. [naam] en [NAAM]"));
    EXPECT_EQ(buffer.find("[Naam]"), 0);
    EXPECT_EQ(buffer.find("[Naam]", 1), -1);
    EXPECT_EQ(buffer.find("[NAAM]", 1, Qt::CaseInsensitive), 14);
    EXPECT_EQ(buffer.find("[NAAM]", 15, Qt::CaseInsensitive), 24);
    EXPECT_EQ(buffer.find(""), -1);
    EXPECT_TRUE(buffer.contains("t.a.v."));
    EXPECT_FALSE(buffer.contains("[PLAATS]"));
}

TEST(RichTextBuffer, ReplacesEveryOccurrence)
{
    struct Case {
        const char *text;
        const char *placeholder;
        const char *value;
        const char *expected;
        int count;
    };
    const std::vector<Case> cases = {
        {"[NAAM]\n[ADRES]\n[NAAM]", "[NAAM]", "Jansen", "Jansen\n[ADRES]\nJansen", 2},
        {"[A][A][A]", "[A]", "", "", 3},
        {"x[A]y", "[A]", "[A][A]", "x[A][A]y", 1}, // a value holding the placeholder is not replaced again
        {"geen plaats", "[PLAATS]", "Ede", "geen plaats", 0},
        {"Pagina [PAGINA] van [TOTAAL]", "[PAGINA]", "12", "Pagina 12 van [TOTAAL]", 1},
    };
    for (const Case &c : cases) {
        RichTextBuffer buffer = RichTextBuffer::fromPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(buffer.replaceAll(c.placeholder, c.value), c.count) << c.text;
        EXPECT_EQ(buffer.plainText(), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(RichTextBuffer, ReplacementTakesTheFormatOfThePlaceholder)
{
    RichTextBuffer buffer = RichTextBuffer::fromHtml(QStringLiteral("<p>Aan: <b>[NAAM]</b> te [PLAATS]</p>"));
    buffer.replaceAll("[NAAM]", "Bakker Hoveniers");
    buffer.replaceAll("[PLAATS]", "Zwolle");
    EXPECT_EQ(buffer.plainText(), "Aan: Bakker Hoveniers te Zwolle");
    EXPECT_TRUE(isBoldAt(buffer, buffer.find("Bakker")));
    EXPECT_TRUE(isBoldAt(buffer, buffer.find("Hoveniers") + 8));
    EXPECT_FALSE(isBoldAt(buffer, buffer.find(" te")));
    EXPECT_FALSE(isBoldAt(buffer, buffer.find("Zwolle")));
}

TEST(RichTextBuffer, InsertsAnotherBufferKeepingItsFormat)
{
    RichTextBuffer layout = RichTextBuffer::fromPlainText(QStringLiteral("Briefhoofd\n[AANHEF]\n[REGEL]\nRest"));
    const RichTextBuffer opening = RichTextBuffer::fromHtml(QStringLiteral("<b>Geachte heer,</b><br>Hierbij"));

    const int marker = layout.find("[AANHEF]");
    layout.insert(marker, opening);
    layout.replaceAll("[AANHEF]", QString());
    EXPECT_EQ(layout.plainText(), QStringLiteral("Briefhoofd\nGeachte heer,\nHierbij\n[REGEL]\nRest"));
    EXPECT_TRUE(isBoldAt(layout, layout.find("Geachte")));
    EXPECT_FALSE(isBoldAt(layout, layout.find("Briefhoofd")));

    const int totalWithBuffer = layout.replaceAll("Rest", opening);
    EXPECT_EQ(totalWithBuffer, 1);
    EXPECT_TRUE(layout.plainText().endsWith(QStringLiteral("Geachte heer,\nHierbij")));
}

TEST(RichTextBuffer, DeletesRangesAndCutsAtAMarker)
{
    RichTextBuffer buffer = RichTextBuffer::fromPlainText(QStringLiteral("Kop\n[REGEL]\nregels\n[SLOT]"));
    buffer.remove(0, 4);
    EXPECT_EQ(buffer.plainText(), "[REGEL]\nregels\n[SLOT]");
    buffer.remove(5, 2); // empty range
    buffer.remove(-5, 0);
    EXPECT_EQ(buffer.plainText(), "[REGEL]\nregels\n[SLOT]");
    buffer.truncate(buffer.find("[SLOT]"));
    EXPECT_EQ(buffer.plainText(), "[REGEL]\nregels\n");
    buffer.truncate(buffer.find("[REGEL]"));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.length(), 0);
}

TEST(RichTextBuffer, CopiesAreIndependent)
{
    const RichTextBuffer original = RichTextBuffer::fromPlainText(QStringLiteral("[PAGINA]"));
    RichTextBuffer page = original;
    page.replaceAll("[PAGINA]", "2");
    EXPECT_EQ(original.plainText(), "[PAGINA]");
    EXPECT_EQ(page.plainText(), "2");
    page = original;
    EXPECT_EQ(page.plainText(), "[PAGINA]");
    RichTextBuffer moved = std::move(page);
    EXPECT_EQ(moved.plainText(), "[PAGINA]");
}
