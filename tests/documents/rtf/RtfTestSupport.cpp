/*
 * Loads RTF fixtures and turns QTextDocuments into plain values that tests can compare. The
 * fixture helpers read files under the compile-time WENDOLIN_FIXTURES directory. document() and
 * imageHex() build small RTF inputs for tests. read() fills a new, caller-owned document through
 * RtfReader. describe() walks the frame tree: describeFrame hands tables to describeTable and
 * paragraphs to describeBlock, and describeTable calls back into describeFrame for each cell's
 * content. All of them append to one shared Description, whose list of QTextList pointers gives
 * every list a number in order of first appearance.
 */
#include "RtfTestSupport.h"

#include "documents/rtf/RtfReader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace RtfTest {

std::unique_ptr<QTextDocument> read(const QByteArray &rtf)
{
    // The reader writes into a fresh, empty document, and the caller owns the result through the
    // unique_ptr.
    auto document = std::make_unique<QTextDocument>();
    RtfReader::read(rtf, document.get());
    return document;
}

QByteArray fixture(const QString &name)
{
    // The name is appended to the fixture directory plus "/rtf/". A file that cannot be opened
    // stops the run with qFatal rather than yielding empty bytes, so a misspelt fixture name
    // cannot pass as an empty document.
    QFile file(QStringLiteral(WENDOLIN_FIXTURES "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

std::unique_ptr<QTextDocument> readFixture(const QString &name)
{
    return read(fixture(name));
}

QStringList fixtureNames()
{
    // Only regular files matching *.rtf are listed, sorted by name. This keeps the .txt companions
    // and the sources directory out and gives parameterised tests a fixed order.
    return QDir(QStringLiteral(WENDOLIN_FIXTURES "/rtf")).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
}

QString fixtureText(const QString &name)
{
    // The expected text sits beside the fixture, for example "letter.rtf" gives "letter.txt". The
    // replace works on a copy because name is const.
    QString text = QString::fromUtf8(fixture(QString(name).replace(QLatin1String(".rtf"), QLatin1String(".txt"))));
    // Only one trailing newline is removed, so a .txt ending in "\n\n" still yields text ending in
    // "\n".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);  // the file's own line end
    return text;
}

QImage fixtureLogo()
{
    // Unlike fixture(), a missing file here gives a null QImage instead of stopping the run.
    return QImage(QStringLiteral(WENDOLIN_FIXTURES "/rtf/sources/logo.png"));
}

std::string fixtureTestName(const testing::TestParamInfo<QString> &info)
{
    // For example "hand_wordpad.rtf" becomes the test name "hand_wordpad".
    return QString(info.param).remove(QLatin1String(".rtf")).toStdString();
}

QStringList placeholders()
{
    // Eight bracketed tokens. Tests look for each one in a document's block texts before and after
    // a round trip.
    return {QStringLiteral("[NAAM]"), QStringLiteral("[ADRES]"), QStringLiteral("[POSTCODE]"),
            QStringLiteral("[PLAATS]"), QStringLiteral("[DATUM]"), QStringLiteral("[AANHEF]"),
            QStringLiteral("[REGEL]"), QStringLiteral("[SLOT]")};
}

QByteArray document(const QByteArray &body)
{
    // The header fixes code page 1252 and font 0 as default. The colour table starts with an empty
    // entry, so \cf1 to \cf4 refer to red, green, blue and yellow. The outer closing brace is
    // added after body, so body must leave its own groups balanced and must not close the
    // document.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0"
           "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
           "{\\f2\\froman\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset2 Wingdings;}"
           "{\\f4\\fmodern\\fcharset238 Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;"
           "\\red255\\green255\\blue0;}\n"
        + body + "}";
}

QByteArray imageHex(const QColor &color, QSize size, const char *format)
{
    // RGB32 makes every pixel opaque. The picture is saved in the named format, PNG by default,
    // and the encoded bytes are returned as hex text, the way \pict data carries them.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toHex();
}

namespace {

// Visits blocks in document order, entering plain frames in place and table cells row by row. For
// a cell spanning (0,0)-(0,1), cellAt(0,1) returns the cell whose column is 0, so the check below
// skips it and each merged cell is read once.
void collectBlocks(QStringList &texts, QTextFrame::iterator it)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(frame)) {
                for (int row = 0; row < table->rows(); ++row) {
                    for (int column = 0; column < table->columns(); ++column) {
                        const QTextTableCell cell = table->cellAt(row, column);
                        if (cell.row() == row && cell.column() == column)
                            collectBlocks(texts, cell.begin());
                    }
                }
            } else {
                collectBlocks(texts, frame->begin());
            }
        } else {
            // Empty paragraphs add "" too, so the count of entries equals the count of blocks
            // visited.
            texts.append(it.currentBlock().text());
        }
    }
}

