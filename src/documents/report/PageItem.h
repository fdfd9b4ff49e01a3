#pragma once

#include "documents/report/ReportFont.h"
#include "documents/report/TextAlign.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace report {

class RichTextLayout;

// The things drawn on a page. All coordinates in millimetres from the paper's top left corner.

// A run of text on one baseline. Underline and strike-out come as separate lines.
struct TextItem {
    QString text;
    ReportFont font;
    QPointF origin; // left end of the baseline
    double width = 0;
    QRectF box;     // the cell or line the text was placed in
    TextAlign align = TextAlign::Left; // kept so devices with other metrics keep the aligned edge
};

struct LineItem {
    QPointF from;
    QPointF to;
    double width = 0.2;
    QColor colour = Qt::black;
};

// A filled rectangle in a shade of grey.
struct RectItem {
    QRectF rect;
    int shade = 0; // percent: 0 white, 100 black
};

struct ImageItem {
    QRectF rect;
    QImage image;
};

// A slice of a laid-out text document: from documentTop (mm inside the document) on, as high
// as rect, drawn at rect.
struct RichTextItem {
    QRectF rect;
    std::shared_ptr<const RichTextLayout> layout;
    double documentTop = 0;
    QColor colour = Qt::black;
    QStringList lines; // text of the lines in the slice
    // Per line: where it starts on the page (left of its first glyph or list marker, top of
    // the line) and the left of its text after the marker, in millimetres.
    QList<QPointF> lineStarts;
    QList<double> textStarts;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, ImageItem, RichTextItem>;

} // namespace report
