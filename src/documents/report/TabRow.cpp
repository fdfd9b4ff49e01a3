#include "documents/report/TabRow.h"

#include <numeric>

namespace report {

TabRow::TabRow(const FontMeasurer &measurer)
    : m_measurer(measurer)
    , m_placer(measurer)
{
}

void TabRow::reset(double cursorX)
{
    m_cell.reset();
    m_index = -1;
    m_cursorX = cursorX;
    m_started = false;
}

TabRow::Cell TabRow::freeCell(const LineBox &line) const
{
    Cell cell;
    cell.rect = QRectF(m_cursorX, line.top, 0, line.height);
    cell.baseline = line.top + line.ascent;
    return cell;
}

void TabRow::nextCell(Page &page, const TabStopList &tabs, bool centreAll, const LineBox &line,
                      double boxLineWidth)
{
    flush(page);
    m_started = true;
    ++m_index;
    if (m_index >= tabs.size()) {
        m_cell = freeCell(line);
        return;
    }
    const TabStop &stop = tabs.at(m_index);
    Cell cell;
    cell.rect = QRectF(stop.left, line.top, stop.width, line.height);
    cell.baseline = line.top + line.ascent;
    cell.margin = stop.innerMarginMm();
    cell.align = centreAll ? TextAlign::Centre : stop.align;
    cell.boxLines = stop.boxLines;
    cell.shade = stop.shade;
    cell.boxLineWidth = boxLineWidth;
    cell.clip = true;
    m_cell = cell;
}

void TabRow::append(const QString &text, const ReportFont &font, const LineBox &line)
{
    if (text.isEmpty())
        return;
    m_started = true;
    if (!m_cell)
        m_cell = freeCell(line);
    if (!m_cell->runs.empty() && m_cell->runs.back().font == font)
        m_cell->runs.back().text += text;
    else
        m_cell->runs.push_back(Run{text, font, 0});
}

void TabRow::cutToWidth(std::vector<Run> &runs, double available) const
{
    double used = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (used + runs[i].width <= available) {
            used += runs[i].width;
            continue;
        }
        runs[i].text = m_measurer.fit(runs[i].font, runs[i].text, available - used);
        runs[i].width = m_measurer.width(runs[i].font, runs[i].text);
        runs.resize(i + 1);
        return;
    }
}

void TabRow::flush(Page &page)
{
    if (!m_cell)
        return;
    Cell cell = std::move(*m_cell);
    m_cell.reset();

    for (Run &run : cell.runs)
        run.width = m_measurer.width(run.font, run.text);
    const double inner = cell.rect.width() - 2 * cell.margin;
    if (cell.clip)
        cutToWidth(cell.runs, inner);
    const double total = std::accumulate(cell.runs.begin(), cell.runs.end(), 0.0,
                                         [](double sum, const Run &run) { return sum + run.width; });
    if (!cell.clip)
        cell.rect.setWidth(total);

    if (cell.shade > 0)
        page.items.emplace_back(RectItem{cell.rect, cell.shade});

    double x = cell.rect.left() + cell.margin;
    if (cell.align == TextAlign::Right)
        x = cell.rect.right() - cell.margin - total;
    else if (cell.align == TextAlign::Centre)
        x = cell.rect.center().x() - total / 2;
    for (const Run &run : cell.runs) {
        m_placer.place(page, run.text, run.font, QPointF(x, cell.baseline), run.width, cell.rect,
                       cell.align);
        x += run.width;
    }

    const QRectF &r = cell.rect;
    const auto edge = [&](BoxLine side, QPointF from, QPointF to) {
        if (cell.boxLines.testFlag(side))
            page.items.emplace_back(LineItem{from, to, cell.boxLineWidth, Qt::black});
    };
    edge(BoxLine::Left, r.topLeft(), r.bottomLeft());
    edge(BoxLine::Top, r.topLeft(), r.topRight());
    edge(BoxLine::Right, r.topRight(), r.bottomRight());
    edge(BoxLine::Bottom, r.bottomLeft(), r.bottomRight());

    m_cursorX = r.right();
}

} // namespace report
