// Broken, truncated and hostile input: the reader must never crash or hang, and should
// keep what it could read.

#include "RtfTestSupport.h"

#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfWriter.h"

#include <QTextTable>

#include <random>

#include <gtest/gtest.h>

using namespace RtfTest;

namespace {

QByteArray repeated(const QByteArray &part, int count)
{
    return part.repeated(count);
}

} // namespace

TEST(RtfHostileInput, EveryPrefixOfAFixtureReads)
{
    // Every fixture cut every few bytes; the hand-written parts that are easiest to cut
    // wrongly (the picture data, in hex and after \bin, and the \u escapes) at every byte.
    const struct {
        const char *file;
        const char *from;  // nullptr: the whole file
        const char *to;
    } everyByte[] = {
        {"hand_wordpad.rtf", nullptr, nullptr},
        {"hand_word.rtf", "Voor en na: ", "Met vriendelijke"},
    };
    for (const QString &name : fixtureNames()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray data = fixture(name);
        for (qsizetype length = 0; length <= data.size(); length += 13)
            read(data.left(length));
        for (const auto &range : everyByte) {
            if (name != QLatin1String(range.file))
                continue;
            const qsizetype from = range.from ? data.indexOf(range.from) : 0;
            const qsizetype to = range.to ? data.indexOf(range.to) : data.size();
            ASSERT_GE(from, 0);
            ASSERT_GT(to, from);
            for (qsizetype length = from; length <= to; ++length)
                read(data.left(length));
        }
    }
    // Cut before the third list item: what came before is all there.
    const QByteArray word = fixture(QStringLiteral("hand_word.rtf"));
    const QString text = read(word.left(word.indexOf("Bladeren ruimen")))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("‘de lijst’ hieronder.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Onkruid wieden")));
    // Cut inside the binary picture: the text before it stays, no half picture comes.
    const qsizetype binary = word.indexOf("\\bin104 ");
    ASSERT_GT(binary, 0);
    const auto cut = read(word.left(binary + 60));
    EXPECT_EQ(cut->lastBlock().text(), QStringLiteral("Voor en na: \uFFFC en "));
    EXPECT_EQ(pictures(*cut).size(), 1);
}

struct BrokenCase {
    const char *name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const BrokenCase &brokenCase, std::ostream *out)
{
    *out << brokenCase.name;
}

class RtfBrokenInput : public testing::TestWithParam<BrokenCase> {};

