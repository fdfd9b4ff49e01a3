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
    m_cellSide = -1;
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
    case RtfKeyword::Clpadt:
        m_cell.padding[RtfCellDef::Top] = std::clamp(param, 0, 1440);
        break;
    case RtfKeyword::Clpadl:
        m_cell.padding[RtfCellDef::Left] = std::clamp(param, 0, 1440);
        break;
    case RtfKeyword::Clpadb:
        m_cell.padding[RtfCellDef::Bottom] = std::clamp(param, 0, 1440);
        break;
    case RtfKeyword::Clpadr:
        m_cell.padding[RtfCellDef::Right] = std::clamp(param, 0, 1440);
        break;
    case RtfKeyword::Trrh:
        current().height = std::clamp(param, -RtfMaxLength, RtfMaxLength);
        break;
    case RtfKeyword::ClbrdrTop:
        m_cellSide = RtfCellDef::Top;
        break;
    case RtfKeyword::ClbrdrLeft:
        m_cellSide = RtfCellDef::Left;
        break;
    case RtfKeyword::ClbrdrBottom:
        m_cellSide = RtfCellDef::Bottom;
        break;
    case RtfKeyword::ClbrdrRight:
        m_cellSide = RtfCellDef::Right;
        break;
    case RtfKeyword::OtherBorder:
        m_cellSide = -1;
        break;
    case RtfKeyword::BorderStyle:
        if (m_cellSide >= 0 && m_cell.borders[m_cellSide] == 0)
            m_cell.borders[m_cellSide] = DefaultBorderWidth;
        break;
    case RtfKeyword::Brdrw:
        if (m_cellSide < 0)
            return false;
        // A width only widens a line that a style word has drawn.
        if (m_cell.borders[m_cellSide] != 0 && param > 0)
            m_cell.borders[m_cellSide] = std::clamp(param, 1, MaxBorderWidth);
        break;
    case RtfKeyword::Brdrnone:
        if (m_cellSide < 0)
            return false;
        m_cell.borders[m_cellSide] = 0;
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
        m_cell.border = std::any_of(m_cell.borders.cbegin(), m_cell.borders.cend(), [](int w) { return w > 0; });
        def.cells.append(m_cell);
    }
    m_cell = RtfCellDef{};
    m_cellSide = -1;
}
