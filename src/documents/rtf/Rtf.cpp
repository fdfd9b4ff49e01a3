#include "documents/rtf/Rtf.h"

#include "core/OutputFile.h"

#include "documents/rtf/RtfListMarker.h"
#include "documents/rtf/RtfReader.h"
#include "documents/rtf/RtfWriter.h"

#include <QFile>
#include <QTextDocument>
#include <QTextTable>

namespace {

constexpr QLatin1StringView RtfStart("{\\rtf");

QString blockText(const QTextBlock &block)
{
    QString text = block.text();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.remove(QChar::SoftHyphen);
    text.remove(QChar::ObjectReplacementCharacter);
    const QString marker = RtfListMarker::text(block);
    return marker.isEmpty() ? text : marker + QLatin1Char(' ') + text;
}

void appendFrame(QStringList &lines, QTextFrame::iterator it);

// A cell's text on one line: its paragraphs (and the rows of a nested table) joined by spaces.
QString cellText(const QTextTableCell &cell)
{
    QStringList parts;
    appendFrame(parts, cell.begin());
    parts.removeAll(QString());
    QString text = parts.join(QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));  // tabs separate the cells of the row
    return text;
}

void appendTable(QStringList &lines, const QTextTable *table)
{
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns();) {
            const QTextTableCell cell = table->cellAt(row, column);
            cells.append(cell.row() == row ? cellText(cell) : QString());
            column += qMax(1, cell.columnSpan());
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
}

void appendFrame(QStringList &lines, QTextFrame::iterator it)
{
    for (bool first = true; !it.atEnd(); ++it, first = false) {
        if (QTextFrame *frame = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(frame))
                appendTable(lines, table);
            else
                appendFrame(lines, frame->begin());
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Qt keeps an empty block in front of a table that opens a frame.
        QTextFrame::iterator next = it;
        ++next;
        if (first && block.length() <= 1 && !next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame()))
            continue;
        lines.append(blockText(block));
    }
}

} // namespace

bool looksLikeRtf(const QString &text)
{
    QStringView view(text);
    if (view.startsWith(QChar::ByteOrderMark))
        view = view.sliced(1);
    return view.trimmed().startsWith(RtfStart);
}

bool looksLikeRtf(const QByteArray &data)
{
    QByteArrayView view(data);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return view.trimmed().startsWith("{\\rtf");
}

QString rtfToPlainText(const QString &rtf)
{
    if (!looksLikeRtf(rtf))
        return rtf;
    QTextDocument document;
    RtfReader::read(rtf, &document);
    return documentToPlainText(&document);
}

QString rtfToPlainText(const QByteArray &rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, &document);
    return documentToPlainText(&document);
}

QString documentToPlainText(const QTextDocument *document)
{
    QStringList lines;
    appendFrame(lines, document->rootFrame()->begin());
    // Qt keeps an empty block after a closing table; trailing empty lines say nothing.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

bool loadRtfFile(const QString &path, QTextDocument *document, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    RtfReader::read(file.readAll(), document);
    return true;
}

bool saveRtfFile(const QString &path, const QTextDocument *document, QString *error)
{
    return OutputFile::writeFile(path, RtfWriter::write(document), error);
}
