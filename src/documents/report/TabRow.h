#pragma once

#include "documents/report/Page.h"
#include "documents/report/TabStopList.h"
#include "documents/report/TextPlacer.h"

#include <optional>
#include <vector>

namespace report {

// Where the line being printed lies, as the engine hands it over.
struct LineBox {
    double top = 0;
    double height = 0;
    double ascent = 0;
};

// The line being printed through the tab stops. Text before the first tab starts at the
// line's left end; each tab moves on to the next stop; text after the last stop runs on
// freely. A cell collects its text until the line moves on, so several prints into one cell
// are aligned as one text. Text wider than its cell is cut to the whole characters that fit
// inside the inner margins.
class TabRow {
public:
    explicit TabRow(const FontMeasurer &measurer);

    void reset(double cursorX);
    bool isStarted() const { return m_started; }
    // Index of the stop being filled, -1 before the first tab.
    int stopIndex() const { return m_index; }

    void nextCell(Page &page, const TabStopList &tabs, bool centreAll, const LineBox &line,
                  double boxLineWidth);
    void append(const QString &text, const ReportFont &font, const LineBox &line);
    void flush(Page &page);

private:
    struct Run {
        QString text;
        ReportFont font;
        double width = 0;
    };
    struct Cell {
        QRectF rect;
        double baseline = 0;
        double margin = 0;
        TextAlign align = TextAlign::Left;
        BoxLines boxLines;
        int shade = 0;
        double boxLineWidth = 0;
        bool clip = false;
        std::vector<Run> runs;
    };

    Cell freeCell(const LineBox &line) const;
    void cutToWidth(std::vector<Run> &runs, double available) const;

    const FontMeasurer &m_measurer;
    TextPlacer m_placer;
    std::optional<Cell> m_cell;
    int m_index = -1;
    double m_cursorX = 0;
    bool m_started = false;
};

} // namespace report
