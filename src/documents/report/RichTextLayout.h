#pragma once

#include <QBrush>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QTextBlock;
class QTextDocument;
class QTextFrame;
class QTextLayout;
class QTextTable;

namespace report {

// A text document laid out at a fixed width, block by block, in time linear in its length.
//
// Qt's own document layout re-lays large documents again and again; this layout breaks every
// paragraph once with its own QTextLayout. Lengths of the document (indents, spacing, column
// widths, borders) are in document pixels of 1/96 inch and are scaled to the layout device;
// positions here are layout-device pixels from the top of the text. Every paragraph keeps its
// own coordinates, so documents of any length stay within the range of Qt's fixed-point
// positions.
//
// The layout yields lines for page breaking: each line of a paragraph outside tables, and
// each table row as one line (a row is not cut over two pages).
class RichTextLayout {
public:
    struct Line {
        double top = 0;
        double bottom = 0;
        double textTop = 0; // top of the text (below a row's padding)
        QString text;
        double left = 0;     // where the line's first glyph (or list marker) starts
        double textLeft = 0; // where its text starts, after the marker
        bool pageBreakBefore = false;
        // The drawn pieces of the paragraph or row the line belongs to.
        int firstPiece = 0;
        int endPiece = 0;
    };

    // The document must stay unchanged while the layout lives.
    RichTextLayout(std::shared_ptr<QTextDocument> document, double width);
    ~RichTextLayout();
    RichTextLayout(const RichTextLayout &) = delete;
    RichTextLayout &operator=(const RichTextLayout &) = delete;

    const std::vector<Line> &lines() const { return m_lines; }
    double height() const { return m_height; }
    const QTextDocument &document() const { return *m_document; }

    // Paints the part of the text between top and top + height (layout pixels); the painter is
    // set up in layout pixels with the text's top at y = 0. Text without a colour of its own
    // takes the painter's pen.
    void draw(QPainter &painter, double top, double height) const;

    // Document pixels (1/96 inch) to layout pixels.
    static double fromDocument(double pixels);

private:
    struct Piece {
        enum class Layer { Background, Text, Lines };
        Layer layer = Layer::Text;
        QPointF offset;                      // where the piece's origin lies
        std::unique_ptr<QTextLayout> layout; // text: its lines relative to offset
        QRectF rect;                         // background, relative to offset
        QBrush fill;
        QLineF line;                         // border, relative to offset
        QPen pen;
    };
    class Builder;

    void drawPiece(QPainter &painter, const Piece &piece, const QRectF &clip) const;

    std::shared_ptr<QTextDocument> m_document;
    std::vector<Piece> m_pieces;
    std::vector<Line> m_lines;
    double m_height = 0;
};

} // namespace report
