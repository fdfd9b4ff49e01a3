#include "documents/rtf/RtfRowDefinitions.h"

#include <algorithm>

namespace {

constexpr int MaxCellsPerRow = 63;

int clampLevel(int level)
{
    return std::clamp(level, 1, RtfContentBuilder::MaxNesting);
}

} // namespace

void RtfRowDefinitions::start(int level)
{
    m_level = clampLevel(level);
    current() = RtfRowDef{};
    m_cell = RtfCellDef{};
    m_cellBorder = false;
}

const RtfRowDef &RtfRowDefinitions::row(int level) const
{
    return m_rows[clampLevel(level)];
}

RtfRowDef &RtfRowDefinitions::current()
{
    return m_rows[m_level];
}

bool RtfRowDefinitions::controlWord(RtfKeyword keyword, int param, const QColor &color)
{
    switch (keyword) {
    case RtfKeyword::Trgaph:
        current().gap = std::clamp(param, 0, 1440);
        break;
    case RtfKeyword::Trleft:
        current().left = std::clamp(param, -RtfMaxLength, RtfMaxLength);
        break;
    case RtfKeyword::Trql:
        current().alignment = Qt::AlignLeft;
        break;
    case RtfKeyword::Trqc:
        current().alignment = Qt::AlignHCenter;
        break;
    case RtfKeyword::Trqr:
        current().alignment = Qt::AlignRight;
        break;
    case RtfKeyword::Cellx:
        addCell(param);
        break;
    case RtfKeyword::CellBorder:
        m_cellBorder = true;
        break;
    case RtfKeyword::OtherBorder:
        m_cellBorder = false;
        break;
    case RtfKeyword::BorderStyle:
        if (m_cellBorder)
            m_cell.border = true;
        break;
    case RtfKeyword::Clmgf:
        m_cell.mergeFirst = true;
        break;
    case RtfKeyword::Clmrg:
        m_cell.merged = true;
        break;
    case RtfKeyword::Clvmgf:
        m_cell.verticalMergeFirst = true;
        break;
    case RtfKeyword::Clvmrg:
        m_cell.verticalMerged = true;
        break;
    case RtfKeyword::Clcbpat:
        m_cell.shading = color;
        break;
    case RtfKeyword::Clvertalt:
        m_cell.verticalAlignment = Qt::AlignTop;
        break;
    case RtfKeyword::Clvertalc:
        m_cell.verticalAlignment = Qt::AlignVCenter;
        break;
    case RtfKeyword::Clvertalb:
        m_cell.verticalAlignment = Qt::AlignBottom;
        break;
    default:
        return false;
    }
    return true;
}

void RtfRowDefinitions::addCell(int right)
{
    RtfRowDef &def = current();
    if (def.cells.size() < MaxCellsPerRow) {
        // Edges add up: room for every cell of a row at the largest width.
        m_cell.right = std::clamp(right, -RtfMaxLength, (MaxCellsPerRow + 1) * RtfMaxLength);
        def.cells.append(m_cell);
    }
    m_cell = RtfCellDef{};
    m_cellBorder = false;
}
