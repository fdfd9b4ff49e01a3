#pragma once

class QPaintDevice;

namespace report {

// The fixed resolution every layout is measured at, so a page comes out the same whatever
// screen or printer is attached. Font engines round advances and heights to whole pixels at
// small pixel sizes; at this resolution that costs less than a thousandth of a millimetre per
// character, while fonts up to 180 points stay within the font engine's limits.
class LayoutDevice {
public:
    static constexpr int dpi = 7200;
    static constexpr double pixelsPerMm = dpi / 25.4;

    // A paint device with that resolution; lives until the program ends, because laid-out
    // text documents in page models keep referring to it.
    static QPaintDevice *device();

    static double toMm(double pixels) { return pixels / pixelsPerMm; }
    static double toPixels(double mm) { return mm * pixelsPerMm; }
};

} // namespace report
