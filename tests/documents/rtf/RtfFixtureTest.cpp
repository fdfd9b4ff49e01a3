// Files in the styles of real word processors (tests/fixtures/rtf, made as its
// sources/README.md tells): the text and the formatting that matters.

#include "RtfTestSupport.h"

#include "documents/rtf/Rtf.h"

#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace RtfTest;

namespace {

class RtfFixtureText : public testing::TestWithParam<QString> {};

Qt::Alignment alignmentOf(const QTextDocument &document, const QString &text)
{
    return blockWith(document, text).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

QStringList families(const QTextCharFormat &format)
{
    return format.fontFamilies().toStringList();
}

// The character formats the tests look at, one row per piece of text.
struct CharCase {
    const char *text;
    const char *family;
    qreal size;
    bool bold;
    bool italic;
    bool underline;
    bool strike;
    QColor colour;  // invalid: no colour of its own
};

void expectCharFormats(const QTextDocument &document, std::initializer_list<CharCase> cases)
{
    for (const CharCase &expected : cases) {
        const QString text = QString::fromUtf8(expected.text);
        SCOPED_TRACE(expected.text);
        ASSERT_FALSE(document.find(text).isNull());
        const QTextCharFormat format = formatOf(document, text);
        EXPECT_EQ(families(format), QStringList{QString::fromLatin1(expected.family)});
        EXPECT_EQ(format.fontPointSize(), expected.size);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, expected.bold);
        EXPECT_EQ(format.fontItalic(), expected.italic);
        EXPECT_EQ(format.fontUnderline(), expected.underline);
        EXPECT_EQ(format.fontStrikeOut(), expected.strike);
        if (expected.colour.isValid())
            EXPECT_EQ(format.foreground().color(), expected.colour);
        else
            EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    }
}

void expectCellBackground(const QTextTable *table, int row, int column, const QColor &colour)
{
    const QTextTableCellFormat format = table->cellAt(row, column).format().toTableCellFormat();
    if (colour.isValid())
        EXPECT_EQ(format.background().color(), colour) << row << "," << column;
    else
        EXPECT_FALSE(format.hasProperty(QTextFormat::BackgroundBrush)) << row << "," << column;
}

// The format of the first character in a cell.
QTextCharFormat cellFormat(const QTextTable *table, int row, int column)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

QList<qreal> columnWidths(const QTextTable *table)
{
    QList<qreal> widths;
    for (const QTextLength &width : table->format().columnWidthConstraints())
        widths.append(width.rawValue());
    return widths;
}

} // namespace

