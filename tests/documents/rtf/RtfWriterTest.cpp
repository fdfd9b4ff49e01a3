// The writer: what it puts in the file, and that reading it back gives the same document.

#include "RtfTestSupport.h"

#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfReader.h"
#include "documents/rtf/RtfWriter.h"

#include <QImage>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace RtfTest;

namespace {

std::unique_ptr<QTextDocument> roundTrip(const QTextDocument &document)
{
    // Writes with RtfWriter and reads the bytes back into a new document that the caller owns.
    return read(RtfWriter::write(&document));
}

QTextCharFormat plain()
{
    // Arial 10 pt is set explicitly, so describe's fallback to document defaults only applies
    // where a case leaves the format empty on purpose.
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(10);
    return format;
}

template<typename Change>
QTextCharFormat with(Change change)
{
    // Each format starts from plain() and gets one change, so it differs from the base text only
    // in what the case tests.
    QTextCharFormat format = plain();
    change(format);
    return format;
}

void paragraph(QTextCursor &cursor, const QString &text, const QTextBlockFormat &format = {},
               const QTextCharFormat &chars = plain())
{
    // length() counts the block separator, so 1 means an empty block. Only an empty first block
    // outside a table gets its format set in place. Any other position starts a new block, so the
    // document does not begin with an extra empty paragraph. The char format passed to insertBlock
    // also formats empty paragraphs.
    if (cursor.block().length() > 1 || cursor.block().previous().isValid() || cursor.currentTable())
        cursor.insertBlock(format, chars);
    else
        cursor.setBlockFormat(format);
    cursor.insertText(text, chars);
}

QTextTableFormat tableFormat(int columns, qreal width = 120)
{
    // One-point border, no cell spacing, and every column fixed at the given width. For example
    // tableFormat(3) gives three fixed 120-point columns.
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellSpacing(0);
    format.setColumnWidthConstraints(QList<QTextLength>(columns, QTextLength(QTextLength::FixedLength, width)));
    return format;
}

void fillCell(QTextTable *table, int row, int column, const QString &text)
{
    // Text goes in at the start of the cell, in the plain format.
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    cursor.insertText(text, plain());
}

} // namespace

// ---------------------------------------------------------------------------------------
// What goes into the file

struct EncodingCase {
    // The name is shown in failure output, text is the document content, and rtf is the exact
    // fragment the writer must produce.
    const char *name;
    QString text;
    QByteArray rtf;
};

// gtest finds this overload to print the parameter by its name in test names and failure messages.
void PrintTo(const EncodingCase &encodingCase, std::ostream *out)
{
    *out << encodingCase.name;
}

class RtfWriterEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(RtfWriterEncoding, WritesText)
{
    QTextDocument document;
    QTextCursor(&document).insertText(GetParam().text);
    const QByteArray rtf = RtfWriter::write(&document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf.constData();
    // The fragment must follow a space that ends the preceding control word and be followed by
    // "}". For the surrogate pair, each UTF-16 half is written as a signed 16-bit number: 0xD83D =
    // 55357 gives 55357 - 65536 = -10179.
    EXPECT_TRUE(rtf.contains(QByteArray(" " + GetParam().rtf + "}"))) << rtf.constData();
    EXPECT_TRUE(std::all_of(rtf.cbegin(), rtf.cend(), [](char c) { return (c & 0x80) == 0; }));
}

// Letters of code page 1252 as \'xx, so that every reader shows them; the rest as \uN?.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfWriterEncoding,
    testing::Values(EncodingCase{"ASCII as it is", QStringLiteral("Tuin"), "Tuin"},
                    EncodingCase{"accent", QStringLiteral("café"), "caf\\'e9"},
                    EncodingCase{"euro", QStringLiteral("€ 12,50"), "\\'80 12,50"},
                    EncodingCase{"quotes and dash", QStringLiteral("‘quote’ – ok"), "\\'91quote\\'92 \\'96 ok"},
                    EncodingCase{"greek", QStringLiteral("Ω"), "\\u937?"},
                    EncodingCase{"CJK", QStringLiteral("柔"), "\\u26580?"},
                    EncodingCase{"surrogate pair", QStringLiteral("💩"), "\\u-10179?\\u-9047?"},
                    EncodingCase{"C1 control code is no 1252 byte", QStringLiteral("\u0081"), "\\u129?"},
                    EncodingCase{"braces and backslash", QStringLiteral("{x}\\"), "\\{x\\}\\\\"},
                    EncodingCase{"tab", QStringLiteral("a\tb"), "a\\tab b"},
                    EncodingCase{"spaces and hyphens", QStringLiteral("a\u00A0b\u00ADc\u2011d"), "a\\~b\\-c\\_d"},
                    EncodingCase{"line break", QStringLiteral("a\u2028b"), "a\\line b"}));