TEST_P(RtfBrokenInput, KeepsWhatCouldBeRead)
{
    EXPECT_EQ(rtfToPlainText(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfBrokenInput,
    testing::Values(
        BrokenCase{"unclosed groups", "{\\rtf1 {\\b bold {\\i more", QStringLiteral("bold more")},
        BrokenCase{"extra closing braces end the document", "{\\rtf1 a}}}} b", QStringLiteral("a")},
        BrokenCase{"text after the document", "{\\rtf1 a}b{c}", QStringLiteral("a")},
        BrokenCase{"backslash at the end", "{\\rtf1 a\\", QStringLiteral("a")},
        BrokenCase{"cut hex escape", "{\\rtf1 a\\'4", QStringLiteral("a")},
        BrokenCase{"hex escape without hex digits", "{\\rtf1 a\\'zzb}", QStringLiteral("azzb")},
        BrokenCase{"lone star", "{\\rtf1 {\\*}x}", QStringLiteral("x")},
        BrokenCase{"cut unicode escape", "{\\rtf1 a\\u", QStringLiteral("a")},
        BrokenCase{"unicode escape without fallback at the end", "{\\rtf1 a\\u8364", QStringLiteral("a€")},
        BrokenCase{"cut font table", "{\\rtf1 {\\fonttbl{\\f0 Arial", QString()},
        BrokenCase{"cut colour table", "{\\rtf1 {\\colortbl;\\red255", QString()},
        BrokenCase{"cut picture", "{\\rtf1 a{\\pict\\pngblip 89504e", QStringLiteral("a")},
        BrokenCase{"cut table", "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b", QStringLiteral("a\tb")},
        BrokenCase{"row end without cells", "{\\rtf1 \\row\\nestrow\\cell x}", QStringLiteral("x")},
        BrokenCase{"negative binary length", "{\\rtf1 {\\bin-5 x}}", QStringLiteral("x")},
        BrokenCase{"binary length past the end", "{\\rtf1 a{\\bin2147483647 xyz}b}", QStringLiteral("a")},
        BrokenCase{"binary length beyond int", "{\\rtf1 a{\\bin99999999999999999999 xyz}b}", QStringLiteral("a")},
        BrokenCase{"binary picture past the end", "{\\rtf1 a{\\pict\\pngblip\\bin999999 \x89PNG}}", QStringLiteral("a")},
        BrokenCase{"over-long control word", "{\\rtf1 \\" + QByteArray(100000, 'a') + " x}", QStringLiteral("x")},
        BrokenCase{"over-long number", "{\\rtf1 \\fs" + QByteArray(100000, '9') + " x}", QStringLiteral("x")},
        BrokenCase{"minus without digits", "{\\rtf1 \\li- x}", QStringLiteral("- x")},
        BrokenCase{"nesting level far too deep", "{\\rtf1 \\intbl\\itap1000 x\\nestcell\\nestrow\\pard y}",
                   QStringLiteral("x\ny")},
        BrokenCase{"unicode skip count far too large", "{\\rtf1 {\\uc999999999\\u8364 abc}d}", QStringLiteral("€d")}));

TEST(RtfHostileInput, HugeNumbersGiveSaneFormats)
{
    const auto document = read(RtfTest::document(
        "\\fs999999999999\\li-99999999999\\ri99999999999\\sb99999999999\\sl-99999999999\\cf4294967296"
        "\\f99999999999 X\\par"
        "{\\pict\\pngblip\\picwgoal99999999999\\pichgoal-5\\picscalex999999999 " + imageHex(Qt::red) + "}"));
    const QTextCharFormat chars = formatOf(*document, QStringLiteral("X"));
    EXPECT_GT(chars.fontPointSize(), 0);
    EXPECT_LE(chars.fontPointSize(), 1638);
    const QTextBlockFormat block = blockWith(*document, QStringLiteral("X")).blockFormat();
    EXPECT_GE(block.leftMargin(), -2112);
    EXPECT_LE(block.rightMargin(), 2112);
    EXPECT_LE(block.topMargin(), 2112);
    EXPECT_LE(block.lineHeight(), 2112);

    const QTextBlock picture = document->lastBlock();
    ASSERT_FALSE(picture.begin().atEnd());
    const QTextImageFormat image = picture.begin().fragment().charFormat().toImageFormat();
    EXPECT_TRUE(image.isValid());
    EXPECT_LE(image.width(), 2112 * 10);
}

TEST(RtfHostileInput, DeepNestingKeepsTheFormatOfTheInnermostGroupItCould)
{
    const int depth = 100000;
    const auto document = read("{\\rtf1 " + repeated("{\\b ", depth) + "x" + repeated("}", depth) + "y}");
    EXPECT_EQ(document->toPlainText(), QStringLiteral("xy"));
    EXPECT_EQ(formatOf(*document, QStringLiteral("x")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(*document, QStringLiteral("y")).fontWeight(), QFont::Normal);

    // Never closed.
    EXPECT_EQ(read("{\\rtf1 " + repeated("{", 1000000) + "z")->toPlainText(), QStringLiteral("z"));
}

TEST(RtfHostileInput, TableWithThousandsOfCells)
{
    const auto document = read("{\\rtf1 \\trowd" + repeated("\\cellx100", 5000) + "\\intbl"
                               + repeated("a\\cell ", 5000) + "\\row\\pard end}");
    const QList<QTextTable *> found = tables(*document);
    ASSERT_EQ(found.size(), 1);
    EXPECT_LE(found.first()->columns(), 63);
    EXPECT_TRUE(document->toPlainText().endsWith(QStringLiteral("end")));
}

// Random damage to the fixtures. Whatever comes out must be a document that the writer
// writes and the reader reads back unchanged.
TEST(RtfHostileInput, RandomDamageToFixtures)
{
    const QStringList files = fixtureNames();
    ASSERT_FALSE(files.isEmpty());
    const QByteArray pieces[] = {"{", "}", "\\", "\\'", "\\*", "\\par", "\\cell", "\\row", "\\nestcell", "\\intbl",
                                 "\\itap3", "\\trowd", "\\cellx999999", "\\u-1", "\\uc9", "\\bin40 ", "\\pict",
                                 "\\listtext", "\\pn", "\\clvmrg", "\\clmrg", "\\pard", "\\plain", "\\f1",
                                 "\\clmgf", "\\clvmgf", "\\shpinst", "\\sv", "\\uc0", "\\page", "\\line"};
    std::mt19937 random(20240611);  // fixed: the same damage every run
    for (int round = 0; round < 350; ++round) {
        QByteArray data = fixture(files[round % files.size()]);
        const int damages = 1 + int(random() % 12);
        for (int i = 0; i < damages; ++i) {
            const auto at = qsizetype(random() % quint32(data.size() + 1));
            switch (random() % 3) {
            case 0:
                data.insert(at, pieces[random() % std::size(pieces)]);
                break;
            case 1:
                data.remove(at, qsizetype(random() % 64));
                break;
            default:
                if (at < data.size())
                    data[at] = char(random() % 256);
                break;
            }
        }
        SCOPED_TRACE(round);
        const auto first = read(data);
        const auto second = read(RtfWriter::write(first.get()));
        ASSERT_EQ(describe(*second), describe(*first));
    }
}