TEST_P(RtfFixtureText, PlainTextIsWhatWasWritten)
{
    EXPECT_EQ(rtfToPlainText(fixture(GetParam())), fixtureText(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureText, testing::ValuesIn(fixtureNames()), fixtureTestName);

TEST(RtfFixtures, EveryFixtureIsThere)
{
    // The tests over all fixtures take them from the folder: none may go missing unseen.
    EXPECT_EQ(fixtureNames(), QStringList({QStringLiteral("hand_table_quirks.rtf"), QStringLiteral("hand_word.rtf"),
                                           QStringLiteral("hand_wordpad.rtf"), QStringLiteral("libreoffice_characters.rtf"),
                                           QStringLiteral("libreoffice_letter.rtf"), QStringLiteral("libreoffice_lists.rtf"),
                                           QStringLiteral("libreoffice_numbering.rtf"), QStringLiteral("libreoffice_picture.rtf"),
                                           QStringLiteral("libreoffice_print_layout.rtf"), QStringLiteral("libreoffice_table.rtf")}));
    EXPECT_FALSE(fixtureLogo().isNull());
}

// ---------------------------------------------------------------------------------------
// LibreOffice

TEST(RtfFixtures, LibreOfficeLetterCharacterFormats)
{
    const auto document = readFixture(QStringLiteral("libreoffice_letter.rtf"));
    expectCharFormats(*document, {
        {"Groen & Grond", "Liberation Sans", 16, true, false, false, false, QColor(0x2e, 0x8b, 0x57)},
        {"Tuinstraat 12", "Liberation Sans", 9, false, false, false, false, QColor(0x55, 0x55, 0x55)},
        {"Hartelijk dank", "Liberation Serif", 11, false, false, false, false, {}},
        {"de aanleg", "Liberation Serif", 11, true, false, false, false, {}},
        {"nieuwe", "Liberation Serif", 11, false, true, false, false, {}},
        {"bestrating", "Liberation Serif", 11, false, false, true, false, {}},
        {"oude schutting", "Liberation Serif", 11, false, false, false, true, {}},
        {"de prijzen", "Liberation Serif", 11, true, false, false, false, QColor(0xc0, 0x00, 0x00)},
        {"zes weken", "Liberation Serif", 14, false, false, false, false, {}},
        {"[DATUM]", "Liberation Serif", 11, false, true, false, false, {}},
        // The placeholder whose first half is bold.
        {"[NA", "Liberation Serif", 11, true, false, false, false, {}},
        {"AM]", "Liberation Serif", 11, false, false, false, false, {}},
    });
    EXPECT_EQ(blockWith(*document, QStringLiteral("AM]")).text(), QStringLiteral("[NAAM]"));
}

TEST(RtfFixtures, LibreOfficeLetterParagraphs)
{
    const auto document = readFixture(QStringLiteral("libreoffice_letter.rtf"));
    const struct {
        const char *text;
        Qt::Alignment alignment;
    } alignments[] = {
        {"Groen & Grond", Qt::AlignRight}, {"Tuinstraat", Qt::AlignRight}, {"[NAAM]", Qt::AlignLeft},
        {"Utrecht, [DATUM]", Qt::AlignRight}, {"Hartelijk dank", Qt::AlignJustify}, {"Let op", Qt::AlignLeft},
        {"Groen voor elk seizoen", Qt::AlignHCenter}, {"Met vriendelijke groet", Qt::AlignLeft},
    };
    for (const auto &expected : alignments)
        EXPECT_EQ(alignmentOf(*document, QString::fromLatin1(expected.text)), expected.alignment) << expected.text;

    const QTextBlockFormat indented = blockWith(*document, QStringLiteral("Let op")).blockFormat();
    EXPECT_DOUBLE_EQ(indented.leftMargin(), 48);   // 0.5 inch
    EXPECT_DOUBLE_EQ(indented.rightMargin(), 24);  // 0.25 inch
    EXPECT_DOUBLE_EQ(indented.textIndent(), -24);
    EXPECT_DOUBLE_EQ(blockWith(*document, QStringLiteral("Hartelijk")).blockFormat().bottomMargin(), 12);
    EXPECT_EQ(document->blockCount(), 20);  // the empty lines are kept
}

TEST(RtfFixtures, LibreOfficeBulletedAndNumberedLists)
{
    const auto document = readFixture(QStringLiteral("libreoffice_lists.rtf"));
    const QTextList *bullets = blockWith(*document, QStringLiteral("Grond afgraven")).textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(bullets->format().indent(), 1);
    // The second level in between does not end the first.
    EXPECT_EQ(bullets->count(), 3);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Gazon inzaaien")).textList(), bullets);

    const QTextList *second = blockWith(*document, QStringLiteral("Opritten")).textList();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, bullets);
    EXPECT_EQ(second->format().style(), QTextListFormat::ListCircle);
    EXPECT_EQ(second->format().indent(), 2);
    EXPECT_EQ(second->count(), 2);

    const QTextList *numbers = blockWith(*document, QStringLiteral("Kennismaking")).textList();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbers->format().numberSuffix(), QStringLiteral("."));
    EXPECT_EQ(numbers->count(), 3);
    EXPECT_EQ(numbers->itemText(blockWith(*document, QStringLiteral("Aanleg"))), QStringLiteral("3."));

    // The marker is the list's, not text of the paragraph.
    EXPECT_EQ(blockWith(*document, QStringLiteral("Kennismaking")).text(), QStringLiteral("Kennismaking op locatie"));
    EXPECT_EQ(blockWith(*document, QStringLiteral("Onze")).textList(), nullptr);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Tot ziens")).textList(), nullptr);
}

