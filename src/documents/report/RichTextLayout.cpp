#include "documents/report/RichTextLayout.h"

#include "documents/report/LayoutDevice.h"
#include "documents/report/TextProperties.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

// The resolution of the lengths in a QTextDocument.
constexpr double documentDpi = 96;
// Lines are never narrower than this (document pixels), so that text always goes somewhere.
constexpr double minimumLineWidth = 1;
constexpr double tolerance = 1e-3;

QString fallbackMarker(QTextList *list, const QTextBlock &block)
{
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    default:
        return list->itemText(block);
    }
}

QTextCharFormat firstCharFormat(const QTextBlock &block)
{
    const QTextBlock::iterator it = block.begin();
    return it.atEnd() ? block.charFormat() : it.fragment().charFormat();
}

// Lines side by side (cells of one row) that overlap in height become one line.
void mergeOverlapping(std::vector<RichTextLayout::Line> &lines, std::vector<RichTextLayout::Line> &target)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RichTextLayout::Line &a, const RichTextLayout::Line &b) { return a.top < b.top; });
    const std::size_t start = target.size();
    for (RichTextLayout::Line &line : lines) {
        if (target.size() > start && line.top < target.back().bottom - tolerance) {
            RichTextLayout::Line &merged = target.back();
            merged.bottom = std::max(merged.bottom, line.bottom);
            merged.left = std::min(merged.left, line.left);
            merged.textTop = std::min(merged.textTop, line.textTop);
            if (!line.text.isEmpty())
                merged.text = merged.text.isEmpty() ? line.text : merged.text + u' ' + line.text;
        } else {
            target.push_back(std::move(line));
        }
    }
}

} // namespace

double RichTextLayout::fromDocument(double pixels)
{
    return pixels * LayoutDevice::dpi / documentDpi;
}

// Lays the frames, tables and paragraphs out top to bottom. Lines go to the sink: the
// layout's own lines, or the lines of the table row being laid out.
class RichTextLayout::Builder {
public:
    explicit Builder(RichTextLayout &layout)
        : m_layout(layout)
        , m_document(*layout.m_document)
        , m_sink(&layout.m_lines)
    {
    }

    double flow(QTextFrame::iterator it, double x, double width, double y);

private:
    double block(const QTextBlock &block, double x, double width, double y);
    double table(QTextTable *table, double x, double width, double y);
    double nextDefaultStop(double position) const;
    void addLeaders(const QTextBlock &block, const QTextLayout &layout, QPointF offset);
    int addPiece(Piece piece);

    RichTextLayout &m_layout;
    QTextDocument &m_document;
    std::vector<Line> *m_sink;
    bool m_breakPending = false;
};

int RichTextLayout::Builder::addPiece(Piece piece)
{
    m_layout.m_pieces.push_back(std::move(piece));
    return static_cast<int>(m_layout.m_pieces.size()) - 1;
}

double RichTextLayout::Builder::flow(QTextFrame::iterator it, double x, double width, double y)
{
    for (; !it.atEnd(); ++it) {
        QTextFrame *child = it.currentFrame();
        if (!child) {
            y = block(it.currentBlock(), x, width, y);
        } else if (auto *childTable = qobject_cast<QTextTable *>(child)) {
            y = table(childTable, x, width, y);
        } else {
            const QTextFrameFormat format = child->frameFormat();
            const double inset = fromDocument(format.border() + format.padding());
            const double left = fromDocument(format.leftMargin()) + inset;
            const double right = fromDocument(format.rightMargin()) + inset;
            y = flow(child->begin(), x + left, std::max(fromDocument(minimumLineWidth), width - left - right),
                     y + fromDocument(format.topMargin()) + inset);
            y += fromDocument(format.bottomMargin()) + inset;
        }
    }
    return y;
}

double RichTextLayout::Builder::nextDefaultStop(double position) const
{
    const double distance = fromDocument(m_document.defaultTextOption().tabStopDistance());
    if (distance <= 0)
        return position;
    return (std::floor(position / distance + tolerance) + 1) * distance;
}

