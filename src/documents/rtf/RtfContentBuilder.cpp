#include "documents/rtf/RtfContentBuilder.h"

#include <algorithm>

void RtfContentBuilder::addParagraph(const RtfParagraph &paragraph, int level)
{
    level = clampLevel(level, 0);
    closeTo(level);
    openTo(level);
    container(level).append(RtfItem{paragraph, {}});
}

void RtfContentBuilder::endCell(int level)
{
    level = clampLevel(level, 1);
    closeTo(level);
    openTo(level);
    OpenTable &open = m_open[level - 1];
    open.row.cells.append(open.cell);
    open.cell = {};
}

void RtfContentBuilder::endRow(int level, const RtfRowDef &def)
{
    level = clampLevel(level, 1);
    closeTo(level);
    openTo(level);
    OpenTable &open = m_open[level - 1];
    if (!isEmpty(open.cell))
        open.row.cells.append(open.cell);
    open.cell = {};
    // Writers close some rows with an extra empty \cell that no \cellx describes.
    while (open.row.cells.size() > def.cells.size() && isEmpty(open.row.cells.last()))
        open.row.cells.removeLast();
    if (!open.row.cells.isEmpty()) {
        open.row.def = def;
        open.table->rows.append(open.row);
    }
    open.row = {};
}

RtfContent RtfContentBuilder::finish()
{
    closeTo(0);
    return std::move(m_content);
}

QList<RtfItem> &RtfContentBuilder::container(int level)
{
    return level == 0 ? m_content.items : m_open[level - 1].cell.items;
}

void RtfContentBuilder::openTo(int level)
{
    while (int(m_open.size()) < level)
        m_open.emplace_back();
}

void RtfContentBuilder::closeTo(int level)
{
    while (int(m_open.size()) > level)
        closeInnermost();
}

void RtfContentBuilder::closeInnermost()
{
    OpenTable open = std::move(m_open.back());
    m_open.pop_back();
    // A table cut off before its \row keeps what it has, but no row of empty cells.
    if (!isEmpty(open.cell))
        open.row.cells.append(open.cell);
    if (!std::all_of(open.row.cells.cbegin(), open.row.cells.cend(), isEmpty)) {
        if (!open.table->rows.isEmpty())
            open.row.def = open.table->rows.last().def;
        open.table->rows.append(open.row);
    }
    if (!open.table->rows.isEmpty())
        container(int(m_open.size())).append(RtfItem{{}, open.table});
}

int RtfContentBuilder::clampLevel(int level, int lowest)
{
    return std::clamp(level, lowest, MaxNesting);
}

bool RtfContentBuilder::isEmpty(const RtfCell &cell)
{
    return std::all_of(cell.items.cbegin(), cell.items.cend(), [](const RtfItem &item) {
        return !item.table && item.paragraph.fragments.isEmpty();
    });
}