TEST(RtfFixtures, LibreOfficeTableWithMergedAndShadedCells)
{
    const auto document = readFixture(QStringLiteral("libreoffice_table.rtf"));
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 2);
    const QTextTable *table = found.first();
    ASSERT_EQ(table->rows(), 4);
    ASSERT_EQ(table->columns(), 3);
    EXPECT_GT(table->format().border(), 0);
    EXPECT_EQ(columnWidths(table), QList<qreal>({192, 96, 144}));  // 2, 1 and 1.5 inch

    // "1250,00" over two rows, "Totaal" over two columns.
    EXPECT_EQ(table->cellAt(1, 2).rowSpan(), 2);
    EXPECT_EQ(table->cellAt(2, 2), table->cellAt(1, 2));
    EXPECT_EQ(table->cellAt(3, 0).columnSpan(), 2);
    EXPECT_EQ(cellText(table, 3, 0), QStringLiteral("Totaal"));
    EXPECT_EQ(cellText(table, 3, 2), QStringLiteral("1250,00"));

    const QColor shade(0xd9, 0xea, 0xd3);
    for (int column = 0; column < 3; ++column)
        expectCellBackground(table, 0, column, shade);
    expectCellBackground(table, 1, 0, {});
    expectCellBackground(table, 3, 2, shade);

    EXPECT_EQ(cellFormat(table, 0, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(cellFormat(table, 3, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(cellFormat(table, 1, 0).fontWeight(), QFont::Normal);
    EXPECT_EQ(alignmentOf(*document, QStringLiteral("40")), Qt::AlignRight);
    EXPECT_EQ(alignmentOf(*document, QStringLiteral("Sierbestrating")), Qt::AlignLeft);
}

TEST(RtfFixtures, LibreOfficeNestedTable)
{
    const auto document = readFixture(QStringLiteral("libreoffice_table.rtf"));
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 2);
    const QTextTable *outer = found.last();
    EXPECT_EQ(outer->rows(), 1);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(columnWidths(outer), QList<qreal>({288, 192}));

    // \itap2 rows with \nestcell, their definitions in \nesttableprops after the cells.
    const QTextTableCell cell = outer->cellAt(0, 0);
    QTextTable *nested = nullptr;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            nested = table;
    }
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->rows(), 2);
    EXPECT_EQ(nested->columns(), 2);
    EXPECT_EQ(columnWidths(nested), QList<qreal>({96, 144}));
    EXPECT_EQ(cellText(nested, 0, 0), QStringLiteral("Week 12"));
    EXPECT_EQ(cellText(nested, 1, 1), QStringLiteral("Bestrating"));
    // The outer cell goes on after the nested table: LibreOffice ends it only one \cell
    // later, which leaves the second cell empty.
    EXPECT_EQ(blockWith(*document, QStringLiteral("Planning")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(formatOf(*document, QStringLiteral("Planning")).fontWeight(), QFont::Bold);
    EXPECT_EQ(document->find(QStringLiteral("Onder voorbehoud")).currentTable(), outer);
    EXPECT_EQ(cellText(outer, 0, 1), QString());
}

TEST(RtfFixtures, LibreOfficePictureInAShape)
{
    const auto document = readFixture(QStringLiteral("libreoffice_picture.rtf"));
    // The shape holds the picture twice (as the picture and as its fill): one is shown.
    const QList<QTextImageFormat> found = pictures(*document);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(pictureImage(*document, found.first()).convertToFormat(QImage::Format_RGB32),
              fixtureLogo().convertToFormat(QImage::Format_RGB32));
    // No \picwgoal: it is shown at the size of its shape, 0.5 by 0.375 inch.
    EXPECT_NEAR(found.first().width(), 48, 0.1);
    EXPECT_NEAR(found.first().height(), 36, 0.1);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Ons logo")).text(),
              QStringLiteral("Ons logo: \uFFFC groen en vakkundig."));
}

TEST(RtfFixtures, LibreOfficeUnicodeEscapesWithFallbacks)
{
    // \uN with a \'xx fallback, and a surrogate pair written between \uc0 and \uc1.
    const auto document = readFixture(QStringLiteral("libreoffice_characters.rtf"));
    EXPECT_EQ(blockWith(*document, QStringLiteral("Emoji")).text(), QStringLiteral("Emoji: 🌳 en 🌷 in de tuin."));
    EXPECT_EQ(families(formatOf(*document, QStringLiteral("Κήπος"))), QStringList{QStringLiteral("Liberation Serif")});
}

// ---------------------------------------------------------------------------------------
// Written by hand

TEST(RtfFixtures, TableQuirks)
{
    const auto document = readFixture(QStringLiteral("hand_table_quirks.rtf"));
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 2);
    // A \cell more than the row has \cellx is dropped.
    EXPECT_EQ(found[0]->rows(), 2);
    EXPECT_EQ(found[0]->columns(), 3);
    EXPECT_EQ(columnWidths(found[0]), QList<qreal>({100, 100, 100}));
    EXPECT_GT(found[0]->format().border(), 0);
    EXPECT_EQ(cellText(found[0], 1, 2), QStringLiteral("F"));
    // \trowd again in the middle of a row defines the same row.
    EXPECT_EQ(found[1]->rows(), 1);
    EXPECT_EQ(found[1]->columns(), 2);
    EXPECT_EQ(found[1]->format().border(), 0);
    EXPECT_EQ(cellText(found[1], 0, 1), QStringLiteral("H"));
}