QString number(qreal value)
{
    // Two fixed decimals, so 7.5 reads "7.50" and lengths compare as text without exponent forms.
    return QString::number(value, 'f', 2);
}

// Lists are numbered in order of appearance, so that items of one list stay together.
QString describeListFormat(const QTextList *list, QList<const QTextList *> &lists)
{
    // A block outside any list adds nothing to its line.
    if (!list)
        return {};
    // The number is the list's index in the shared list, so the first list met is #0 and later
    // items of it repeat #0.
    if (!lists.contains(list))
        lists.append(list);
    const QTextListFormat format = list->format();
    // An unset suffix is shown as ".", so a list with an explicit "." and one with none give the
    // same line.
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                              : QStringLiteral(".");
    return QStringLiteral(" list#%1=%2/%3/%4/%5")
        .arg(lists.indexOf(list))
        .arg(format.style())
        .arg(format.indent())
        .arg(format.numberPrefix(), suffix);
}

QString describeBlockFormat(const QTextBlock &block, QList<const QTextList *> &lists)
{
    // Produces a line such as "P align=1 left=48.00 ... tabs=96.00:0, break=0". Each tab ends with
    // a comma, and the list part is appended last.
    const QTextBlockFormat format = block.blockFormat();
    QString tabs;
    for (const QTextOption::Tab &tab : format.tabPositions())
        tabs += QStringLiteral("%1:%2,").arg(number(tab.position)).arg(tab.type);
    return QStringLiteral("P align=%1 left=%2 right=%3 first=%4 top=%5 bottom=%6 line=%7/%8 tabs=%9 break=%10")
               .arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
               .arg(number(format.leftMargin()), number(format.rightMargin()), number(format.textIndent()),
                    number(format.topMargin()), number(format.bottomMargin()))
               .arg(format.lineHeightType())
               .arg(number(format.lineHeight()), tabs)
               .arg(int(format.pageBreakPolicy()))
        + describeListFormat(block.textList(), lists);
}

QString imageKey(const QTextDocument &document, const QTextImageFormat &format)
{
    // The picture is found by the resource name stored in the format. An unknown name gives a null
    // image, which reads as 0x0.
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    // Hashing ARGB32 bytes means the same pixels stored in another pixel format, for example RGB32
    // after a PNG load, give the same key. Only the first 12 hex digits of the SHA-1 are kept.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes()),
        QCryptographicHash::Sha1);
    // As Qt shows it: a side that is not given keeps the picture's proportions.
    qreal width = format.width();
    qreal height = format.height();
    // Worked case: a 5x4 picture with only width 100 set gives height 100*4/5 = 80. With neither
    // side set it shows as 5x4. With a zero-sized image the missing side becomes 0 instead of
    // dividing by zero.
    if (width <= 0 && height <= 0) {
        width = image.width();
        height = image.height();
    } else if (width <= 0) {
        width = image.height() > 0 ? height * image.width() / image.height() : 0;
    } else if (height <= 0) {
        height = image.width() > 0 ? width * image.height() / image.width() : 0;
    }
    return QStringLiteral("image %1x%2 shown %3x%4 %5")
        .arg(image.width())
        .arg(image.height())
        .arg(number(width), number(height), QString::fromLatin1(hash.toHex().left(12)));
}

