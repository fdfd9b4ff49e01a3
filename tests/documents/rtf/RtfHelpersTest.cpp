// Helpers for RTF in memo fields and files.

#include "RtfTestSupport.h"

#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfReader.h"
#include "documents/rtf/RtfWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace RtfTest;

TEST(RtfHelpers, LooksLikeRtf)
{
    const struct {
        QByteArray text;
        bool rtf;
    } cases[] = {
        {"{\\rtf1\\ansi x}", true}, {" \r\n\t{\\rtf1", true}, {"{\\rtf", true},
        {"{\\RTF1", false}, {"{\\rt", false}, {"rtf", false}, {"", false}, {"x{\\rtf1}", false},
        {"Beste klant", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.constData());
        EXPECT_EQ(looksLikeRtf(c.text), c.rtf);
        EXPECT_EQ(looksLikeRtf(QString::fromLatin1(c.text)), c.rtf);
    }
    EXPECT_TRUE(looksLikeRtf(QByteArray("\xef\xbb\xbf{\\rtf1")));
    EXPECT_TRUE(looksLikeRtf(QStringLiteral("\uFEFF{\\rtf1")));
}

TEST(RtfHelpers, PlainTextOfMemoFields)
{
    const struct {
        const char *name;
        QString rtf;
        QString text;
    } cases[] = {
        {"not RTF comes back as it is", QStringLiteral("Gewoon tekst\nregel 2\n"), QStringLiteral("Gewoon tekst\nregel 2\n")},
        {"paragraphs and line breaks", QStringLiteral("{\\rtf1 a\\line b\\par c\\par}"), QStringLiteral("a\nb\nc")},
        {"numbered list", QStringLiteral("{\\rtf1 {\\listtext 1.\\tab}\\li720 een\\par{\\listtext 2.\\tab}twee}"),
         QStringLiteral("1. een\n2. twee")},
        {"table rows by tabs", QStringLiteral("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\par c\\cell\\row"
                                              "\\pard na}"),
         QStringLiteral("a\tb c\nna")},
        {"spaces, hyphens and pictures", QStringLiteral("{\\rtf1 a\\~b\\-c{\\pict\\pngblip 00}d}"),
         QStringLiteral("a bcd")},
        {"trailing empty paragraphs", QStringLiteral("{\\rtf1 a\\par\\par\\par}"), QStringLiteral("a")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rtfToPlainText(c.rtf), c.text);
    }
}

TEST(RtfHelpers, MemoTextRoundTripsThroughAString)
{
    // Memo fields hold the RTF as text.
    const auto original = readFixture(QStringLiteral("hand_word.rtf"));
    const QString memo = RtfWriter::toString(original.get());
    QTextDocument copy;
    RtfReader::read(memo, &copy);
    EXPECT_EQ(describe(copy), describe(*original));
}

TEST(RtfHelpers, SaveAndLoadFiles)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const auto original = readFixture(QStringLiteral("libreoffice_letter.rtf"));
    const QString path = directory.filePath(QStringLiteral("fact.rtf"));
    QString error;
    ASSERT_TRUE(saveRtfFile(path, original.get(), &error)) << error.toStdString();

    QTextDocument loaded;
    ASSERT_TRUE(loadRtfFile(path, &loaded, &error));
    EXPECT_EQ(describe(loaded), describe(*original));

    // A plain text file loads as text.
    QFile text(directory.filePath(QStringLiteral("notitie.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("regel 1\r\nregel 2");
    text.close();
    ASSERT_TRUE(loadRtfFile(text.fileName(), &loaded));
    EXPECT_EQ(loaded.toPlainText(), QStringLiteral("regel 1\nregel 2"));
}

TEST(RtfHelpers, FileErrorsAreReported)
{
    QTemporaryDir directory;
    QTextDocument document;
    QString error;
    EXPECT_FALSE(loadRtfFile(directory.filePath(QStringLiteral("missing.rtf")), &document, &error));
    EXPECT_FALSE(error.isEmpty());

    error.clear();
    EXPECT_FALSE(saveRtfFile(directory.filePath(QStringLiteral("no/such/folder/x.rtf")), &document, &error));
    EXPECT_FALSE(error.isEmpty());
}
