#include "documents/rtf/RtfReader.h"

#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfCodePage.h"
#include "documents/rtf/RtfDocumentBuilder.h"
#include "documents/rtf/RtfParser.h"
#include "documents/rtf/RtfWriter.h"
#include "documents/report/TextProperties.h"

#include <QTextFrame>

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

void RtfReader::read(const QByteArray &data, QTextDocument *document)
{
    replaceContent(data, document);
}

void RtfReader::read(const QString &text, QTextDocument *document)
{
    replaceContent(text, document);
}

template<typename Input>
void RtfReader::replaceContent(const Input &input, QTextDocument *document)
{
    if (!document)
        return;
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    insert(input, cursor);
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

void RtfReader::insert(const QByteArray &data, QTextCursor &cursor)
{
    if (!looksLikeRtf(data)) {
        insertPlainText(decodePlainText(data), cursor);
        return;
    }
    const RtfContent content = RtfParser::parse(data);
    cursor.beginEditBlock();
    RtfDocumentBuilder::insert(content, cursor);
    cursor.endEditBlock();
    keepPageParts(content, cursor.document());
}

// The page header and footer go with the document as RTF of their own, for the document
// layout to print them.
void RtfReader::keepPageParts(const RtfContent &content, QTextDocument *document)
{
    if (!document || (content.header.isEmpty() && content.footer.isEmpty()))
        return;
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    const auto keep = [&](const QList<RtfItem> &items, int property) {
        if (items.isEmpty())
            return;
        QTextDocument part;
        QTextCursor cursor(&part);
        RtfDocumentBuilder::insert(RtfContent{items, {}, {}, content.images}, cursor);
        format.setProperty(property, RtfWriter::write(&part));
    };
    keep(content.header, report::TextProperty::PageHeader);
    keep(content.footer, report::TextProperty::PageFooter);
    document->rootFrame()->setFrameFormat(format);
}

void RtfReader::insert(const QString &text, QTextCursor &cursor)
{
    if (!looksLikeRtf(text)) {
        insertPlainText(text, cursor);
        return;
    }
    // Characters beyond ASCII in a string are characters already, not code-page bytes.
    const RtfContent content = RtfParser::parse(text.toUtf8(), RtfParser::RawText::Utf8);
    cursor.beginEditBlock();
    RtfDocumentBuilder::insert(content, cursor);
    cursor.endEditBlock();
    keepPageParts(content, cursor.document());
}

void RtfReader::insertPlainText(const QString &text, QTextCursor &cursor)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = RtfParser::paragraphText(line);
    cursor.insertText(lines.join(QLatin1Char('\n')));
}

// Plain text files come as UTF-8 (with or without a byte order mark), UTF-16 with a
// byte order mark, or in the Windows code page of old installations.
QString RtfReader::decodePlainText(const QByteArray &data)
{
    if (const auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(data);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return RtfCodePage::decode(data, RtfCodePage::Windows1252);
}