TEST(RtfWriter, FontAndColourTablesListWhatIsUsed)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a"), with([](QTextCharFormat &f) { f.setForeground(QColor(0, 77, 187)); }));
    cursor.insertText(QStringLiteral("b"), with([](QTextCharFormat &f) {
        f.setFontFamilies({QStringLiteral("Courier New")});
        f.setBackground(Qt::yellow);
    }));
    const QByteArray rtf = RtfWriter::write(&document);
    // Arial comes from plain() on "a", and Courier New is used by "b".
    EXPECT_TRUE(rtf.contains("\\fcharset0 Arial;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\fcharset0 Courier New;}"));
    // The colour table holds only the two colours used, in order of first use: the foreground of
    // "a", then the background of "b". It starts with the empty default entry.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red0\\green77\\blue187;\\red255\\green255\\blue0;}"));
}

// ---------------------------------------------------------------------------------------
// Round trips of documents built here

struct RoundTripCase {
    const char *name;
    // Fills an empty document, and the test then compares it with its written and re-read copy.
    std::function<void(QTextDocument &)> build;
};

void PrintTo(const RoundTripCase &roundTripCase, std::ostream *out)
{
    *out << roundTripCase.name;
}

class RtfRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, ReadsBackTheSameDocument)
{
    QTextDocument original;
    GetParam().build(original);
    const auto copy = roundTrip(original);
    // The written RTF is printed when the descriptions differ, so the failure shows what the
    // writer produced.
    EXPECT_EQ(describe(*copy), describe(original)) << RtfWriter::write(&original).constData();
    EXPECT_EQ(copy->toPlainText(), original.toPlainText());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfRoundTrip,
    testing::Values(
        RoundTripCase{"character formats", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            // Each run differs from plain in one property. The last run has an empty format, so
            // its family and size must read back as the document defaults.
            cursor.insertText(QStringLiteral("plain "), plain());
            cursor.insertText(QStringLiteral("bold "), with([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }));
            cursor.insertText(QStringLiteral("italic "), with([](QTextCharFormat &f) { f.setFontItalic(true); }));
            cursor.insertText(QStringLiteral("under "), with([](QTextCharFormat &f) { f.setFontUnderline(true); }));
            cursor.insertText(QStringLiteral("dash "), with([](QTextCharFormat &f) {
                f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            }));
            cursor.insertText(QStringLiteral("dots "), with([](QTextCharFormat &f) {
                f.setUnderlineStyle(QTextCharFormat::DotLine);
            }));
            cursor.insertText(QStringLiteral("wave "), with([](QTextCharFormat &f) {
                f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            }));
            cursor.insertText(QStringLiteral("struck "), with([](QTextCharFormat &f) { f.setFontStrikeOut(true); }));
            cursor.insertText(QStringLiteral("small "), with([](QTextCharFormat &f) { f.setFontPointSize(7.5); }));
            cursor.insertText(QStringLiteral("big "), with([](QTextCharFormat &f) { f.setFontPointSize(28); }));
            cursor.insertText(QStringLiteral("serif "), with([](QTextCharFormat &f) {
                f.setFontFamilies({QStringLiteral("Times New Roman")});
            }));
            cursor.insertText(QStringLiteral("red "), with([](QTextCharFormat &f) { f.setForeground(Qt::red); }));
            cursor.insertText(QStringLiteral("marked "), with([](QTextCharFormat &f) { f.setBackground(Qt::yellow); }));
            cursor.insertText(QStringLiteral("up "), with([](QTextCharFormat &f) {
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            }));
            cursor.insertText(QStringLiteral("down "), with([](QTextCharFormat &f) {
                f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            }));
            cursor.insertText(QStringLiteral("caps "), with([](QTextCharFormat &f) {
                f.setFontCapitalization(QFont::SmallCaps);
            }));
            cursor.insertText(QStringLiteral("all of it"), with([](QTextCharFormat &f) {
                f.setFontWeight(QFont::Bold);
                f.setFontItalic(true);
                f.setFontUnderline(true);
                f.setForeground(QColor(0, 77, 187));
                f.setFontPointSize(14);
            }));
            cursor.insertText(QStringLiteral(" no family or size"), QTextCharFormat());
        }},
        RoundTripCase{"special characters", [](QTextDocument &document) {
            // All special characters from the encoding cases, plus two placeholders, in one
            // paragraph.
            QTextCursor(&document).insertText(
                QStringLiteral("Tab\there, nbsp\u00A0x, soft\u00ADhyphen, hard\u2011hyphen, line\u2028break, "
                               "{braces} and \\ back, € é ß Ÿ, Ω 柔道 💩, [NAAM] [AANHEF]"),
                plain());
        }},
        RoundTripCase{"paragraph formats", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
            for (const Qt::Alignment alignment : alignments) {
                QTextBlockFormat format;
                format.setAlignment(alignment);
                // The label holds the flag's value, for example AlignHCenter gives "aligned 4".
                paragraph(cursor, QStringLiteral("aligned %1").arg(int(alignment)), format);
            }
            QTextBlockFormat indents;
            indents.setLeftMargin(48);
            indents.setRightMargin(24);
            // A negative text indent gives a hanging first line that starts 24 points left of the
            // 48-point margin.
            indents.setTextIndent(-24);
            indents.setTopMargin(16);
            indents.setBottomMargin(8);
            paragraph(cursor, QStringLiteral("indents and spacing"), indents);
            const struct {
                int type;
                // For ProportionalHeight, 150 is a percentage of normal line height. The other two
                // types are in points.
                qreal height;
            } lines[] = {{QTextBlockFormat::ProportionalHeight, 150},
                         {QTextBlockFormat::FixedHeight, 20},
                         {QTextBlockFormat::MinimumHeight, 18}};
            for (const auto &line : lines) {
                QTextBlockFormat format;
                format.setLineHeight(line.height, line.type);
                paragraph(cursor, QStringLiteral("line height"), format);
            }
            QTextBlockFormat tabs;
            // The delimiter tab aligns on ',' as in "12,50". It is the only tab type that carries
            // a character.
            tabs.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab),
                                  QTextOption::Tab(300, QTextOption::CenterTab),
                                  QTextOption::Tab(480, QTextOption::RightTab),
                                  QTextOption::Tab(600, QTextOption::DelimiterTab, QLatin1Char(','))});
            paragraph(cursor, QStringLiteral("a\tb\tc\t12,50"), tabs);
            QTextBlockFormat pageBreak;
            pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            paragraph(cursor, QStringLiteral("new page"), pageBreak);
        }},
        RoundTripCase{"empty paragraphs", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            // Two empty paragraphs in the middle and one at the end, so the writer must keep every
            // empty paragraph, including the last.
            paragraph(cursor, QStringLiteral("A"));
            paragraph(cursor, QString());
            paragraph(cursor, QString());
            paragraph(cursor, QStringLiteral("B"));
            paragraph(cursor, QString());
        }},
        RoundTripCase{"lists", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            paragraph(cursor, QStringLiteral("Intro"));
            // The first item is written as a paragraph and then turned into a new list. Later
            // items are added to that same list. The suffix is set only when given, so the other
            // lists keep an unset suffix.
            const auto list = [&](QTextListFormat::Style style, int indent, const QStringList &items,
                                  const QString &suffix = QString()) {
                QTextListFormat format;
                format.setStyle(style);
                format.setIndent(indent);
                if (!suffix.isEmpty())
                    format.setNumberSuffix(suffix);
                paragraph(cursor, items.first());
                QTextList *created = cursor.createList(format);
                for (const QString &item : items.mid(1)) {
                    paragraph(cursor, item);
                    created->add(cursor.block());
                }
            };
            list(QTextListFormat::ListDisc, 1, {QStringLiteral("bullet 1"), QStringLiteral("bullet 2")});
            list(QTextListFormat::ListCircle, 2, {QStringLiteral("sub 1"), QStringLiteral("sub 2")});
            list(QTextListFormat::ListSquare, 3, {QStringLiteral("deeper")});
            paragraph(cursor, QStringLiteral("between"));
            list(QTextListFormat::ListDecimal, 1, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")},
                 QStringLiteral(")"));
            paragraph(cursor, QStringLiteral("between"));
            list(QTextListFormat::ListLowerAlpha, 1, {QStringLiteral("a"), QStringLiteral("b")});
            paragraph(cursor, QStringLiteral("between"));
            list(QTextListFormat::ListUpperRoman, 1, {QStringLiteral("I"), QStringLiteral("II")});
        }},
        RoundTripCase{"table", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            paragraph(cursor, QStringLiteral("Offerte"));
            QTextTableFormat format = tableFormat(3);
            // The three columns are set to 200, 80 and 100 points, replacing the equal widths from
            // tableFormat.
            format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200),
                                              QTextLength(QTextLength::FixedLength, 80),
                                              QTextLength(QTextLength::FixedLength, 100)});
            QTextTable *table = cursor.insertTable(2, 3, format);
            fillCell(table, 0, 0, QStringLiteral("Omschrijving"));
            fillCell(table, 0, 1, QStringLiteral("Aantal"));
            fillCell(table, 0, 2, QStringLiteral("Bedrag"));
            fillCell(table, 1, 0, QStringLiteral("Bestrating"));
            // The cell's last position is after "Bestrating", so the new right-aligned, italic
            // paragraph becomes the cell's second block.
            QTextCursor second = table->cellAt(1, 0).lastCursorPosition();
            QTextBlockFormat right;
            right.setAlignment(Qt::AlignRight);
            second.insertBlock(right, plain());
            second.insertText(QStringLiteral("tweede regel"), with([](QTextCharFormat &f) { f.setFontItalic(true); }));
            fillCell(table, 1, 1, QStringLiteral("12"));
            fillCell(table, 1, 2, QStringLiteral("€ 1.250,00"));
            QTextTableCellFormat shaded;
            shaded.setBackground(QColor(220, 220, 220));
            // Cell (0,2) gets a grey background and middle vertical alignment, both of which
            // describe reports.
            shaded.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            table->cellAt(0, 2).setFormat(shaded);
            // lastPosition()+1 is in the block after the table, so the closing paragraph lands
            // outside it.
            cursor.setPosition(table->lastPosition() + 1);
            paragraph(cursor, QStringLiteral("Met vriendelijke groet"));
        }},
        RoundTripCase{"table without borders first in the document", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            // No paragraph comes before the table, and border 0 reads as border=0 in describe.
            QTextTableFormat format = tableFormat(2);
            format.setBorder(0);
            QTextTable *table = cursor.insertTable(1, 2, format);
            fillCell(table, 0, 0, QStringLiteral("left"));
            fillCell(table, 0, 1, QStringLiteral("right"));
        }},
        RoundTripCase{"merged cells", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            paragraph(cursor, QStringLiteral("x"));
            QTextTable *table = cursor.insertTable(3, 3, tableFormat(3));
            // Merging (0,0)-(0,1) and (1,2)-(2,2) leaves seven of nine positions as cells. Filled
            // in row order they get: wide (0,0), c (0,2), d (1,0), e (1,1), tall (1,2), g (2,0), h
            // (2,1).
            table->mergeCells(0, 0, 1, 2);
            table->mergeCells(1, 2, 2, 1);
            const QString texts[] = {QStringLiteral("wide"), QStringLiteral("c"), QStringLiteral("d"),
                                     QStringLiteral("e"), QStringLiteral("tall"), QStringLiteral("g"),
                                     QStringLiteral("h")};
            int next = 0;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    if (cell.row() == row && cell.column() == column)
                        fillCell(table, row, column, texts[next++]);
                }
            }
        }},
        RoundTripCase{"nested table", [](QTextDocument &document) {
            QTextCursor cursor(&document);
            paragraph(cursor, QStringLiteral("x"));
            // The outer table has two 300-point columns. The inner table sits in its first cell
            // between the texts "before" and "after".
            QTextTable *outer = cursor.insertTable(1, 2, tableFormat(2, 300));
            QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
            inCell.insertText(QStringLiteral("before"), plain());
            QTextTable *inner = inCell.insertTable(2, 2, tableFormat(2, 100));
            fillCell(inner, 0, 0, QStringLiteral("n1"));
            fillCell(inner, 0, 1, QStringLiteral("n2"));
            fillCell(inner, 1, 0, QStringLiteral("n3"));
            fillCell(inner, 1, 1, QStringLiteral("n4"));
            // The position just after the inner table is still inside the outer cell, so "after"
            // follows the inner table there.
            inCell.setPosition(inner->lastPosition() + 1);
            inCell.insertText(QStringLiteral("after"), plain());
            fillCell(outer, 0, 1, QStringLiteral("second"));
        }},
        RoundTripCase{"pictures", [](QTextDocument &document) {
            // A 5x4 transparent picture with one green pixel, so the pixel hash in describe
            // catches any change to colour or alpha.
            QImage logo(5, 4, QImage::Format_ARGB32);
            logo.fill(Qt::transparent);
            logo.setPixelColor(1, 2, QColor(0, 128, 0));
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")), logo);
            QTextCursor cursor(&document);
            cursor.insertText(QStringLiteral("Logo: "), plain());
            QTextImageFormat sized;
            sized.setName(QStringLiteral("logo.png"));
            sized.setWidth(100);
            sized.setHeight(80);
            cursor.insertImage(sized);
            QTextImageFormat natural;
            natural.setName(QStringLiteral("logo.png"));
            // With no size set, describe compares the derived natural size of 5x4 against the
            // 100x80 of the first picture.
            cursor.insertImage(natural);
            cursor.insertText(QStringLiteral(" end"), plain());
        }}));