TEST(RtfFixtures, WordPadCharacterFormatsFollowTheToggles)
{
    const auto document = readFixture(QStringLiteral("hand_wordpad.rtf"));
    expectCharFormats(*document, {
        {"Notitie", "Calibri", 11, false, false, false, false, {}},
        {"[NA", "Calibri", 11, true, false, false, false, {}},
        {"AM]", "Calibri", 11, false, false, false, false, {}},
        {"werk", "Calibri", 11, true, false, false, false, {}},
        {"bijna", "Calibri", 11, false, true, false, false, {}},
        {"klaar;", "Calibri", 11, false, false, true, false, {}},
        {"oude", "Calibri", 11, false, false, false, true, {}},
        {"gaat", "Calibri", 16, false, false, false, false, {}},
        {"familie Jansen", "Calibri", 11, false, false, false, false, QColor(0, 77, 187)},
        {"op de tweede", "Calibri", 11, false, false, false, false, {}},
        {"Café", "Calibri", 11, false, false, false, false, QColor(192, 0, 0)},
        {"☃", "Segoe UI Symbol", 11, false, false, false, false, QColor(192, 0, 0)},
    });
}

TEST(RtfFixtures, WordPadParagraphsAndBullets)
{
    const auto document = readFixture(QStringLiteral("hand_wordpad.rtf"));
    ASSERT_EQ(document->blockCount(), 7);
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                        Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    for (int i = 0; i < 7; ++i) {
        const QTextBlockFormat format = document->findBlockByNumber(i).blockFormat();
        EXPECT_EQ(format.alignment() & Qt::AlignHorizontal_Mask, alignments[i]) << i;
        EXPECT_DOUBLE_EQ(format.bottomMargin(), 200 / 15.0) << i;  // \sa200
        EXPECT_EQ(format.lineHeightType(), QTextBlockFormat::ProportionalHeight) << i;
        EXPECT_DOUBLE_EQ(format.lineHeight(), 115.0) << i;  // \sl276\slmult1
    }
    // \line stays inside the paragraph.
    EXPECT_EQ(document->findBlockByNumber(2).text(), QStringLiteral("Tuin van familie Jansen\u2028op de tweede regel"));

    // The \pn definition of the first item holds for the next, which has only its \pntext.
    const QTextList *list = blockWith(*document, QStringLiteral("Gras maaien")).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Heg snoeien")).textList(), list);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Heg snoeien")).text(), QStringLiteral("Heg snoeien"));

    const QTextBlockFormat indented = blockWith(*document, QStringLiteral("Ingesprongen")).blockFormat();
    EXPECT_EQ(blockWith(*document, QStringLiteral("Ingesprongen")).textList(), nullptr);
    EXPECT_DOUBLE_EQ(indented.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(indented.rightMargin(), 24);
    EXPECT_DOUBLE_EQ(indented.textIndent(), -24);
}

TEST(RtfFixtures, WordPadNulAfterTheEnd)
{
    const QByteArray data = fixture(QStringLiteral("hand_wordpad.rtf"));
    ASSERT_TRUE(data.endsWith(QByteArray("}\r\n\0", 4)));
    EXPECT_EQ(readFixture(QStringLiteral("hand_wordpad.rtf"))->toPlainText(), read(data.chopped(1))->toPlainText());
}