// Dots fill the room a tab takes when its tab stop has a dot leader.
void RichTextLayout::Builder::addLeaders(const QTextBlock &block, const QTextLayout &layout, QPointF offset)
{
    const QVariantList leaders = block.blockFormat().property(TextProperty::TabLeaders).toList();
    if (leaders.isEmpty())
        return;
    QList<double> dotted;
    for (const QVariant &leader : leaders)
        dotted.append(fromDocument(leader.toDouble()));
    const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
    const QString text = block.text();
    const QFont font = firstCharFormat(block).font().resolve(m_document.defaultFont());
    const QFontMetricsF metrics(font, LayoutDevice::device());
    const double dot = metrics.horizontalAdvance(u'.');
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        for (int c = line.textStart(); c < line.textStart() + line.textLength(); ++c) {
            if (text.at(c) != u'\t')
                continue;
            const double from = line.cursorToX(c);
            const double to = line.cursorToX(c + 1);
            // The stop the tab goes to: the first one past where it starts.
            double stop = -1;
            for (const QTextOption::Tab &tab : tabs) {
                if (fromDocument(tab.position) > from + tolerance) {
                    stop = fromDocument(tab.position);
                    break;
                }
            }
            const bool isDotted = std::any_of(dotted.cbegin(), dotted.cend(),
                                              [stop](double d) { return std::abs(d - stop) < fromDocument(1); });
            const int count = dot > 0 ? static_cast<int>((to - from) / dot) - 1 : 0;
            if (stop < 0 || !isDotted || count <= 0)
                continue;
            Piece dots;
            dots.offset = offset + QPointF(to - count * dot, line.y());
            dots.layout = std::make_unique<QTextLayout>(QString(count, u'.'), font, LayoutDevice::device());
            dots.layout->beginLayout();
            QTextLine dotLine = dots.layout->createLine();
            dotLine.setLeadingIncluded(true);
            dotLine.setLineWidth(count * dot * 2);
            dotLine.setPosition(QPointF(0, line.ascent() - dotLine.ascent()));
            dots.layout->endLayout();
            addPiece(std::move(dots));
        }
    }
}

