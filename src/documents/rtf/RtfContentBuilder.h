#pragma once

#include "documents/rtf/RtfContent.h"

#include <vector>

// Places finished paragraphs and table cells into the content tree by their table
// nesting level (0 = body, 1 = a table, 2 = a table inside a cell, ...), opening and
// closing tables as the levels change.
class RtfContentBuilder
{
public:
    static constexpr int MaxNesting = 8;

    void addParagraph(const RtfParagraph &paragraph, int level);
    void endCell(int level);
    void endRow(int level, const RtfRowDef &def);

    // Closes open tables and hands the content over.
    RtfContent finish();
    RtfContent &content() { return m_content; }

private:
    struct OpenTable {
        std::shared_ptr<RtfTable> table = std::make_shared<RtfTable>();
        RtfRow row;
        RtfCell cell;
    };

    QList<RtfItem> &container(int level);
    void openTo(int level);
    void closeTo(int level);
    void closeInnermost();
    static int clampLevel(int level, int lowest);
    static bool isEmpty(const RtfCell &cell);

    RtfContent m_content;
    std::vector<OpenTable> m_open;
};
