#include "documents/report/TextFlow.h"

#include "documents/report/LayoutDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace report {

TextFlow::TextFlow(const RichTextBuffer &buffer, double width, const QFont &defaultFont,
                   const QColor &colour)
    : m_document(buffer.document().clone())
    , m_width(width)
    , m_colour(colour)
{
    m_document->setDefaultFont(defaultFont);
    m_document->setDocumentMargin(0);
    m_document->setUseDesignMetrics(true);
    m_document->documentLayout()->setPaintDevice(LayoutDevice::device());
    m_document->setTextWidth(LayoutDevice::toPixels(std::max(0.0, width)));
    collectLines();
}

void TextFlow::collectLines()
{
    QAbstractTextDocumentLayout *layout = m_document->documentLayout();
    std::vector<Line> lines;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *textLayout = block.layout();
        if (!textLayout)
            continue;
        const double blockTop = layout->blockBoundingRect(block).top();
        const QString text = block.text();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            const double top = LayoutDevice::toMm(blockTop + line.y());
            lines.push_back(Line{top, top + LayoutDevice::toMm(line.height()),
                                 text.mid(line.textStart(), line.textLength()).trimmed()});
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line &a, const Line &b) { return a.top < b.top; });

    // Lines that overlap in height (cells of one table row) merge into one.
    constexpr double tolerance = 1e-6;
    for (Line &line : lines) {
        if (!m_lines.empty() && line.top < m_lines.back().bottom - tolerance) {
            Line &merged = m_lines.back();
            merged.bottom = std::max(merged.bottom, line.bottom);
            if (!line.text.isEmpty())
                merged.text = merged.text.isEmpty() ? line.text : merged.text + u' ' + line.text;
        } else {
            m_lines.push_back(std::move(line));
        }
    }
}

double TextFlow::height() const
{
    return m_lines.empty() ? 0 : m_lines.back().bottom;
}

void TextFlow::advance(int lines)
{
    m_next = std::clamp(m_next + lines, 0, lineCount());
}

double TextFlow::heightOf(int first, int count) const
{
    if (count <= 0)
        return 0;
    return line(first + count - 1).bottom - line(first).top;
}

double TextFlow::advanceOf(int first, int count) const
{
    if (count <= 0)
        return 0;
    if (first + count < lineCount())
        return line(first + count).top - line(first).top;
    return height() - line(first).top;
}

} // namespace report
