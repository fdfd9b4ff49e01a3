#pragma once

#include "documents/report/RichTextBuffer.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <memory>
#include <vector>

namespace report {

class RichTextLayout;

// A rich-text buffer laid out at a fixed width, ready to be printed line by line over one or
// more pages. It remembers how far it has been printed. Lines of a table row side by side count
// as one line, so a page break never cuts through a line of text.
class TextFlow {
public:
    struct Line {
        double top = 0;    // mm from the top of the laid-out text
        double bottom = 0;
        double textTop = 0; // mm: top of the text, below a table row's padding
        QString text;
        double left = 0;     // mm from the flow's left: the first glyph or list marker
        double textLeft = 0; // mm from the flow's left: the text after the marker
        bool pageBreakBefore = false; // the line starts a new page
    };

    TextFlow() = default;
    // Text without a font of its own takes defaultFont; colour is the colour of such text.
    TextFlow(const RichTextBuffer &buffer, double width, const QFont &defaultFont,
             const QColor &colour = Qt::black);

    double width() const { return m_width; }
    // Where the flow is printed: millimetres from the paper's left edge.
    double left() const { return m_left; }
    void setLeft(double left) { m_left = left; }
    QColor colour() const { return m_colour; }
    double height() const;
    int lineCount() const { return static_cast<int>(m_lines.size()); }
    const Line &line(int index) const { return m_lines.at(static_cast<std::size_t>(index)); }

    int nextLine() const { return m_next; }
    int remainingLines() const { return lineCount() - m_next; }
    bool atEnd() const { return m_next >= lineCount(); }
    void advance(int lines);
    void rewind() { m_next = 0; }

    // Height of `count` lines from `first`, up to the bottom of the last one.
    double heightOf(int first, int count) const;
    // Distance from the top of line `first` to where line first + count begins (or to the
    // bottom of the text after the last line).
    double advanceOf(int first, int count) const;

    const std::shared_ptr<const RichTextLayout> &layout() const { return m_layout; }

private:
    std::shared_ptr<const RichTextLayout> m_layout;
    std::vector<Line> m_lines;
    double m_width = 0;
    double m_left = 0;
    double m_height = 0;
    QColor m_colour = Qt::black;
    int m_next = 0;
};

} // namespace report
