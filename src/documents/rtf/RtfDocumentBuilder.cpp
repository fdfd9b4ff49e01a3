#include "documents/rtf/RtfDocumentBuilder.h"

#include "documents/rtf/RtfListMarker.h"
#include "documents/report/TextProperties.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int EdgeTolerance = 20;  // twips: writers round the same cell edge differently per row
constexpr int MaxColumns = 63;
constexpr int MaxListLevel = 8;

bool sameList(const QTextListFormat &format, const RtfListInfo &info)
{
    if (format.style() != info.style)
        return false;
    return RtfListMarker::isBulletStyle(info.style)
        || (format.numberPrefix() == info.prefix && format.numberSuffix() == info.suffix);
}

} // namespace

void RtfDocumentBuilder::insert(const RtfContent &content, QTextCursor &cursor)
{
    QTextDocument *document = cursor.document();
    if (!document)
        return;
    for (auto image = content.images.cbegin(); image != content.images.cend(); ++image)
        document->addResource(QTextDocument::ImageResource, QUrl(image.key()), image.value());
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // Into a block that already has text, the first paragraph goes in as running text.
    const BlockState state = cursor.block().length() > 1 ? BlockState::Merge : BlockState::Fresh;
    insertItems(cursor, content.items, state);
}

void RtfDocumentBuilder::insertItems(QTextCursor &cursor, const QList<RtfItem> &items, BlockState state)
{
    ListRun lists;
    for (const RtfItem &item : items) {
        if (item.table) {
            lists.reset();
            if (insertTable(cursor, *item.table))
                state = BlockState::Fresh;
        } else {
            insertParagraph(cursor, item.paragraph, state, lists);
        }
    }
}

void RtfDocumentBuilder::insertParagraph(QTextCursor &cursor, const RtfParagraph &paragraph, BlockState &state,
                                         ListRun &lists)
{
    switch (state) {
    case BlockState::Fresh:
        // The block after a table may have been split off a list item.
        if (QTextList *list = cursor.currentList())
            list->remove(cursor.block());
        cursor.setBlockFormat(paragraph.format);
        cursor.setBlockCharFormat(paragraph.markFormat);
        break;
    case BlockState::CellStart: {
        cursor.setBlockFormat(paragraph.format);
        QTextCharFormat mark = paragraph.markFormat;
        mark.clearProperty(QTextFormat::BackgroundBrush);  // the cell's shading
        mark.clearProperty(QTextFormat::TextVerticalAlignment);  // the cell's alignment
        cursor.mergeBlockCharFormat(mark);
        break;
    }
    case BlockState::Merge:
        break;
    case BlockState::Used:
        cursor.insertBlock(paragraph.format, paragraph.markFormat);
        break;
    }
    state = BlockState::Used;

    for (const RtfFragment &fragment : paragraph.fragments) {
        if (fragment.format.isImageFormat())
            cursor.insertImage(fragment.format.toImageFormat());
        else
            cursor.insertText(fragment.text, fragment.format);
    }

    if (paragraph.list.isList())
        addToList(cursor, paragraph.list, lists);
    else
        lists.reset();
}

void RtfDocumentBuilder::addToList(QTextCursor &cursor, const RtfListInfo &info, ListRun &lists)
{
    const int level = std::clamp(info.level, 0, MaxListLevel);
    QTextList *&list = lists.lists[level];
    if (list && sameList(list->format(), info)) {
        list->add(cursor.block());
    } else {
        QTextListFormat format;
        format.setStyle(info.style);
        format.setIndent(level + 1);
        if (!RtfListMarker::isBulletStyle(info.style)) {
            format.setNumberPrefix(info.prefix);
            format.setNumberSuffix(info.suffix);
        }
        list = cursor.createList(format);
    }
    // A deeper level that comes again later starts a new list.
    std::fill(lists.lists.begin() + level + 1, lists.lists.end(), nullptr);
}

bool RtfDocumentBuilder::insertTable(QTextCursor &cursor, const RtfTable &table)
{
    const Grid grid = layOut(table);
    if (grid.cells.isEmpty() || grid.rows == 0 || grid.columns == 0)
        return false;
    QTextTable *textTable = cursor.insertTable(grid.rows, grid.columns, tableFormat(table, grid));
    for (const PlacedCell &cell : grid.cells) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            textTable->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    for (const PlacedCell &cell : grid.cells) {
        QTextTableCell target = textTable->cellAt(cell.row, cell.column);
        QTextCharFormat format = target.format();  // keeps the spans
        format.merge(cellFormat(cell));
        target.setFormat(format);
        QTextCursor cellCursor = target.firstCursorPosition();
        insertItems(cellCursor, cell.cell->items, BlockState::CellStart);
    }
    cursor.setPosition(textTable->lastPosition() + 1);
    return true;
}

