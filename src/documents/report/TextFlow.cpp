#include "documents/report/TextFlow.h"

#include "documents/report/LayoutDevice.h"
#include "documents/report/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

namespace report {

TextFlow::TextFlow(const RichTextBuffer &buffer, double width, const QFont &defaultFont,
                   const QColor &colour)
    : m_width(width)
    , m_colour(colour)
{
    std::shared_ptr<QTextDocument> document(buffer.document().clone());
    document->setDefaultFont(defaultFont);
    document->setDocumentMargin(0);
    document->setUseDesignMetrics(true);
    // Fonts and pictures are measured at the layout resolution.
    document->documentLayout()->setPaintDevice(LayoutDevice::device());
    auto layout = std::make_shared<RichTextLayout>(std::move(document),
                                                   LayoutDevice::toPixels(std::max(0.0, width)));
    m_lines.reserve(layout->lines().size());
    for (const RichTextLayout::Line &line : layout->lines()) {
        m_lines.push_back(Line{LayoutDevice::toMm(line.top), LayoutDevice::toMm(line.bottom),
                               LayoutDevice::toMm(line.textTop), line.text,
                               LayoutDevice::toMm(line.left), LayoutDevice::toMm(line.textLeft),
                               line.pageBreakBefore});
    }
    m_height = LayoutDevice::toMm(layout->height());
    m_layout = std::move(layout);
}

double TextFlow::height() const
{
    return m_lines.empty() ? 0 : std::max(m_lines.back().bottom, m_height);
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
