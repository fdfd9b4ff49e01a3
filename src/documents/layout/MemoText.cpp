/*
 * Turns memo text into report buffers, reading RTF through RtfReader and anything else as plain
 * text.
 */
#include "documents/layout/MemoText.h"

#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfReader.h"

#include <QTextDocument>

namespace layout {

report::RichTextBuffer MemoText::toBuffer(const QString &memo)
{
    if (!looksLikeRtf(memo))
        return report::RichTextBuffer::fromPlainText(memo);
    QTextDocument document;
    RtfReader::read(memo, &document);
    return report::RichTextBuffer::fromDocument(document);
}

report::RichTextBuffer::RtfLoader MemoText::rtfLoader()
{
    return [](const QByteArray &rtf, QTextDocument &target) {
        RtfReader::read(rtf, &target);
        // The loader itself never reports a failure.
        return true;
    };
}

} // namespace layout