double RichTextLayout::Builder::block(const QTextBlock &block, double x, double width, double y)
{
    const QTextBlockFormat format = block.blockFormat();
    const int firstPiece = static_cast<int>(m_layout.m_pieces.size());
    const std::size_t firstLine = m_sink->size();

    double left = fromDocument(format.leftMargin());
    double first = fromDocument(format.textIndent());
    const double right = fromDocument(format.rightMargin());

    // The list marker: as the file numbered it, or from Qt's list.
    QString marker;
    QTextCharFormat markerFormat;
    bool markerAtIndent = false;
    if (format.hasProperty(TextProperty::ListMarker)) {
        marker = format.stringProperty(TextProperty::ListMarker);
        markerFormat = format.property(TextProperty::ListMarkerFormat).value<QTextFormat>().toCharFormat();
        if (format.hasProperty(TextProperty::ListLeftIndent)) {
            left = fromDocument(format.doubleProperty(TextProperty::ListLeftIndent));
            first = fromDocument(format.doubleProperty(TextProperty::ListFirstIndent));
        }
        markerAtIndent = true;
    } else if (QTextList *list = block.textList()) {
        left += fromDocument(list->format().indent() * m_document.indentWidth());
        marker = fallbackMarker(list, block) + u' ';
    }
    if (!markerFormat.isValid())
        markerFormat = firstCharFormat(block);

    // Borders take room of their own besides the text.
    const double borderSpacing = fromDocument(format.doubleProperty(TextProperty::BorderSpacing));
    const double borderTop = fromDocument(format.doubleProperty(TextProperty::BorderTop));
    const double borderBottom = fromDocument(format.doubleProperty(TextProperty::BorderBottom));
    // A border stands in the spacing between it and the text, as LibreOffice draws it.
    const double top = y + fromDocument(format.topMargin()) + (borderTop > 0 ? borderSpacing : 0);

    std::unique_ptr<QTextLayout> markerLayout;
    double markerWidth = 0;
    double markerAscent = 0;
    if (!marker.isEmpty()) {
        const QFont font = markerFormat.font().resolve(m_document.defaultFont());
        markerLayout = std::make_unique<QTextLayout>(marker, font, LayoutDevice::device());
        if (markerFormat.hasProperty(QTextFormat::ForegroundBrush)) {
            QTextCharFormat colour;
            colour.setForeground(markerFormat.foreground());
            markerLayout->setFormats({QTextLayout::FormatRange{0, static_cast<int>(marker.size()), colour}});
        }
        markerLayout->beginLayout();
        QTextLine line = markerLayout->createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(fromDocument(documentDpi * 20));
        line.setPosition(QPointF(0, 0));
        markerLayout->endLayout();
        markerWidth = line.naturalTextWidth();
        markerAscent = line.ascent();
    }
    double markerX = left + first - markerWidth;
    double textStart = left + first;
    if (markerAtIndent) {
        // The marker stands at the first-line indent, the text at the left indent, or at the
        // next tab stop when the marker reaches past it.
        markerX = left + first;
        const double markerEnd = markerX + markerWidth;
        textStart = first < 0 && markerEnd <= left + tolerance ? left : nextDefaultStop(markerEnd);
    }

    auto layout = std::make_unique<QTextLayout>(block);
    QTextOption option = m_document.defaultTextOption();
    Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    option.setAlignment(alignment ? alignment : Qt::AlignLeft);
    option.setTabs(format.tabPositions());
    layout->setTextOption(option);

    const QString text = block.text();
    double lineY = 0;
    double firstAscent = 0;
    layout->beginLayout();
    for (bool firstInBlock = true;; firstInBlock = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        const double lineX = firstInBlock ? textStart : left;
        line.setLineWidth(std::max(fromDocument(minimumLineWidth), width - lineX - right));
        const double natural = line.height();
        double height = natural;
        double shift = 0;
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            height = natural * format.lineHeight() / 100;
            break;
        case QTextBlockFormat::FixedHeight:
            height = fromDocument(format.lineHeight());
            shift = height - natural; // the text sits on the bottom of the line
            break;
        case QTextBlockFormat::MinimumHeight:
            height = std::max(natural, fromDocument(format.lineHeight()));
            shift = height - natural;
            break;
        case QTextBlockFormat::LineDistanceHeight:
            height = natural + fromDocument(format.lineHeight());
            break;
        default:
            break;
        }
        line.setPosition(QPointF(lineX, lineY + shift));
        if (firstInBlock)
            firstAscent = shift + line.ascent();
        Line entry;
        entry.top = top + lineY;
        entry.textTop = entry.top;
        entry.bottom = top + lineY + height;
        entry.text = text.mid(line.textStart(), line.textLength()).trimmed();
        entry.textLeft = x + line.naturalTextRect().left();
        entry.left = entry.textLeft;
        if (firstInBlock && !marker.isEmpty()) {
            entry.text = entry.text.isEmpty() ? marker.trimmed() : marker.trimmed() + u' ' + entry.text;
            entry.left = std::min(entry.left, x + markerX);
        }
        m_sink->push_back(std::move(entry));
        lineY += height;
    }
    layout->endLayout();

    addLeaders(block, *layout, QPointF(x, top));
    const double textBottom = top + lineY;
    if (format.background().style() != Qt::NoBrush) {
        Piece background;
        background.layer = Piece::Layer::Background;
        background.offset = QPointF(x, top);
        background.rect = QRectF(left, 0, std::max(0.0, width - left - right), lineY);
        background.fill = format.background();
        addPiece(std::move(background));
    }
    Piece body;
    body.offset = QPointF(x, top);
    body.layout = std::move(layout);
    addPiece(std::move(body));
    if (markerLayout) {
        Piece markerPiece;
        markerPiece.offset = QPointF(x + markerX, top + firstAscent - markerAscent);
        markerPiece.layout = std::move(markerLayout);
        addPiece(std::move(markerPiece));
    }

    // Paragraph borders run from the left to the right indent.
    const QColor borderColour = format.hasProperty(TextProperty::BorderColour)
                                    ? format.colorProperty(TextProperty::BorderColour)
                                    : QColor(Qt::black);
    const auto addBorder = [&](QLineF line, double penWidth) {
        Piece border;
        border.layer = Piece::Layer::Lines;
        border.offset = QPointF(x, 0);
        border.line = line;
        border.pen = QPen(borderColour, penWidth, Qt::SolidLine, Qt::FlatCap);
        addPiece(std::move(border));
    };
    const double borderLeft = fromDocument(format.doubleProperty(TextProperty::BorderLeft));
    const double borderRight = fromDocument(format.doubleProperty(TextProperty::BorderRight));
    const double boxTop = top - (borderTop > 0 ? std::max(borderSpacing - borderTop / 2, borderTop / 2) : 0);
    const double boxBottom =
        textBottom + (borderBottom > 0 ? std::max(borderSpacing - borderBottom / 2, borderBottom / 2) : 0);
    if (borderTop > 0)
        addBorder(QLineF(left, boxTop, width - right, boxTop), borderTop);
    if (borderBottom > 0)
        addBorder(QLineF(left, boxBottom, width - right, boxBottom), borderBottom);
    if (borderLeft > 0)
        addBorder(QLineF(left - borderSpacing, boxTop, left - borderSpacing, boxBottom), borderLeft);
    if (borderRight > 0)
        addBorder(QLineF(width - right + borderSpacing, boxTop, width - right + borderSpacing, boxBottom),
                  borderRight);

    const int endPiece = static_cast<int>(m_layout.m_pieces.size());
    for (std::size_t i = firstLine; i < m_sink->size(); ++i) {
        (*m_sink)[i].firstPiece = firstPiece;
        (*m_sink)[i].endPiece = endPiece;
    }
    if (m_sink->size() > firstLine) {
        Line &head = (*m_sink)[firstLine];
        head.pageBreakBefore = m_breakPending || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        m_breakPending = false;
        if (borderTop > 0)
            head.top = y + fromDocument(format.topMargin());
        if (borderBottom > 0)
            m_sink->back().bottom = std::max(m_sink->back().bottom, boxBottom + borderBottom / 2);
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        m_breakPending = true;
    return textBottom + (borderBottom > 0 ? borderSpacing : 0) + fromDocument(format.bottomMargin());
}