// ---------------------------------------------------------------------------------------
// Round trips of the fixtures: what was read must survive being written

namespace {

// Where text starts in the blocks of the document, and whether all of it has one format.
struct Occurrence {
    // Document position of the first character of the match.
    int position;
    // True when one fragment covers the whole match, that is the whole text has one format.
    bool oneFormat;
};

QList<Occurrence> occurrences(const QTextDocument &document, const QString &text)
{
    QList<Occurrence> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Searching again from at+1 finds overlapping matches too. Each block is searched
        // separately, so text split across paragraphs is not found.
        for (qsizetype at = block.text().indexOf(text); at >= 0; at = block.text().indexOf(text, at + 1)) {
            const int position = block.position() + int(at);
            bool oneFormat = false;
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Only the fragment holding the first character decides. For example a match at 10
                // of length 6 in a fragment 5..20 gives 20 >= 16, true. If "[NA" ends that
                // fragment at 13, it gives false.
                if (fragment.contains(position))
                    oneFormat = fragment.position() + fragment.length() >= position + text.size();
            }
            found.append({position, oneFormat});
        }
    }
    return found;
}

} // namespace

class RtfFixtureRoundTrip : public testing::TestWithParam<QString> {};

TEST_P(RtfFixtureRoundTrip, WritingAndReadingKeepsTheDocument)
{
    // The fixture is read, written, and read again. The second document must describe the same as
    // the first and give the fixture's expected text and the same picture count.
    const auto first = readFixture(GetParam());
    const QByteArray written = RtfWriter::write(first.get());
    const auto second = read(written);
    EXPECT_EQ(describe(*second), describe(*first));
    EXPECT_EQ(documentToPlainText(second.get()), fixtureText(GetParam()));
    EXPECT_EQ(pictures(*second).size(), pictures(*first).size());
    // Nothing is lost or added on the way, so the next save writes the same file.
    EXPECT_EQ(RtfWriter::write(second.get()), written);
}