QString describeCharFormat(const QTextDocument &document, const QTextCharFormat &format)
{
    // A picture fragment is described only by its image key, without font data.
    if (format.isImageFormat())
        return imageKey(document, format.toImageFormat());
    // value(0) yields an empty string when no family is set, which triggers the fallback to the
    // document's default font.
    QString family = format.fontFamilies().toStringList().value(0);
    if (family.isEmpty())
        family = document.defaultFont().family();
    // A size of zero or less counts as unset and reads as the default font's size, so unset and
    // explicitly equal sizes compare the same.
    const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    // An underline stored only through the boolean property reads as a single underline, so both
    // ways Qt can hold it give the same line.
    if (underline == QTextCharFormat::NoUnderline && format.fontUnderline())
        underline = QTextCharFormat::SingleUnderline;
    const auto brush = [&](QTextFormat::Property property) {
        // A brush counts only when set and not NoBrush. It is given as a colour name such as
        // "#ff0000", and as empty otherwise.
        return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush
            ? format.brushProperty(property).color().name() : QString();
    };
    return QStringLiteral("%1 %2%3%4 u%5%6 fg%7 bg%8 v%9 c%10")
        .arg(family, number(size))
        .arg(format.fontWeight() >= QFont::DemiBold ? QStringLiteral(" b") : QString())
        .arg(format.fontItalic() ? QStringLiteral(" i") : QString())
        .arg(underline)
        .arg(format.fontStrikeOut() ? QStringLiteral(" s") : QString())
        .arg(brush(QTextFormat::ForegroundBrush), brush(QTextFormat::BackgroundBrush))
        .arg(format.verticalAlignment())
        .arg(format.fontCapitalization());
}

// One instance per describe() call, so list numbering starts at 0 for each document.
struct Description {
    QStringList lines;
    QList<const QTextList *> lists;
};

// Declared ahead because describeTable and describeFrame call each other.
void describeFrame(const QTextDocument &document, Description &out, QTextFrame::iterator it, const QString &indent);

void describeTable(const QTextDocument &document, Description &out, const QTextTable *table, const QString &indent)
{
    const QTextTableFormat format = table->format();
    QStringList widths;
    for (const QTextLength &length : format.columnWidthConstraints())
        widths.append(QStringLiteral("%1:%2").arg(length.type()).arg(number(length.rawValue())));
    // The border is reduced to whether it is above zero, so its width does not count. Widths
    // appear as "type:value" pairs joined by commas.
    out.lines.append(indent + QStringLiteral("TABLE %1x%2 border=%3 widths=%4")
                              .arg(table->rows())
                              .arg(table->columns())
                              .arg(format.border() > 0)
                              .arg(widths.join(QLatin1Char(','))));
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // Skips positions covered by a merged cell, as in collectBlocks, so each cell gets one
            // CELL line.
            if (cell.row() != row || cell.column() != column)
                continue;
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            // The background is left empty when it is unset, so unset and a set colour differ.
            const QString background = cellFormat.hasProperty(QTextFormat::BackgroundBrush)
                ? cellFormat.background().color().name() : QString();
            out.lines.append(indent + QStringLiteral(" CELL %1,%2 span %3x%4 bg%5 v%6")
                                      .arg(row)
                                      .arg(column)
                                      .arg(cell.rowSpan())
                                      .arg(cell.columnSpan())
                                      .arg(background)
                                      .arg(cellFormat.verticalAlignment()));
            // Cell content is indented two spaces more than the CELL line, and nested tables
            // indent further.
            describeFrame(document, out, cell.begin(), indent + QStringLiteral("  "));
        }
    }
}

