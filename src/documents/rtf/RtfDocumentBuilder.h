#pragma once

#include "documents/rtf/RtfContent.h"

#include <QTextCursor>

#include <QHash>

#include <array>
#include <vector>

class QTextList;
class QTextTable;

// Puts parsed RTF content into a QTextDocument at a cursor: paragraphs with their formats,
// runs of list paragraphs as QTextLists, tables as QTextTables and pictures as image
// resources of the document.
class RtfDocumentBuilder
{
public:
    static void insert(const RtfContent &content, QTextCursor &cursor);

private:
    // Whether the cursor's block can take the next paragraph as it is. A cell's first
    // block is special: its mark character carries the cell's own format.
    enum class BlockState { Fresh, CellStart, Merge, Used };

    // The open list per level in a run of list paragraphs.
    struct ListRun {
        std::array<QTextList *, 9> lists{};
        void reset() { lists.fill(nullptr); }
    };

    struct PlacedCell {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        const RtfCell *cell = nullptr;
        RtfCellDef def;
        int gap = 0;  // twips of padding left and right
        int rowHeight = 0;  // twips, negative for an exact height
    };

    struct Grid {
        int rows = 0;
        int columns = 0;
        QList<PlacedCell> cells;
        QList<int> columnWidths;  // twips
    };

    static void insertItems(QTextCursor &cursor, const QList<RtfItem> &items, BlockState state);
    static void insertParagraph(QTextCursor &cursor, const RtfParagraph &paragraph, BlockState &state, ListRun &lists);
    static void addToList(QTextCursor &cursor, const RtfListInfo &info, ListRun &lists);
    static bool insertTable(QTextCursor &cursor, const RtfTable &table);
    static QTextTableFormat tableFormat(const RtfTable &table, const Grid &grid);
    static QTextTableCellFormat cellFormat(const PlacedCell &cell);

    static Grid layOut(const RtfTable &table);
    static QList<int> columnEdges(const RtfTable &table);
    static bool placeRows(const RtfTable &table, const QList<int> &edges, Grid &grid);
    static void placeRowsByIndex(const RtfTable &table, Grid &grid);
    static void dropInnerEdges(Grid &grid);
    static bool place(Grid &grid, std::vector<int> &owner, PlacedCell cell, QHash<int, int> &mergeOrigins);
};