// A page layout is filled in by finding its placeholders in the text: each must come back
// in one piece, with the formats of its characters.
TEST_P(RtfFixtureRoundTrip, PlaceholdersAndMarkersStayWhole)
{
    const auto first = readFixture(GetParam());
    const QByteArray written = RtfWriter::write(first.get());
    const auto second = read(written);
    for (const QString &placeholder : placeholders()) {
        SCOPED_TRACE(placeholder.toStdString());
        const QList<Occurrence> before = occurrences(*first, placeholder);
        const QList<Occurrence> after = occurrences(*second, placeholder);
        // A differing count stops the checks for this placeholder, since the indices below would
        // no longer line up.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].position, before[i].position);
            EXPECT_EQ(after[i].oneFormat, before[i].oneFormat);
            for (int offset = 0; offset < placeholder.size(); ++offset) {
                QTextCursor original(first.get());
                // The +1 again reads the character at the offset, not the one before it, because
                // of how cursor charFormat works.
                original.setPosition(before[i].position + offset + 1);
                QTextCursor copy(second.get());
                copy.setPosition(after[i].position + offset + 1);
                EXPECT_EQ(copy.charFormat(), original.charFormat()) << offset;
            }
        }
        // In one format it is one run of text in the file too, for anyone who searches there.
        const auto whole = std::count_if(before.cbegin(), before.cend(), [](const Occurrence &o) { return o.oneFormat; });
        // A placeholder whose characters share one format must appear as one contiguous run in the
        // written bytes. Split ones must not. The count of exact byte matches therefore equals the
        // number of one-format occurrences.
        EXPECT_EQ(written.count(placeholder.toLatin1()), whole);
    }
}

