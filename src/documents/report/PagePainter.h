#pragma once

#include "documents/report/PageModel.h"

class QPainter;

namespace report {

// Paints the pages of a model with a QPainter: printers, PDF files, images and the preview.
// The painter's origin is the paper's top left corner; at scale 1 a millimetre is a
// millimetre of the device (its logical resolution), a larger scale zooms in. The painter may
// be translated but not scaled by the caller.
class PagePainter {
public:
    explicit PagePainter(const PageModel &model);

    void paintPage(QPainter &painter, int pageIndex, double scale = 1.0) const;

private:
    const PageModel &m_model;
};

} // namespace report