double RichTextLayout::Builder::table(QTextTable *table, double x, double width, double y)
{
    const QTextTableFormat format = table->format();
    const int rows = table->rows();
    const int columns = table->columns();
    if (rows <= 0 || columns <= 0)
        return y;

    // Column widths: fixed, a share of the width, or an equal part of what is left.
    const double available = std::max(0.0, width - fromDocument(format.leftMargin() + format.rightMargin()));
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    std::vector<double> widths(static_cast<std::size_t>(columns), -1);
    double taken = 0;
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[c] = fromDocument(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = available * length.rawValue() / 100;
        if (widths[c] >= 0)
            taken += widths[c];
        else
            ++open;
    }
    for (double &w : widths) {
        if (w < 0)
            w = std::max(0.0, available - taken) / open;
    }
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    double tableLeft = x + fromDocument(format.leftMargin());
    if (format.alignment() & Qt::AlignHCenter)
        tableLeft += (available - total) / 2;
    else if (format.alignment() & Qt::AlignRight)
        tableLeft += available - total;
    std::vector<double> edges(static_cast<std::size_t>(columns) + 1, tableLeft);
    for (int c = 0; c < columns; ++c)
        edges[c + 1] = edges[c] + widths[c];

    struct PlacedCell {
        QTextTableCell cell;
        int firstPiece = 0;
        int endPiece = 0;
        double contentBottom = 0;
    };
    std::vector<PlacedCell> placed;
    std::vector<double> rowTops(static_cast<std::size_t>(rows) + 1, y);
    const double tablePadding = format.cellPadding();
    const double tableBorder = fromDocument(format.border());
    std::vector<Line> *outer = m_sink;
    const bool breakBefore = std::exchange(m_breakPending, false)
                             || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);

    for (int r = 0; r < rows; ++r) {
        const double rowTop = rowTops[r];
        const int rowFirstPiece = static_cast<int>(m_layout.m_pieces.size());
        std::vector<Line> rowLines;
        m_sink = &rowLines;
        double rowBottom = rowTop;
        double exactHeight = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            // Padding and the cell's own border (or the table's grid) lie around the text.
            const bool ownBorders = cellFormat.boolProperty(TextProperty::CellBorders);
            const auto padding = [&](QTextFormat::Property side, QTextFormat::Property border) {
                const double pad = cellFormat.hasProperty(side) ? cellFormat.doubleProperty(side) : tablePadding;
                return fromDocument(pad) + (ownBorders ? fromDocument(cellFormat.doubleProperty(border)) : tableBorder);
            };
            const double rowHeight = fromDocument(cellFormat.doubleProperty(TextProperty::RowHeight));
            if (rowHeight < 0)
                exactHeight = -rowHeight;
            else
                rowBottom = std::max(rowBottom, rowTop + rowHeight);
            const double left =
                edges[c] + padding(QTextFormat::TableCellLeftPadding, QTextFormat::TableCellLeftBorder);
            const double right = edges[std::min(columns, c + cell.columnSpan())]
                                 - padding(QTextFormat::TableCellRightPadding, QTextFormat::TableCellRightBorder);
            PlacedCell entry{cell, static_cast<int>(m_layout.m_pieces.size()), 0, 0};
            const double contentTop =
                rowTop + padding(QTextFormat::TableCellTopPadding, QTextFormat::TableCellTopBorder);
            entry.contentBottom = flow(cell.begin(), left, std::max(fromDocument(minimumLineWidth), right - left),
                                       contentTop)
                                  + padding(QTextFormat::TableCellBottomPadding, QTextFormat::TableCellBottomBorder);
            entry.endPiece = static_cast<int>(m_layout.m_pieces.size());
            if (cell.rowSpan() == 1)
                rowBottom = std::max(rowBottom, entry.contentBottom);
            placed.push_back(entry);
        }
        if (exactHeight > 0)
            rowBottom = rowTop + exactHeight;
        // A cell over several rows that ends here makes its last row as high as it needs.
        for (const PlacedCell &entry : placed) {
            if (entry.cell.row() + entry.cell.rowSpan() - 1 == r)
                rowBottom = std::max(rowBottom, entry.contentBottom);
        }
        rowTops[r + 1] = rowBottom;

        m_sink = outer;
        const int rowEndPiece = static_cast<int>(m_layout.m_pieces.size());
        rowLines.erase(std::remove_if(rowLines.begin(), rowLines.end(),
                                      [&](const Line &line) { return line.top >= rowBottom - tolerance; }),
                       rowLines.end());
        if (rowLines.empty())
            rowLines.push_back(Line{rowTop, rowBottom, rowTop, QString(), edges[0], edges[0], false, 0, 0});
        // A page break before the first paragraph of a cell breaks before the table.
        const bool rowBreak = r == 0
                              && (breakBefore || std::any_of(rowLines.cbegin(), rowLines.cend(),
                                                             [](const Line &line) { return line.pageBreakBefore; }));
        const std::size_t before = m_sink->size();
        mergeOverlapping(rowLines, *m_sink);
        (*m_sink)[before].top = rowTop;
        m_sink->back().bottom = rowBottom;
        for (std::size_t i = before; i < m_sink->size(); ++i) {
            Line &line = (*m_sink)[i];
            line.pageBreakBefore = i == before && rowBreak;
            line.firstPiece = rowFirstPiece;
            line.endPiece = rowEndPiece; // shading and borders are added below, for the whole table
        }
    }

    // Shading, vertical alignment and borders, now that the rows have their heights.
    const int decorationsStart = static_cast<int>(m_layout.m_pieces.size());
    for (const PlacedCell &entry : placed) {
        const QTextTableCell &cell = entry.cell;
        const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        const double top = rowTops[cell.row()];
        const double bottom = rowTops[std::min(rows, cell.row() + cell.rowSpan())];
        const double left = edges[cell.column()];
        const double right = edges[std::min(columns, cell.column() + cell.columnSpan())];
        const double room = bottom - entry.contentBottom;
        double shift = 0;
        if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
            shift = room / 2;
        else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
            shift = room;
        if (shift > 0) {
            for (int i = entry.firstPiece; i < entry.endPiece; ++i)
                m_layout.m_pieces[i].offset.ry() += shift;
        }
        if (cellFormat.background().style() != Qt::NoBrush) {
            Piece shade;
            shade.layer = Piece::Layer::Background;
            shade.rect = QRectF(left, top, right - left, bottom - top);
            shade.fill = cellFormat.background();
            addPiece(std::move(shade));
        }
        const bool own = cellFormat.boolProperty(TextProperty::CellBorders);
        const auto side = [&](QTextFormat::Property widthProperty, QTextFormat::Property brushProperty,
                              QLineF line) {
            const double pen = own ? fromDocument(cellFormat.doubleProperty(widthProperty)) : tableBorder;
            if (pen <= 0)
                return;
            const QBrush brush = own && cellFormat.hasProperty(brushProperty)
                                     ? cellFormat.brushProperty(brushProperty)
                                     : (format.borderBrush().style() != Qt::NoBrush ? format.borderBrush()
                                                                                     : QBrush(Qt::black));
            Piece border;
            border.layer = Piece::Layer::Lines;
            border.line = line;
            border.pen = QPen(brush, pen, Qt::SolidLine, Qt::SquareCap);
            addPiece(std::move(border));
        };
        side(QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderBrush, QLineF(left, top, right, top));
        side(QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderBrush,
             QLineF(left, bottom, right, bottom));
        side(QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderBrush,
             QLineF(left, top, left, bottom));
        side(QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderBrush,
             QLineF(right, top, right, bottom));
    }
    // Each row's lines reach the decorations too; they are few and drawn clipped.
    const int decorationsEnd = static_cast<int>(m_layout.m_pieces.size());
    if (decorationsEnd > decorationsStart) {
        for (Line &line : *m_sink) {
            if (line.top >= y - tolerance && line.bottom <= rowTops[rows] + tolerance)
                line.endPiece = std::max(line.endPiece, decorationsEnd);
        }
    }
    return rowTops[rows];
}