// Creates one test per fixture file, named by fixtureTestName.
INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureRoundTrip, testing::ValuesIn(fixtureNames()), fixtureTestName);

TEST(RtfFixturePlaceholders, TheLetterHoldsEveryPlaceholderOnce)
{
    // Guards the fixture itself, so the tests above have every placeholder to check.
    const auto letter = readFixture(QStringLiteral("libreoffice_letter.rtf"));
    for (const QString &placeholder : placeholders())
        EXPECT_EQ(occurrences(*letter, placeholder).size(), 1) << placeholder.toStdString();
}

// "[NA" bold and "AM]" plain: the writer puts the halves in groups of their own, and
// reading them gives one "[NAAM]" again.
TEST(RtfFixturePlaceholders, APlaceholderInTwoFormatsIsReadBackWhole)
{
    // Both fixtures hold one "[NAAM]" in two formats. The written file must not contain it as one
    // run.
    for (const char *file : {"libreoffice_letter.rtf", "hand_wordpad.rtf"}) {
        SCOPED_TRACE(file);
        const auto original = readFixture(QString::fromLatin1(file));
        const QList<Occurrence> before = occurrences(*original, QStringLiteral("[NAAM]"));
        ASSERT_EQ(before.size(), 1);
        EXPECT_FALSE(before.first().oneFormat);

        QByteArray written = RtfWriter::write(original.get());
        EXPECT_FALSE(written.contains("[NAAM]"));
        // Each round reads what the previous round wrote. After three saves the block text must
        // still be whole and the halves must still be bold and normal.
        for (int round = 0; round < 3; ++round) {
            const auto copy = read(written);
            EXPECT_EQ(blockWith(*copy, QStringLiteral("[NAAM]")).text(), blockWith(*original, QStringLiteral("[NAAM]")).text());
            EXPECT_EQ(formatOf(*copy, QStringLiteral("[NA")).fontWeight(), QFont::Bold);
            EXPECT_EQ(formatOf(*copy, QStringLiteral("AM]")).fontWeight(), QFont::Normal);
            written = RtfWriter::write(copy.get());
        }
    }
}

