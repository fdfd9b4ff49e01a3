#pragma once

#include "documents/report/TabStop.h"

#include <vector>

namespace report {

// The columns of the lines printed next. A stop added without a position starts where the
// previous one ends; the first one at the list's start (the left margin).
class TabStopList {
public:
    explicit TabStopList(double start = 0);

    TabStopList &add(double width, TextAlign align, int innerMargin = 0, BoxLines boxLines = {},
                     int shade = 0);
    TabStopList &addAt(double left, double width, TextAlign align, int innerMargin = 0,
                       BoxLines boxLines = {}, int shade = 0);
    void clear();

    double start() const { return m_start; }
    int size() const { return static_cast<int>(m_stops.size()); }
    bool isEmpty() const { return m_stops.empty(); }
    const TabStop &at(int index) const { return m_stops.at(static_cast<std::size_t>(index)); }
    const std::vector<TabStop> &stops() const { return m_stops; }
    // Where the next stop added without a position begins.
    double end() const;

    bool operator==(const TabStopList &) const = default;

private:
    double m_start;
    std::vector<TabStop> m_stops;
};

} // namespace report
