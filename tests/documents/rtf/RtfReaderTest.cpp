// Small hand-made documents, one feature each.

#include "RtfTestSupport.h"

#include "documents/rtf/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

using namespace RtfTest;

namespace {

QString textOf(const QByteArray &body)
{
    return blockTexts(*read(document(body))).join(QLatin1Char('\n'));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Text

struct TextCase {
    const char *name;
    QByteArray body;
    QString text;
};

void PrintTo(const TextCase &textCase, std::ostream *out)
{
    *out << textCase.name;
}

class RtfReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, ReadsAs)
{
    EXPECT_EQ(textOf(GetParam().body), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    SpecialCharacters, RtfReaderText,
    testing::Values(
        TextCase{"emdash", "a\\emdash b", QStringLiteral("a—b")},
        TextCase{"endash", "1\\endash 2", QStringLiteral("1–2")},
        TextCase{"bullet", "\\bullet x", QStringLiteral("•x")},
        TextCase{"single quotes", "\\lquote x\\rquote", QStringLiteral("‘x’")},
        TextCase{"double quotes", "\\ldblquote x\\rdblquote", QStringLiteral("“x”")},
        TextCase{"non-breaking space", "a\\~b", QStringLiteral("a\u00A0b")},
        TextCase{"optional hyphen", "a\\-b", QStringLiteral("a\u00ADb")},
        TextCase{"non-breaking hyphen", "a\\_b", QStringLiteral("a\u2011b")},
        TextCase{"escaped braces and backslash", "\\{x\\}\\\\", QStringLiteral("{x}\\")},
        TextCase{"tab", "a\\tab b", QStringLiteral("a\tb")},
        TextCase{"line break stays in the paragraph", "a\\line b", QStringLiteral("a\u2028b")},
        TextCase{"escaped line end is a paragraph", "a\\\nb", QStringLiteral("a\nb")},
        TextCase{"raw line ends are no text", "a\r\nb\nc", QStringLiteral("abc")},
        TextCase{"space after a control word is its end", "\\b  two", QStringLiteral(" two")},
        TextCase{"bracketed placeholder split by formatting", "[{\\b NA}AM]", QStringLiteral("[NAAM]")}));

INSTANTIATE_TEST_SUITE_P(
    CodePages, RtfReaderText,
    testing::Values(
        TextCase{"windows-1252 hex", "\\'80 caf\\'e9 \\'9f", QStringLiteral("€ café Ÿ")},
        TextCase{"raw 8-bit text in the code page", "caf\xe9", QStringLiteral("café")},
        TextCase{"ansicpg 1250", "\\ansicpg1250 \\'9a\\'e8", QStringLiteral("šč")},
        TextCase{"font charset overrides the document", "\\f4\\'b9\\f0\\'b9", QStringLiteral("ą¹")},
        TextCase{"symbol font bullet", "\\f2\\'b7", QStringLiteral("•")},
        TextCase{"symbol font greek", "\\f2 abg", QStringLiteral("αβγ")},
        TextCase{"symbol font private-use escape", "\\f2\\u-3913?", QStringLiteral("•")},
        TextCase{"wingdings square and tick", "\\f3\\'a7\\'fc", QStringLiteral("▪✓")},
        TextCase{"unknown code page reads as 1252", "\\ansicpg99999 \\'e9", QStringLiteral("é")}));

INSTANTIATE_TEST_SUITE_P(
    UnicodeEscapes, RtfReaderText,
    testing::Values(
        TextCase{"fallback character skipped", "caf\\u233?s", QStringLiteral("cafés")},
        TextCase{"negative value", "\\u-4064?", QStringLiteral("\uF020")},
        TextCase{"uc0 skips nothing", "\\uc0\\u8364 x", QStringLiteral("€x")},
        TextCase{"uc2 skips two hex escapes", "\\uc2\\u8364\\'80\\'81x", QStringLiteral("€x")},
        TextCase{"uc counts a control word as one", "\\u8364\\tab x", QStringLiteral("€x")},
        TextCase{"uc skips characters of a text run", "{\\uc3\\u8364 abcd}e", QStringLiteral("€de")},
        TextCase{"skipping stops at the group end", "{\\uc5\\u8364 ab}c", QStringLiteral("€c")},
        TextCase{"uc is scoped to its group", "{\\uc0 a}\\u8364?b", QStringLiteral("a€b")},
        TextCase{"surrogate pair as signed values", "\\u-10179?\\u-9047?", QStringLiteral("💩")},
        TextCase{"surrogate pair as unsigned values", "\\u55357?\\u56489?", QStringLiteral("💩")},
        TextCase{"lone high surrogate", "\\u-10179?x", QStringLiteral("\uFFFDx")},
        TextCase{"lone low surrogate", "x\\u-9047?", QStringLiteral("x\uFFFD")},
        TextCase{"value beyond Unicode", "\\u99999999?x", QStringLiteral("\uFFFDx")}));

INSTANTIATE_TEST_SUITE_P(
    SkippedContent, RtfReaderText,
    testing::Values(
        TextCase{"unknown control words", "a\\foo123 b\\bar c", QStringLiteral("abc")},
        TextCase{"unknown ignorable destination", "a{\\*\\unknown hidden}b", QStringLiteral("ab")},
        TextCase{"bookmark", "a{\\*\\bkmkstart x}b", QStringLiteral("ab")},
        TextCase{"field result without its instruction", "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}",
                 QStringLiteral("7")},
        TextCase{"field instruction without star", "{\\field{\\fldinst HYPERLINK x}{\\fldrslt link}}",
                 QStringLiteral("link")},
        TextCase{"header", "{\\header Kop\\par}Tekst", QStringLiteral("Tekst")},
        TextCase{"footnote", "a{\\footnote note}b", QStringLiteral("ab")},
        TextCase{"hidden text", "a{\\v hidden}b", QStringLiteral("ab")},
        TextCase{"deleted revision", "a{\\deleted old}b", QStringLiteral("ab")},
        TextCase{"document information", "{\\info{\\title T}{\\author A}}x", QStringLiteral("x")},
        TextCase{"style sheet", "{\\stylesheet{\\s1\\b Heading 1;}}x", QStringLiteral("x")},
        TextCase{"NUL and control bytes", QByteArray("a\0b\x01" "c", 5), QStringLiteral("abc")}));

TEST(RtfReader, ParagraphsAndEmptyParagraphs)
{
    EXPECT_EQ(blockTexts(*read("{\\rtf1 }")), QStringList{QString()});
    // A final \par ends the last paragraph; it does not start another.
    EXPECT_EQ(blockTexts(*read("{\\rtf1 A\\par}")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(blockTexts(*read("{\\rtf1 A\\par\\par}")), (QStringList{QStringLiteral("A"), QString()}));
    EXPECT_EQ(blockTexts(*read("{\\rtf1 A\\par B}")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(RtfReader, EmptyParagraphKeepsTheHeightOfItsMark)
{
    const auto document = read(RtfTest::document("A\\par\\fs40\\par B"));
    EXPECT_EQ(document->findBlockByNumber(1).charFormat().fontPointSize(), 20);
}

TEST(RtfReader, StringInputTakesCharactersAsCharacters)
{
    QTextDocument document;
    RtfReader::read(QStringLiteral("{\\rtf1 Café € {\\b caf\\'e9}}"), &document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Café € café"));
}

// ---------------------------------------------------------------------------------------
// Character formatting

struct FormatCase {
    const char *name;
    QByteArray body;  // formats the text "X"
    std::function<void(const QTextCharFormat &)> check;
};

void PrintTo(const FormatCase &formatCase, std::ostream *out)
{
    *out << formatCase.name;
}

class RtfReaderCharacterFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(RtfReaderCharacterFormat, Applies)
{
    const auto document = read(RtfTest::document(GetParam().body));
    GetParam().check(formatOf(*document, QStringLiteral("X")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderCharacterFormat,
    testing::Values(
        FormatCase{"defaults are font deff0 at 12 points", "X",
                   [](const QTextCharFormat &f) {
                       EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
                       EXPECT_EQ(f.fontPointSize(), 12);
                       EXPECT_EQ(f.fontWeight(), QFont::Normal);
                       EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
                   }},
        FormatCase{"bold", "\\b X", [](const QTextCharFormat &f) { EXPECT_EQ(f.fontWeight(), QFont::Bold); }},
        FormatCase{"bold switched off", "\\b\\b0 X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.fontWeight(), QFont::Normal); }},
        FormatCase{"italic", "\\i X", [](const QTextCharFormat &f) { EXPECT_TRUE(f.fontItalic()); }},
        FormatCase{"underline", "\\ul X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::SingleUnderline); }},
        FormatCase{"underline ended", "\\ul\\ulnone X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::NoUnderline); }},
        FormatCase{"underline switched off with ul0", "\\ul\\ul0 X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::NoUnderline); }},
        FormatCase{"double underline reads as single", "\\uldb X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::SingleUnderline); }},
        FormatCase{"dotted underline", "\\uld X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::DotLine); }},
        FormatCase{"wave underline", "\\ulwave X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.underlineStyle(), QTextCharFormat::WaveUnderline); }},
        FormatCase{"strike", "\\strike X", [](const QTextCharFormat &f) { EXPECT_TRUE(f.fontStrikeOut()); }},
        FormatCase{"size in half points", "\\fs21 X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.fontPointSize(), 10.5); }},
        FormatCase{"font from the table", "\\f1 X",
                   [](const QTextCharFormat &f) {
                       EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
                   }},
        FormatCase{"font missing from the table", "\\f77 X",
                   [](const QTextCharFormat &f) { EXPECT_TRUE(f.fontFamilies().toStringList().isEmpty()); }},
        FormatCase{"colour", "\\cf1 X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.foreground().color(), QColor(Qt::red)); }},
        FormatCase{"colour 0 is automatic", "\\cf1\\cf0 X",
                   [](const QTextCharFormat &f) { EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)); }},
        FormatCase{"colour past the table", "\\cf99 X",
                   [](const QTextCharFormat &f) { EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)); }},
        FormatCase{"highlight", "\\highlight4 X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.background().color(), QColor(Qt::yellow)); }},
        FormatCase{"shading", "\\chcbpat3 X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.background().color(), QColor(Qt::blue)); }},
        FormatCase{"superscript", "\\super X",
                   [](const QTextCharFormat &f) {
                       EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignSuperScript);
                   }},
        FormatCase{"subscript ended", "\\sub\\nosupersub X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignNormal); }},
        FormatCase{"small capitals", "\\scaps X",
                   [](const QTextCharFormat &f) { EXPECT_EQ(f.fontCapitalization(), QFont::SmallCaps); }},
        FormatCase{"plain resets everything", "\\b\\i\\ul\\strike\\fs40\\f1\\cf1\\highlight4\\plain X",
                   [](const QTextCharFormat &f) {
                       EXPECT_EQ(f.fontWeight(), QFont::Normal);
                       EXPECT_FALSE(f.fontItalic());
                       EXPECT_FALSE(f.fontUnderline());
                       EXPECT_FALSE(f.fontStrikeOut());
                       EXPECT_EQ(f.fontPointSize(), 12);
                       EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
                       EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
                       EXPECT_FALSE(f.hasProperty(QTextFormat::BackgroundBrush));
                   }},
        FormatCase{"group end restores", "{\\b\\fs40 A}X",
                   [](const QTextCharFormat &f) {
                       EXPECT_EQ(f.fontWeight(), QFont::Normal);
                       EXPECT_EQ(f.fontPointSize(), 12);
                   }}));

TEST(RtfReader, SymbolFontTextTakesTheOrdinaryFont)
{
    // The Symbol font draws its bytes as pictures; once they are Unicode characters, the
    // font would only draw them wrong where it is installed.
    const auto document = read(RtfTest::document("\\f1\\fs30 a{\\f2 \\'b7}"));
    const QTextCharFormat format = formatOf(*document, QStringLiteral("•"));
    EXPECT_TRUE(format.fontFamilies().toStringList().isEmpty());
    EXPECT_EQ(format.fontPointSize(), 15);
}

// ---------------------------------------------------------------------------------------
// Paragraph formatting

struct ParagraphCase {
    const char *name;
    QByteArray body;  // the paragraph holding "X"
    std::function<void(const QTextBlockFormat &)> check;
};

void PrintTo(const ParagraphCase &paragraphCase, std::ostream *out)
{
    *out << paragraphCase.name;
}

class RtfReaderParagraphFormat : public testing::TestWithParam<ParagraphCase> {};

TEST_P(RtfReaderParagraphFormat, Applies)
{
    const auto document = read(RtfTest::document(GetParam().body));
    GetParam().check(blockWith(*document, QStringLiteral("X")).blockFormat());
}

Qt::Alignment horizontal(const QTextBlockFormat &format)
{
    return format.alignment() & Qt::AlignHorizontal_Mask;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderParagraphFormat,
    testing::Values(
        ParagraphCase{"centred", "\\qc X",
                      [](const QTextBlockFormat &f) { EXPECT_EQ(horizontal(f), Qt::AlignHCenter); }},
        ParagraphCase{"right", "\\qr X",
                      [](const QTextBlockFormat &f) { EXPECT_EQ(horizontal(f), Qt::AlignRight); }},
        ParagraphCase{"justified", "\\qj X",
                      [](const QTextBlockFormat &f) { EXPECT_EQ(horizontal(f), Qt::AlignJustify); }},
        ParagraphCase{"indents in twips", "\\li720\\ri360\\fi-360 X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_DOUBLE_EQ(f.leftMargin(), 48);
                          EXPECT_DOUBLE_EQ(f.rightMargin(), 24);
                          EXPECT_DOUBLE_EQ(f.textIndent(), -24);
                      }},
        ParagraphCase{"space before and after", "\\sb240\\sa120 X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_DOUBLE_EQ(f.topMargin(), 16);
                          EXPECT_DOUBLE_EQ(f.bottomMargin(), 8);
                      }},
        ParagraphCase{"line spacing as a multiple", "\\sl360\\slmult1 X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::ProportionalHeight);
                          EXPECT_DOUBLE_EQ(f.lineHeight(), 150);
                      }},
        ParagraphCase{"exact line spacing", "\\sl-300\\slmult0 X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::FixedHeight);
                          EXPECT_DOUBLE_EQ(f.lineHeight(), 20);
                      }},
        ParagraphCase{"at least line spacing", "\\sl300 X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::MinimumHeight);
                          EXPECT_DOUBLE_EQ(f.lineHeight(), 20);
                      }},
        ParagraphCase{"tab stops with alignment", "\\tx1440\\tqr\\tx7200\\tqdec\\tx8640 X",
                      [](const QTextBlockFormat &f) {
                          const QList<QTextOption::Tab> tabs = f.tabPositions();
                          ASSERT_EQ(tabs.size(), 3);
                          EXPECT_EQ(tabs[0], QTextOption::Tab(96, QTextOption::LeftTab));
                          EXPECT_EQ(tabs[1], QTextOption::Tab(480, QTextOption::RightTab));
                          EXPECT_EQ(tabs[2], QTextOption::Tab(576, QTextOption::DelimiterTab, QLatin1Char(',')));
                      }},
        ParagraphCase{"properties last past a paragraph end", "\\qc\\li720 A\\par X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(horizontal(f), Qt::AlignHCenter);
                          EXPECT_DOUBLE_EQ(f.leftMargin(), 48);
                      }},
        ParagraphCase{"pard resets", "\\qc\\li720\\sa200 A\\par\\pard X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(horizontal(f), Qt::AlignLeft);
                          EXPECT_EQ(f.leftMargin(), 0);
                          EXPECT_EQ(f.bottomMargin(), 0);
                      }},
        ParagraphCase{"properties end with their group", "{\\qc A\\par}X",
                      [](const QTextBlockFormat &f) { EXPECT_EQ(horizontal(f), Qt::AlignLeft); }},
        ParagraphCase{"the last properties before the paragraph end count", "X\\qr\\par",
                      [](const QTextBlockFormat &f) { EXPECT_EQ(horizontal(f), Qt::AlignRight); }},
        ParagraphCase{"page break before", "\\pagebb X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(f.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
                      }},
        ParagraphCase{"page break inside text starts a new paragraph", "A\\page X",
                      [](const QTextBlockFormat &f) {
                          EXPECT_EQ(f.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
                      }}));

TEST(RtfReader, PageBreakSplitsTheParagraph)
{
    EXPECT_EQ(blockTexts(*read(document("A\\page B"))), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(read(document("A\\page B"))->begin().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
}

// ---------------------------------------------------------------------------------------
// Lists

struct ListCase {
    const char *name;
    QByteArray body;  // one list paragraph with the text "X"
    QTextListFormat::Style style;
    QString itemText;  // the marker Qt draws for numbered lists
};

void PrintTo(const ListCase &listCase, std::ostream *out)
{
    *out << listCase.name;
}

class RtfReaderListMarker : public testing::TestWithParam<ListCase> {};

TEST_P(RtfReaderListMarker, GivesListStyle)
{
    const auto document = read(RtfTest::document(GetParam().body));
    const QTextBlock block = blockWith(*document, QStringLiteral("X"));
    EXPECT_EQ(block.text(), QStringLiteral("X"));  // the marker is drawn by the list, not typed
    ASSERT_NE(block.textList(), nullptr);
    EXPECT_EQ(block.textList()->format().style(), GetParam().style);
    if (!GetParam().itemText.isEmpty()) {
        EXPECT_EQ(block.textList()->itemText(block), GetParam().itemText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderListMarker,
    testing::Values(
        ListCase{"symbol bullet", "{\\listtext\\f2\\'b7\\tab}\\fi-360\\li720 X", QTextListFormat::ListDisc, {}},
        ListCase{"unicode bullet", "{\\listtext \\u8226?\\tab}X", QTextListFormat::ListDisc, {}},
        ListCase{"courier o", "{\\listtext\\f4 o\\tab}X", QTextListFormat::ListCircle, {}},
        ListCase{"wingdings square", "{\\listtext\\f3\\'a7\\tab}X", QTextListFormat::ListSquare, {}},
        ListCase{"dash", "{\\listtext -\\tab}X", QTextListFormat::ListDisc, {}},
        ListCase{"number with dot", "{\\listtext 1.\\tab}X", QTextListFormat::ListDecimal, QStringLiteral("1.")},
        ListCase{"number in parentheses", "{\\listtext (1)\\tab}X", QTextListFormat::ListDecimal,
                 QStringLiteral("(1)")},
        ListCase{"letter with parenthesis", "{\\listtext a)\\tab}X", QTextListFormat::ListLowerAlpha,
                 QStringLiteral("a)")},
        ListCase{"capital letter", "{\\listtext B.\\tab}X", QTextListFormat::ListUpperAlpha, QStringLiteral("A.")},
        ListCase{"roman", "{\\listtext iv.\\tab}X", QTextListFormat::ListLowerRoman, QStringLiteral("i.")},
        ListCase{"old-style bullet", "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}X",
                 QTextListFormat::ListDisc, {}},
        ListCase{"old-style numbers", "{\\pntext 1)\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta )}}X",
                 QTextListFormat::ListDecimal, QStringLiteral("1)")},
        ListCase{"old-style capital roman", "{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta .}}X",
                 QTextListFormat::ListUpperRoman, QStringLiteral("I.")}));

TEST(RtfReaderLists, ConsecutiveItemsShareOneListUntilThePlainParagraph)
{
    const auto document = read(RtfTest::document(
        "{\\listtext\\f2\\'b7\\tab}\\fi-360\\li720 A\\par{\\listtext\\f2\\'b7\\tab}B\\par\\pard C\\par"
        "{\\listtext 1.\\tab}\\li720 D\\par{\\listtext 2.\\tab}E"));
    const QTextList *bullets = blockWith(*document, QStringLiteral("A")).textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(blockWith(*document, QStringLiteral("B")).textList(), bullets);
    EXPECT_EQ(bullets->count(), 2);
    EXPECT_EQ(blockWith(*document, QStringLiteral("C")).textList(), nullptr);
    // The list draws the indent; the paragraph keeps none of its own.
    EXPECT_EQ(blockWith(*document, QStringLiteral("A")).blockFormat().leftMargin(), 0);

    const QTextBlock e = blockWith(*document, QStringLiteral("E"));
    ASSERT_NE(e.textList(), nullptr);
    EXPECT_EQ(e.textList()->itemText(e), QStringLiteral("2."));
}

TEST(RtfReaderLists, OldStyleDefinitionLastsUntilPard)
{
    // WordPad writes the definition once and only the marker text for the next items.
    const auto document = read(RtfTest::document(
        "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 A\\par"
        "{\\pntext\\f2\\'b7\\tab}B\\par\\pard C"));
    const QTextList *list = blockWith(*document, QStringLiteral("A")).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(blockWith(*document, QStringLiteral("B")).textList(), list);
    EXPECT_EQ(blockWith(*document, QStringLiteral("C")).textList(), nullptr);
}

TEST(RtfReaderLists, LevelsNestAndTheOuterListContinues)
{
    const auto document = read(RtfTest::document(
        "{\\listtext\\f2\\'b7\\tab}\\li720 A\\par"
        "{\\listtext\\f4 o\\tab}\\ilvl1\\li1440 B\\par"
        "{\\listtext\\f2\\'b7\\tab}\\ilvl0\\li720 C"));
    const QTextList *outer = blockWith(*document, QStringLiteral("A")).textList();
    const QTextList *inner = blockWith(*document, QStringLiteral("B")).textList();
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(outer, inner);
    EXPECT_EQ(outer->format().indent(), 1);
    EXPECT_EQ(inner->format().indent(), 2);
    EXPECT_EQ(blockWith(*document, QStringLiteral("C")).textList(), outer);
}

TEST(RtfReaderLists, LevelFollowsTheIndentWithoutIlvl)
{
    const auto document = read(RtfTest::document("{\\listtext -\\tab}\\li2160 X"));
    ASSERT_NE(blockWith(*document, QStringLiteral("X")).textList(), nullptr);
    EXPECT_EQ(blockWith(*document, QStringLiteral("X")).textList()->format().indent(), 3);
}

// ---------------------------------------------------------------------------------------
// Tables

TEST(RtfReaderTables, RowDefinitionBeforeTheCells)
{
    const auto document = read(RtfTest::document(
        "Before\\par\\trowd\\trgaph108\\cellx2000\\cellx5000\\intbl A\\cell B\\cell\\row"
        "\\intbl C\\cell D\\cell\\row\\pard After"));
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 1);
    const QTextTable *table = found.first();
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("D"));
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, 2000 / 15.0));
    EXPECT_EQ(widths[1], QTextLength(QTextLength::FixedLength, 3000 / 15.0));
    EXPECT_EQ(table->format().border(), 0);  // no cell borders given
    EXPECT_EQ(blockTexts(*document),
              (QStringList{QStringLiteral("Before"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("D"), QStringLiteral("After")}));
}

TEST(RtfReaderTables, RowDefinitionAfterTheCells)
{
    const auto document = read(RtfTest::document(
        "\\pard\\intbl A\\cell B\\cell{\\trowd\\clbrdrt\\brdrs\\cellx3000\\clbrdrt\\brdrs\\cellx6000\\row}"));
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->columns(), 2);
    EXPECT_EQ(found.first()->format().columnWidthConstraints().value(1).rawValue(), 200);
    EXPECT_GT(found.first()->format().border(), 0);
}

TEST(RtfReaderTables, WiderCellInALaterRowSpansColumns)
{
    const auto document = read(RtfTest::document(
        "\\trowd\\cellx3000\\cellx6000\\cellx9000\\intbl A\\cell B\\cell C\\cell\\row"
        "\\trowd\\cellx6000\\cellx9000\\intbl D\\cell E\\cell\\row\\pard"));
    const QTextTable *table = tables(*document).value(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(1, 0).columnSpan(), 2);
    EXPECT_EQ(cellText(table, 1, 0), QStringLiteral("D"));
    EXPECT_EQ(cellText(table, 1, 2), QStringLiteral("E"));
}

TEST(RtfReaderTables, MergedCells)
{
    const auto document = read(RtfTest::document(
        "\\trowd\\clmgf\\clvmgf\\cellx3000\\clmrg\\cellx6000\\cellx9000\\intbl A\\cell\\cell C\\cell\\row"
        "\\trowd\\clvmgf\\clvmrg\\cellx3000\\cellx6000\\cellx9000\\intbl\\cell E\\cell F\\cell\\row\\pard"));
    const QTextTable *table = tables(*document).value(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(cellText(table, 0, 2), QStringLiteral("C"));
    // The second row's first cell continues only the first column, not the merged pair.
    EXPECT_EQ(table->cellAt(1, 0).row(), 1);
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("E"));

    const auto vertical = read(RtfTest::document(
        "\\trowd\\clvmgf\\cellx3000\\cellx6000\\intbl A\\cell B\\cell\\row"
        "\\trowd\\clvmrg\\cellx3000\\cellx6000\\intbl\\cell D\\cell\\row\\pard"));
    const QTextTable *table2 = tables(*vertical).value(0);
    ASSERT_NE(table2, nullptr);
    EXPECT_EQ(table2->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(cellText(table2, 1, 1), QStringLiteral("D"));
}

TEST(RtfReaderTables, CellShadingAndVerticalAlignment)
{
    const auto document = read(RtfTest::document(
        "\\trowd\\clcbpat4\\clvertalc\\cellx3000\\cellx6000\\intbl A\\cell B\\cell\\row\\pard"));
    const QTextTable *table = tables(*document).value(0);
    ASSERT_NE(table, nullptr);
    const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_EQ(first.background().color(), QColor(Qt::yellow));
    EXPECT_EQ(first.verticalAlignment(), QTextCharFormat::AlignMiddle);
    EXPECT_FALSE(table->cellAt(0, 1).format().hasProperty(QTextFormat::BackgroundBrush));

    // A highlight that is still on at the end of a cell marks text, not the cell.
    const auto highlighted = read(RtfTest::document(
        "\\trowd\\cellx3000\\intbl\\highlight4 A\\cell\\row\\pard"));
    const QTextTable *plainCell = tables(*highlighted).value(0);
    ASSERT_NE(plainCell, nullptr);
    EXPECT_FALSE(plainCell->cellAt(0, 0).format().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(formatOf(*highlighted, QStringLiteral("A")).background().color(), QColor(Qt::yellow));
}

TEST(RtfReaderTables, CellsWithoutDefinitionsAndCutOffRows)
{
    // No \trowd at all: one column per cell.
    const auto bare = read(RtfTest::document("\\intbl A\\cell B\\cell C\\cell\\row\\pard"));
    ASSERT_EQ(tables(*bare).size(), 1);
    EXPECT_EQ(tables(*bare).first()->columns(), 3);

    // A document that ends inside a row keeps what it has.
    const auto cut = read("{\\rtf1\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B");
    ASSERT_EQ(tables(*cut).size(), 1);
    EXPECT_EQ(cellText(tables(*cut).first(), 0, 1), QStringLiteral("B"));
}

TEST(RtfReaderTables, FormattingInsideCells)
{
    const auto document = read(RtfTest::document(
        "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\qr{\\b A}\\cell\\pard\\intbl\\qc B\\cell\\row\\pard"));
    EXPECT_EQ(formatOf(*document, QStringLiteral("A")).fontWeight(), QFont::Bold);
    EXPECT_EQ(blockWith(*document, QStringLiteral("A")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(blockWith(*document, QStringLiteral("B")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// ---------------------------------------------------------------------------------------
// Pictures

TEST(RtfReaderPictures, PngAndJpegBecomeImageResources)
{
    const struct {
        const char *blip;
        const char *format;
    } kinds[] = {{"\\pngblip", "PNG"}, {"\\jpegblip", "JPEG"}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.format);
        const auto document = read(RtfTest::document(
            QByteArray("A{\\pict") + kind.blip + "\\picw4\\pich3\\picwgoal1500\\pichgoal750\n"
            + imageHex(Qt::red, QSize(4, 3), kind.format) + "}B"));
        EXPECT_EQ(document->toPlainText(), QStringLiteral("A\uFFFCB"));
        const QList<QTextImageFormat> found = pictures(*document);
        ASSERT_EQ(found.size(), 1);
        EXPECT_DOUBLE_EQ(found.first().width(), 100);  // \picwgoal in twips
        EXPECT_DOUBLE_EQ(found.first().height(), 50);
        const QImage image = pictureImage(*document, found.first());
        EXPECT_EQ(image.size(), QSize(4, 3));
    }
}

TEST(RtfReaderPictures, ScaleAppliesToTheGoalSize)
{
    // Each side on its own; a side without a goal has the picture's pixels (4 x 3).
    const struct {
        const char *words;
        qreal width;
        qreal height;
    } cases[] = {
        {"\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200", 50, 100},
        {"\\picscalex50", 2, 3},
        {"\\picwgoal1500", 100, 3},
        {"\\pichgoal150\\picscalex200", 8, 10},
        // Rounded to whole twips: 1001 * 50% and 999 * 33%, 60 * 33%.
        {"\\picwgoal1001\\pichgoal999\\picscalex50\\picscaley33", 501 / 15.0, 330 / 15.0},
        {"\\picscalex33", 20 / 15.0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        const auto document = read(RtfTest::document(QByteArray("{\\pict\\pngblip") + c.words + ' ' + imageHex(Qt::blue) + "}"));
        ASSERT_EQ(pictures(*document).size(), 1);
        EXPECT_DOUBLE_EQ(pictures(*document).first().width(), c.width);
        EXPECT_DOUBLE_EQ(pictures(*document).first().height(), c.height);
    }
}

TEST(RtfReaderPictures, APictureWithoutASizeOfItsOwnFillsItsShape)
{
    // As LibreOffice writes pictures: the size only in the shape's \shpleft .. \shpbottom.
    const auto document = read(RtfTest::document(
        "{\\shp{\\*\\shpinst\\shpleft100\\shptop-400\\shpright1600\\shpbottom350"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + imageHex(Qt::green) + "}}}}}"
        "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1500\\shpbottom1500"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal300\\pichgoal150 " + imageHex(Qt::blue) + "}}}}}"
        "{\\shp{\\*\\shpinst\\shpleft500\\shpright100{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + imageHex(Qt::yellow) + "}}}}}"
        "{\\pict\\pngblip " + imageHex(Qt::red) + "}"));
    const QList<QTextImageFormat> found = pictures(*document);
    ASSERT_EQ(found.size(), 4);
    const struct {
        qreal width;
        qreal height;
    } sizes[] = {{100, 50}, {20, 10}, {0, 0}, {0, 0}};  // 0: the picture's own pixels
    for (qsizetype i = 0; i < found.size(); ++i) {
        EXPECT_DOUBLE_EQ(found[i].width(), sizes[i].width) << i;
        EXPECT_DOUBLE_EQ(found[i].height(), sizes[i].height) << i;
    }
}

namespace {

// A red picture of 4 x 3 pixels as a packed DIB: a BMP file without its 14-byte file header.
QByteArray packedDib()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp.mid(14);
}

void appendLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// A Windows metafile that draws the DIB with META_STRETCHDIB, as WordPad wraps a pasted logo.
QByteArray wmfWithDib(const QByteArray &dib)
{
    QByteArray wmf;
    appendLe(wmf, 1, 2);      // in memory
    appendLe(wmf, 9, 2);      // header words
    appendLe(wmf, 0x0300, 2); // version
    appendLe(wmf, 0, 4);      // size, not checked
    appendLe(wmf, 0, 2);      // objects
    appendLe(wmf, 0, 4);      // largest record
    appendLe(wmf, 0, 2);
    QByteArray record;
    appendLe(record, 0x0F43, 2); // META_STRETCHDIB
    for (int i = 0; i < 11; ++i)
        appendLe(record, 0, 2);
    record += dib;
    if (record.size() % 2)
        record.append('\0');
    appendLe(wmf, quint32(record.size() / 2 + 2), 4);
    wmf += record;
    appendLe(wmf, 3, 4); // META_EOF
    appendLe(wmf, 0, 2);
    return wmf;
}

// An enhanced metafile that draws the DIB with EMR_STRETCHDIBITS.
QByteArray emfWithDib(const QByteArray &dib)
{
    QByteArray emf;
    appendLe(emf, 1, 4);  // EMR_HEADER
    appendLe(emf, 88, 4);
    emf += QByteArray(32, '\0');
    appendLe(emf, 0x464D4520, 4); // " EMF"
    emf += QByteArray(88 - emf.size(), '\0');
    const quint32 info = 40; // BITMAPINFOHEADER without a colour table
    QByteArray record;
    appendLe(record, 81, 4); // EMR_STRETCHDIBITS
    appendLe(record, quint32(80 + dib.size()), 4);
    record += QByteArray(40, '\0');
    appendLe(record, 80, 4);                 // offBmiSrc
    appendLe(record, info, 4);               // cbBmiSrc
    appendLe(record, 80 + info, 4);          // offBitsSrc
    appendLe(record, quint32(dib.size() - info), 4);
    record += QByteArray(80 - record.size(), '\0');
    record += dib;
    emf += record;
    appendLe(emf, 14, 4); // EMR_EOF
    appendLe(emf, 20, 4);
    emf += QByteArray(12, '\0');
    return emf;
}

} // namespace

// Old Word and WordPad write logos as DIBs or inside metafiles; the bitmap is what shows.
TEST(RtfReaderPictures, WindowsBitmapsAndTheBitmapsOfMetafiles)
{
    const QByteArray dib = packedDib();
    const struct {
        const char *words;
        QByteArray data;
    } kinds[] = {{"\\dibitmap0", dib}, {"\\wmetafile8", wmfWithDib(dib)}, {"\\emfblip", emfWithDib(dib)}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.words);
        const auto document = read(RtfTest::document(QByteArray("A{\\pict") + kind.words
                                                     + "\\picwgoal600\\pichgoal450\n" + kind.data.toHex() + "}B"));
        const QList<QTextImageFormat> found = pictures(*document);
        ASSERT_EQ(found.size(), 1);
        EXPECT_DOUBLE_EQ(found.first().width(), 40);
        const QImage image = pictureImage(*document, found.first());
        ASSERT_EQ(image.size(), QSize(4, 3));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    }
}

TEST(RtfReaderPictures, UnreadablePicturesAreLeftOut)
{
    const auto document = read(RtfTest::document(
        "A{\\pict\\wmetafile8\\picw100\\pich100 0100090000036e04}"
        "B{\\pict\\pngblip 89504e470d0a1a0a0000}C{\\pict\\pngblip}D"));
    EXPECT_TRUE(pictures(*document).isEmpty());
    EXPECT_EQ(document->toPlainText(), QStringLiteral("ABCD"));
}

TEST(RtfReaderPictures, WordShapesGiveTheirPictureOnce)
{
    // Newer Word: the picture as a shape property, its result drawn again for old readers,
    // and the picture once more for readers without shapes.
    const QByteArray body = "{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 75}}"
                            "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + imageHex(Qt::green) + "}}}}"
                            "{\\shprslt{\\pict\\pngblip " + imageHex(Qt::red) + "}}}"
                            "{\\*\\shppict{\\pict\\pngblip " + imageHex(Qt::blue) + "}}"
                            "{\\nonshppict{\\pict\\wmetafile8 0100}}";
    const auto document = read(RtfTest::document(body));
    const QList<QTextImageFormat> found = pictures(*document);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(pictureImage(*document, found[0]).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(pictureImage(*document, found[1]).pixelColor(0, 0), QColor(Qt::blue));
}

// ---------------------------------------------------------------------------------------
// Input that is not RTF, and inserting at a cursor

TEST(RtfReaderPlainText, TextThatIsNotRtfLoadsAsPlainText)
{
    const struct {
        const char *name;
        QByteArray data;
        QStringList blocks;
    } cases[] = {
        {"lines", "Beste klant,\r\nRegel 2\rRegel 3", {"Beste klant,", "Regel 2", "Regel 3"}},
        {"UTF-8", "Caf\xc3\xa9 \xe2\x82\xac", {QStringLiteral("Café €")}},
        {"Windows-1252", "Caf\xe9 \x80", {QStringLiteral("Café €")}},
        {"UTF-8 with byte order mark", "\xef\xbb\xbf" "Caf\xc3\xa9", {QStringLiteral("Café")}},
        {"UTF-16 with byte order mark", QByteArray("\xff\xfe" "C\0a\0f\0\xe9\0", 10), {QStringLiteral("Café")}},
        {"braces but no rtf", "{not rtf}", {"{not rtf}"}},
        {"empty", "", {QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockTexts(*read(c.data)), c.blocks);
    }
    // RTF after a byte order mark and white space is still RTF.
    EXPECT_EQ(read("\xef\xbb\xbf \r\n{\\rtf1 {\\b Hi}}")->toPlainText(), QStringLiteral("Hi"));
}

TEST(RtfReaderInsert, RunningTextGoesIntoTheCurrentParagraph)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Geachte , met vriendelijke groet"));
    QTextCursor cursor(&document);
    cursor.setPosition(8);
    RtfReader::insert(QByteArray("{\\rtf1 {\\b Jansen}}"), cursor);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Geachte Jansen, met vriendelijke groet"));
    EXPECT_EQ(formatOf(document, QStringLiteral("Jansen")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(document, QStringLiteral("met")).fontWeight(), QFont::Normal);

    document.undo();  // one step
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Geachte , met vriendelijke groet"));
}

TEST(RtfReaderInsert, ParagraphsAndSelection)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Aanhef: [AANHEF] einde"));
    QTextCursor cursor = document.find(QStringLiteral("[AANHEF]"));
    ASSERT_TRUE(cursor.hasSelection());
    RtfReader::insert(QStringLiteral("{\\rtf1 Regel 1\\par\\qc Regel 2}"), cursor);
    EXPECT_EQ(blockTexts(document), (QStringList{QStringLiteral("Aanhef: Regel 1"), QStringLiteral("Regel 2 einde")}));
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RtfReaderInsert, ReadReplacesTheContentWithoutUndoSteps)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    document.setModified(true);
    RtfReader::read(QByteArray("{\\rtf1 new}"), &document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_TRUE(document.isUndoRedoEnabled());
}