TEST(RtfWriter, ScaledPicturesKeepTheirSize)
{
    // Three size specifications: goal size with both scales, only scales, and goal size with a
    // large vertical scale. Each picture's shown width and height must survive one round trip.
    for (const char *size : {"\\picwgoal1001\\pichgoal999\\picscalex57\\picscaley33", "\\picscalex1\\picscaley7",
                             "\\picwgoal7\\pichgoal3000\\picscaley1000"}) {
        SCOPED_TRACE(size);
        // imageHex defaults to a 4x3 PNG. The space ends the last control word before the hex
        // data.
        const auto first = read(RtfTest::document(QByteArray("{\\pict\\pngblip") + size + ' ' + imageHex(Qt::red) + "}"));
        ASSERT_EQ(pictures(*first).size(), 1);
        const auto second = roundTrip(*first);
        ASSERT_EQ(pictures(*second).size(), 1);
        EXPECT_DOUBLE_EQ(pictures(*second).first().width(), pictures(*first).first().width());
        EXPECT_DOUBLE_EQ(pictures(*second).first().height(), pictures(*first).first().height());
    }
}

TEST(RtfWriter, EmptyDocument)
{
    // A Qt document never has zero blocks. An empty one must read back as empty, with exactly that
    // one block.
    QTextDocument document;
    const auto copy = roundTrip(document);
    EXPECT_TRUE(copy->isEmpty());
    EXPECT_EQ(copy->blockCount(), 1);
}