RichTextLayout::RichTextLayout(std::shared_ptr<QTextDocument> document, double width)
    : m_document(std::move(document))
{
    Builder builder(*this);
    m_height = builder.flow(m_document->rootFrame()->begin(), 0, std::max(0.0, width), 0);
    if (!m_lines.empty())
        m_height = std::max(m_height, m_lines.back().bottom);
}

RichTextLayout::~RichTextLayout() = default;

void RichTextLayout::draw(QPainter &painter, double top, double height) const
{
    const double bottom = top + height;
    const auto first = std::partition_point(m_lines.begin(), m_lines.end(),
                                            [top](const Line &line) { return line.bottom <= top + tolerance; });
    int firstPiece = static_cast<int>(m_pieces.size());
    int endPiece = 0;
    for (auto it = first; it != m_lines.end() && it->top < bottom - tolerance; ++it) {
        firstPiece = std::min(firstPiece, it->firstPiece);
        endPiece = std::max(endPiece, it->endPiece);
    }
    // The lines just above and below touch the slice; drawn, they would be clipped from sight
    // but still sit in a PDF as text.
    constexpr double touching = 1;
    const QRectF clip(-1e6, top + touching, 2e6, std::max(0.0, height - 2 * touching));
    for (const Piece::Layer layer : {Piece::Layer::Background, Piece::Layer::Text, Piece::Layer::Lines}) {
        for (int i = firstPiece; i < endPiece; ++i) {
            if (m_pieces[i].layer == layer)
                drawPiece(painter, m_pieces[i], clip);
        }
    }
}

void RichTextLayout::drawPiece(QPainter &painter, const Piece &piece, const QRectF &clip) const
{
    painter.save();
    painter.translate(piece.offset);
    const QRectF localClip = clip.translated(-piece.offset);
    switch (piece.layer) {
    case Piece::Layer::Background:
        painter.fillRect(piece.rect, piece.fill);
        break;
    case Piece::Layer::Text:
        piece.layout->draw(&painter, QPointF(0, 0), {}, localClip);
        break;
    case Piece::Layer::Lines:
        painter.setPen(piece.pen);
        painter.drawLine(piece.line);
        break;
    }
    painter.restore();
}

} // namespace report