QTextTableFormat RtfDocumentBuilder::tableFormat(const RtfTable &table, const Grid &grid)
{
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setBorderCollapse(true);
    const bool borders = std::any_of(grid.cells.cbegin(), grid.cells.cend(),
                                     [](const PlacedCell &cell) { return cell.def.border; });
    format.setBorder(borders ? 1 : 0);
    if (borders) {
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(Qt::black);
    }
    const Qt::Alignment alignment = table.rows.first().def.alignment;
    if (alignment != Qt::AlignLeft)
        format.setAlignment(alignment);
    if (grid.columnWidths.size() == grid.columns) {
        QList<QTextLength> widths;
        for (const int width : grid.columnWidths)
            widths.append(QTextLength(QTextLength::FixedLength, rtfTwipsToPixels(width)));
        format.setColumnWidthConstraints(widths);
    }
    return format;
}

QTextTableCellFormat RtfDocumentBuilder::cellFormat(const PlacedCell &cell)
{
    QTextTableCellFormat format;
    const auto padding = [&cell](RtfCellDef::Side side, int fallback) {
        return rtfTwipsToPixels(cell.def.padding[side] >= 0 ? cell.def.padding[side] : fallback);
    };
    format.setLeftPadding(padding(RtfCellDef::Left, cell.gap));
    format.setRightPadding(padding(RtfCellDef::Right, cell.gap));
    format.setTopPadding(padding(RtfCellDef::Top, 0));
    format.setBottomPadding(padding(RtfCellDef::Bottom, 0));
    if (cell.def.shading.isValid())
        format.setBackground(cell.def.shading);
    // The sides the file draws; without any the cell has no border at all.
    const QTextFormat::Property widths[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                                            QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
    const QTextFormat::Property styles[] = {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                                            QTextFormat::TableCellBottomBorderStyle,
                                            QTextFormat::TableCellRightBorderStyle};
    const QTextFormat::Property brushes[] = {QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
                                             QTextFormat::TableCellBottomBorderBrush,
                                             QTextFormat::TableCellRightBorderBrush};
    for (int side = 0; side < 4; ++side) {
        const int width = cell.def.borders[side];
        format.setProperty(widths[side], width > 0 ? rtfTwipsToPixels(width) : 0.0);
        format.setProperty(styles[side], width > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        if (width > 0)
            format.setProperty(brushes[side], QBrush(Qt::black));
    }
    format.setProperty(report::TextProperty::CellBorders, true);
    if (cell.rowHeight != 0)
        format.setProperty(report::TextProperty::RowHeight, rtfTwipsToPixels(cell.rowHeight));
    if (cell.def.verticalAlignment == Qt::AlignVCenter)
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (cell.def.verticalAlignment == Qt::AlignBottom)
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return format;
}

// ---------------------------------------------------------------------------------------
// The grid of a table. RTF describes each row on its own by the right edges of its cells;
// a cell that spans columns has an edge fewer. The columns are all edges of all rows.

RtfDocumentBuilder::Grid RtfDocumentBuilder::layOut(const RtfTable &table)
{
    Grid grid;
    grid.rows = int(table.rows.size());
    const QList<int> edges = columnEdges(table);
    if (edges.isEmpty() || edges.size() > MaxColumns || !placeRows(table, edges, grid)) {
        grid = Grid{};
        grid.rows = int(table.rows.size());
        placeRowsByIndex(table, grid);
    }
    dropInnerEdges(grid);
    return grid;
}

// A column edge that no cell ends at (every cell spans across it, or the row that had
// it lost its cell) is no column of its own: its column joins the next one.
void RtfDocumentBuilder::dropInnerEdges(Grid &grid)
{
    QList<bool> isEnd(grid.columns, false);
    for (const PlacedCell &cell : std::as_const(grid.cells))
        isEnd[cell.column + cell.columnSpan - 1] = true;
    QList<int> newIndex(grid.columns + 1, 0);  // kept columns before each column
    for (int c = 0; c < grid.columns; ++c)
        newIndex[c + 1] = newIndex[c] + (isEnd[c] ? 1 : 0);
    if (newIndex[grid.columns] == grid.columns)
        return;

    for (PlacedCell &cell : grid.cells) {
        const int last = cell.column + cell.columnSpan - 1;
        cell.column = newIndex[cell.column];
        cell.columnSpan = newIndex[last + 1] - cell.column;
    }
    QList<int> widths;
    int pending = 0;
    for (int c = 0; c < grid.columnWidths.size(); ++c) {
        pending += grid.columnWidths[c];
        if (isEnd[c]) {
            widths.append(pending);
            pending = 0;
        }
    }
    grid.columnWidths = widths;
    grid.columns = newIndex[grid.columns];
}

QList<int> RtfDocumentBuilder::columnEdges(const RtfTable &table)
{
    QList<int> rights;
    for (const RtfRow &row : table.rows) {
        if (row.def.cells.size() < row.cells.size())
            return {};  // cells without a \cellx: no widths to go by
        for (qsizetype i = 0; i < row.cells.size(); ++i)
            rights.append(row.def.cells[i].right);
    }
    std::sort(rights.begin(), rights.end());
    QList<int> edges;
    for (const int right : std::as_const(rights)) {
        if (edges.isEmpty() || right - edges.last() > EdgeTolerance)
            edges.append(right);
    }
    return edges;
}

bool RtfDocumentBuilder::placeRows(const RtfTable &table, const QList<int> &edges, Grid &grid)
{
    grid.columns = int(edges.size());
    std::vector<int> owner(size_t(grid.rows) * size_t(grid.columns), -1);
    QHash<int, int> mergeOrigins;
    int left = edges.first();
    for (int r = 0; r < grid.rows; ++r) {
        const RtfRow &row = table.rows[r];
        left = qMin(left, row.def.left);
        int previous = -1;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const RtfCellDef &def = row.def.cells[i];
            const auto edge = std::lower_bound(edges.cbegin(), edges.cend(), def.right - EdgeTolerance);
            const int end = edge == edges.cend() ? grid.columns - 1 : int(edge - edges.cbegin());
            if (end <= previous)
                return false;  // edges out of order
            place(grid, owner,
                  PlacedCell{r, previous + 1, 1, end - previous, &row.cells[i], def, row.def.gap, row.def.height},
                  mergeOrigins);
            previous = end;
        }
    }
    for (int c = 0; c < grid.columns; ++c)
        grid.columnWidths.append(qMax(1, edges[c] - (c == 0 ? left : edges[c - 1])));
    return true;
}

void RtfDocumentBuilder::placeRowsByIndex(const RtfTable &table, Grid &grid)
{
    for (const RtfRow &row : table.rows)
        grid.columns = qMax(grid.columns, int(qMin<qsizetype>(row.cells.size(), MaxColumns)));
    if (grid.columns > 0)
        grid.columnWidths = QList<int>(grid.columns, RtfDefaultTextWidth / grid.columns);
    std::vector<int> owner(size_t(grid.rows) * size_t(grid.columns), -1);
    QHash<int, int> mergeOrigins;
    for (int r = 0; r < grid.rows; ++r) {
        const RtfRow &row = table.rows[r];
        for (int i = 0; i < qMin<qsizetype>(row.cells.size(), MaxColumns); ++i) {
            const RtfCellDef def = i < row.def.cells.size() ? row.def.cells[i] : RtfCellDef{};
            place(grid, owner, PlacedCell{r, i, 1, 1, &row.cells[i], def, row.def.gap, row.def.height}, mergeOrigins);
        }
    }
}

// Places a cell, or extends the cell it is merged into. owner holds, per grid position,
// the index of the placed cell covering it, so that merges never overlap.
bool RtfDocumentBuilder::place(Grid &grid, std::vector<int> &owner, PlacedCell cell, QHash<int, int> &mergeOrigins)
{
    const auto at = [&](int row, int column) -> int & { return owner[size_t(row) * size_t(grid.columns) + size_t(column)]; };
    const auto isFree = [&](int row, int column, int span) {
        for (int c = column; c < column + span; ++c) {
            if (at(row, c) != -1)
                return false;
        }
        return true;
    };
    const auto claim = [&](int row, int column, int span, int index) {
        for (int c = column; c < column + span; ++c)
            at(row, c) = index;
    };
    if (!isFree(cell.row, cell.column, cell.columnSpan))
        return false;

    if (cell.def.merged && cell.column > 0) {
        const int index = at(cell.row, cell.column - 1);
        if (index >= 0 && grid.cells[index].row == cell.row && grid.cells[index].rowSpan == 1) {
            claim(cell.row, cell.column, cell.columnSpan, index);
            grid.cells[index].columnSpan += cell.columnSpan;
            return true;
        }
    }
    if (cell.def.verticalMerged) {
        const auto origin = mergeOrigins.constFind(cell.column);
        if (origin != mergeOrigins.constEnd()) {
            PlacedCell &target = grid.cells[*origin];
            if (target.columnSpan == cell.columnSpan && target.row + target.rowSpan == cell.row) {
                claim(cell.row, cell.column, cell.columnSpan, *origin);
                ++target.rowSpan;
                return true;
            }
        }
    }

    const int index = int(grid.cells.size());
    claim(cell.row, cell.column, cell.columnSpan, index);
    grid.cells.append(cell);
    if (cell.def.verticalMergeFirst)
        mergeOrigins.insert(cell.column, index);
    else
        mergeOrigins.remove(cell.column);
    return true;
}