void describeBlock(const QTextDocument &document, Description &out, const QTextBlock &block, const QString &indent)
{
    // Every block gives its P line, even when it holds no text.
    out.lines.append(indent + describeBlockFormat(block, out.lists));
    QString runFormat;
    QString runText;
    // Empty runs add no line, so an empty paragraph shows only its P line. runText is always
    // cleared.
    const auto flush = [&]() {
        if (!runText.isEmpty())
            out.lines.append(indent + QStringLiteral("  [") + runText + QStringLiteral("] ") + runFormat);
        runText.clear();
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString format = describeCharFormat(document, fragment.charFormat());
        // Fragments whose descriptions are equal join into one run, so however Qt splits text into
        // fragments gives the same lines. A picture always flushes first, so it never joins the
        // text before it.
        if (format != runFormat || fragment.charFormat().isImageFormat())
            flush();
        runFormat = format;
        if (fragment.charFormat().isImageFormat()) {
            // One line per picture, whether Qt keeps equal pictures in one fragment or not.
            for (const QChar c : fragment.text()) {
                runText = c;
                flush();
            }
            continue;
        }
        runText += fragment.text();
    }
    // Writes out the block's last run.
    flush();
}

void describeFrame(const QTextDocument &document, Description &out, QTextFrame::iterator it, const QString &indent)
{
    for (; !it.atEnd(); ++it) {
        // Tables are described. Other frames are entered at the same indent and leave no line of
        // their own.
        if (QTextFrame *frame = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(frame))
                describeTable(document, out, table, indent);
            else
                describeFrame(document, out, frame->begin(), indent);
        } else {
            describeBlock(document, out, it.currentBlock(), indent);
        }
    }
}

} // namespace

QStringList blockTexts(const QTextDocument &document)
{
    QStringList texts;
    // Starts at the root frame, so every top-level block and every table cell is reached.
    collectBlocks(texts, document.rootFrame()->begin());
    return texts;
}

QTextBlock blockWith(const QTextDocument &document, const QString &text)
{
    // find() without flags matches case-insensitively. When nothing is found the cursor is null
    // and the block it gives is invalid.
    return document.find(text).block();
}

QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text);
    // Text that is absent gives a default, empty format.
    if (found.isNull())
        return {};
    QTextCursor cursor(found);
    // A cursor's charFormat is that of the character before its position. Moving to start+1
    // therefore gives the first matched character: a match at 10..13 is read at 11, which is
    // character 10.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

QList<QTextTable *> tables(const QTextDocument &document)
{
    QList<QTextTable *> result;
    // Only direct children of the root frame are checked, so tables nested inside cells are not
    // returned.
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            result.append(table);
    }
    return result;
}

QString cellText(const QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    // Selects from the first to the last position of the cell. Paragraph separators become '\n',
    // so a cell holding "Bestrating" and then "tweede regel" gives "Bestrating\ntweede regel".
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QList<QTextImageFormat> pictures(const QTextDocument &document)
{
    QList<QTextImageFormat> result;
    // Walks the document's linear chain of blocks, which includes blocks inside table cells. Each
    // character of a picture fragment adds one entry, so equal pictures merged into one fragment
    // still count separately.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                for (qsizetype i = 0; i < fragment.text().size(); ++i)
                    result.append(fragment.charFormat().toImageFormat());
            }
        }
    }
    return result;
}

QImage pictureImage(const QTextDocument &document, const QTextImageFormat &picture)
{
    // A name with no registered image resource gives a null QImage.
    return document.resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
}

QString describe(const QTextDocument &document)
{
    Description description;
    // Starts at the root frame with no indent. Lines are joined with '\n', so a test failure shows
    // a readable diff.
    describeFrame(document, description, document.rootFrame()->begin(), QString());
    return description.lines.join(QLatin1Char('\n'));
}

} // namespace RtfTest