TEST(RtfFixtures, WordHeadingAndRunningText)
{
    const auto document = readFixture(QStringLiteral("hand_word.rtf"));
    expectCharFormats(*document, {
        {"Onderhoudsplan voor [NAAM]", "Arial", 14, true, false, false, false, QColor(46, 139, 87)},
        {"Beste klant", "Calibri", 11, false, false, false, false, {}},
        {"het onderhoud", "Calibri", 11, true, false, false, false, {}},
        {"Schönberg", "Calibri", 11, false, true, false, false, {}},
        {"snoeien twee", "Calibri", 11, false, false, true, false, {}},
        {"ons plan", "Calibri", 11, false, false, true, false, QColor(0, 0, 255)},  // a hyperlink's text
    });
    EXPECT_EQ(alignmentOf(*document, QStringLiteral("Beste klant")), Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(blockWith(*document, QStringLiteral("Onderhoudsplan")).blockFormat().topMargin(), 480 / 15.0);

    // The page header, hidden text, the footnote and the field's instruction are no body text.
    const QString text = document->toPlainText();
    for (const char *absent : {"kop van elke pagina", "interne notitie", "Niet in februari", "HYPERLINK"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;

    // A page break in front of the first text of a paragraph.
    EXPECT_EQ(blockWith(*document, QStringLiteral("[SLOT]")).blockFormat().pageBreakPolicy(),
              QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Plantnamen")).blockFormat().pageBreakPolicy(),
              QTextFormat::PageBreak_Auto);
}

TEST(RtfFixtures, WordListTextAndOldStyleNumbering)
{
    const auto document = readFixture(QStringLiteral("hand_word.rtf"));
    // \listtext bullets in Symbol; the section's \pnseclvl groups make no list.
    const QTextList *bullets = blockWith(*document, QStringLiteral("Hagen snoeien")).textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(bullets->count(), 3);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Bladeren ruimen")).textList(), bullets);
    EXPECT_EQ(blockWith(*document, QStringLiteral("Hagen snoeien")).text(), QStringLiteral("Hagen snoeien"));

    const QTextList *numbers = blockWith(*document, QStringLiteral("Voorjaar")).textList();
    ASSERT_NE(numbers, nullptr);
    EXPECT_NE(numbers, bullets);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbers->format().numberSuffix(), QStringLiteral("."));
    EXPECT_EQ(numbers->count(), 2);
    EXPECT_EQ(blockWith(*document, QStringLiteral("In deze volgorde")).textList(), nullptr);
}

TEST(RtfFixtures, WordTableWithDefinitionsAfterTheCells)
{
    const auto document = readFixture(QStringLiteral("hand_word.rtf"));
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 1);
    const QTextTable *table = found.first();
    ASSERT_EQ(table->rows(), 3);
    ASSERT_EQ(table->columns(), 3);
    EXPECT_GT(table->format().border(), 0);
    EXPECT_EQ(columnWidths(table), QList<qreal>({2988 / 15.0, 1440 / 15.0, 2160 / 15.0}));  // from \trleft-108

    EXPECT_EQ(cellText(table, 1, 0), QStringLiteral("Gazon maaien\nen kanten steken"));
    EXPECT_EQ(cellText(table, 1, 2), QStringLiteral("€ 480,00"));
    // \clmgf and \clmrg: one cell over the first two columns.
    EXPECT_EQ(table->cellAt(2, 0).columnSpan(), 2);
    EXPECT_EQ(cellText(table, 2, 0), QStringLiteral("Totaal per jaar"));
    EXPECT_EQ(cellText(table, 2, 2), QStringLiteral("€ 480,00"));

    const QColor shade(217, 234, 211);
    for (int column = 0; column < 3; ++column) {
        expectCellBackground(table, 0, column, shade);
        expectCellBackground(table, 1, column, {});
    }
    expectCellBackground(table, 2, 2, shade);
    EXPECT_EQ(cellFormat(table, 0, 1).fontWeight(), QFont::Bold);
    EXPECT_EQ(cellFormat(table, 1, 1).fontWeight(), QFont::Normal);
    EXPECT_EQ(alignmentOf(*document, QStringLiteral("Prijs")), Qt::AlignRight);
}

TEST(RtfFixtures, WordPicturesInHexAndInBinaryAreTheSame)
{
    const auto document = readFixture(QStringLiteral("hand_word.rtf"));
    // The \nonshppict copy of the first picture is left out.
    const QList<QTextImageFormat> found = pictures(*document);
    ASSERT_EQ(found.size(), 2);
    const QImage logo = fixtureLogo().convertToFormat(QImage::Format_RGB32);
    for (const QTextImageFormat &picture : found) {
        EXPECT_EQ(pictureImage(*document, picture).convertToFormat(QImage::Format_RGB32), logo);
        EXPECT_DOUBLE_EQ(picture.width(), 48);  // \picwgoal720
        EXPECT_DOUBLE_EQ(picture.height(), 36);
    }
    EXPECT_EQ(found[0].name(), found[1].name());
}

TEST(RtfFixtures, WordUnicodeEscapesAndFallbacks)
{
    // \uc1 with \'3f and ? fallbacks, surrogate pairs as negative numbers, \uc2 and \uc0 in groups.
    const auto document = readFixture(QStringLiteral("hand_word.rtf"));
    EXPECT_EQ(blockWith(*document, QStringLiteral("Plantnamen")).text(),
              QStringLiteral("Plantnamen: Κήπος, boom 🌳, tulp 🌷, € 10,– café."));
}
