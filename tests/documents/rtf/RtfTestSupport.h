#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

class QTextTable;

namespace RtfTest {

std::unique_ptr<QTextDocument> read(const QByteArray &rtf);
std::unique_ptr<QTextDocument> readFixture(const QString &name);
QByteArray fixture(const QString &name);
// The fixture files (name.rtf) in name order, and the plain text each should give (name.txt).
QStringList fixtureNames();
QString fixtureText(const QString &name);
// The picture in the fixtures, as made by sources/make_png.py.
QImage fixtureLogo();
// Names of tests over the fixtures: the file name without ".rtf".
std::string fixtureTestName(const testing::TestParamInfo<QString> &info);

// The placeholders and markers of page layouts.
QStringList placeholders();

// A document around body: fonts f0 Times New Roman, f1 Arial, f2 Symbol, f3 Wingdings,
// f4 Courier New (1250); colours 1 red, 2 green, 3 blue, 4 yellow.
QByteArray document(const QByteArray &body);

// A picture of one colour as hex, the way RTF holds it.
QByteArray imageHex(const QColor &color, QSize size = QSize(4, 3), const char *format = "PNG");

// Text of every block in document order, table cells included.
QStringList blockTexts(const QTextDocument &document);
// The first block holding text, and the character format of text's first character.
QTextBlock blockWith(const QTextDocument &document, const QString &text);
QTextCharFormat formatOf(const QTextDocument &document, const QString &text);
// Tables directly in the document body.
QList<QTextTable *> tables(const QTextDocument &document);
QString cellText(const QTextTable *table, int row, int column);
// The pictures of the document in order, one entry per picture, and the image each shows.
QList<QTextImageFormat> pictures(const QTextDocument &document);
QImage pictureImage(const QTextDocument &document, const QTextImageFormat &picture);

// Text, structure and formats in a normal form, for comparing documents after a round
// trip: runs with equal formats are joined, unset fonts and sizes read as the document's.
QString describe(const QTextDocument &document);

} // namespace RtfTest

// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
