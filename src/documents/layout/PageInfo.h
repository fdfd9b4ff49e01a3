#pragma once

namespace layout {

// The page geometry of a print run in millimetres: paper size as oriented and the bands at
// the paper's edges that the printer cannot print on.
struct PageInfo {
    double pageHeight = 0;
    double pageWidth = 0;
    double unprintableTop = 0;
    double unprintableLeft = 0;
    double unprintableRight = 0;
    double unprintableBottom = 0;
};

} // namespace layout
