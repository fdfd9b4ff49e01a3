#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <array>
#include <memory>

// Lengths: RTF counts twips (1/1440 inch), the document pixels of 1/96 inch.
constexpr qreal rtfTwipsToPixels(int twips)
{
    return twips / 15.0;
}

// A border named without a width: half a point, in twips. Wider pens are cut to 6 points.
constexpr int DefaultBorderWidth = 10;
constexpr int MaxBorderWidth = 120;

// 22 inches in twips: more than any page. Larger lengths are cut to this.
constexpr int RtfMaxLength = 31680;

// Width in twips between 2 cm margins on A4: the width that table columns without a
// width of their own share, when reading and when writing.
constexpr int RtfDefaultTextWidth = 9638;

// What the parser makes of an RTF document before it goes into a QTextDocument:
// paragraphs and tables in document order. Tables are kept whole because RTF gives a
// row's cell widths only when the row ends.

struct RtfFragment {
    QString text;
    QTextCharFormat format;  // a QTextImageFormat for a picture
};

struct RtfListInfo {
    QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    int level = 0;
    QString prefix;
    QString suffix;
    // The marker as the writer numbered it (\listtext), in its own format; the list (\ls)
    // and the paragraph's own indents, in twips.
    QString marker;
    QTextCharFormat markerFormat;
    int listId = 0;
    int left = 0;
    int firstLine = 0;

    bool isList() const { return style != QTextListFormat::ListStyleUndefined; }
};

struct RtfParagraph {
    QTextBlockFormat format;
    QTextCharFormat markFormat;  // format of the paragraph mark: sets the height of an empty line
    QList<RtfFragment> fragments;
    RtfListInfo list;
};

struct RtfTable;

// A paragraph, or a table when table is set.
struct RtfItem {
    RtfParagraph paragraph;
    std::shared_ptr<RtfTable> table;
};

// One \cellx of a row definition, with the cell properties that came before it.
struct RtfCellDef {
    enum Side { Top, Left, Bottom, Right };
    int right = 0;  // twips
    bool border = false;  // any side
    std::array<int, 4> borders{};  // pen widths per side in twips, 0 for none
    std::array<int, 4> padding{-1, -1, -1, -1};  // twips per side, -1 where the row's gap holds
    bool mergeFirst = false;
    bool merged = false;
    bool verticalMergeFirst = false;
    bool verticalMerged = false;
    QColor shading;
    Qt::Alignment verticalAlignment = Qt::AlignTop;
};

struct RtfRowDef {
    QList<RtfCellDef> cells;
    int gap = 108;  // half the space between cells, twips
    int left = 0;
    int height = 0;  // twips: at least this high, or exactly -height when negative
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct RtfCell {
    QList<RtfItem> items;
};

struct RtfRow {
    QList<RtfCell> cells;
    RtfRowDef def;
};

struct RtfTable {
    QList<RtfRow> rows;
};

struct RtfContent {
    QList<RtfItem> items;
    // The page header and footer of the document (of every page; of the first page only when
    // the document has no other).
    QList<RtfItem> header;
    QList<RtfItem> footer;
    QHash<QString, QImage> images;  // by the name the image formats use
};
