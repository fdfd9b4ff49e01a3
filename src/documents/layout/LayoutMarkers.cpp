#include "documents/layout/LayoutMarkers.h"

#include "documents/report/RichTextBuffer.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace layout {

namespace {

// Deletes from position to the end. When that leaves an empty paragraph behind (the marker
// began its line), that paragraph goes too, so the lines start on the marker's own line.
void cutAt(report::RichTextBuffer &buffer, int position)
{
    const QTextBlock block = buffer.document().findBlock(position);
    if (block.isValid() && block.position() == position && position > 0)
        --position;
    buffer.truncate(position);
}

} // namespace

int LayoutMarkers::gap(const report::RichTextBuffer &layout)
{
    const int start = layout.find(lines);
    if (start < 0)
        return 0;
    const int end = layout.find(closing, start + static_cast<int>(lines.size()));
    if (end < 0)
        return 0;
    // Paragraphs and the line breaks inside them both start a new text line.
    const QTextBlock first = layout.document().findBlock(start);
    const QTextBlock last = layout.document().findBlock(end);
    int count = last.blockNumber() - first.blockNumber();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), static_cast<int>(text.size()));
        if (to > from)
            count += static_cast<int>(QStringView(text).mid(from, to - from).count(QChar::LineSeparator));
        if (block == last)
            break;
    }
    return count;
}

void LayoutMarkers::makeLetterhead(report::RichTextBuffer &layout,
                                   const report::RichTextBuffer *openingText)
{
    if (const int cut = layout.find(lines); cut >= 0)
        cutAt(layout, cut);
    const int first = layout.find(opening);
    if (first < 0)
        return;
    layout.replaceAll(opening, QString());
    if (openingText)
        layout.insert(first, *openingText);
}

} // namespace layout
