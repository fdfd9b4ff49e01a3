#include "documents/report/LayoutDevice.h"

#include <QImage>

#include <cmath>

namespace report {

QPaintDevice *LayoutDevice::device()
{
    static QImage image = [] {
        QImage result(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        result.setDotsPerMeterX(dotsPerMeter);
        result.setDotsPerMeterY(dotsPerMeter);
        return result;
    }();
    return &image;
}

} // namespace report
