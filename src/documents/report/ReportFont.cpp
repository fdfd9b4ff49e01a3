#include "documents/report/ReportFont.h"

#include <algorithm>
#include <cmath>

namespace report {

void ReportFont::setSize(double size)
{
    points = std::max(1, static_cast<int>(std::trunc(size)));
}

} // namespace report
