#include "documents/report/TabStopList.h"

namespace report {

TabStopList::TabStopList(double start)
    : m_start(start)
{
}

TabStopList &TabStopList::add(double width, TextAlign align, int innerMargin, BoxLines boxLines,
                              int shade)
{
    return addAt(end(), width, align, innerMargin, boxLines, shade);
}

TabStopList &TabStopList::addAt(double left, double width, TextAlign align, int innerMargin,
                                BoxLines boxLines, int shade)
{
    m_stops.push_back(TabStop{left, width, align, innerMargin, boxLines, shade});
    return *this;
}

void TabStopList::clear()
{
    m_stops.clear();
}

double TabStopList::end() const
{
    return m_stops.empty() ? m_start : m_stops.back().right();
}

} // namespace report
