#pragma once

#include "documents/report/PageModel.h"

#include <QPageLayout>

class QPagedPaintDevice;

namespace report {

// Sends a laid-out report to paged devices: a PDF file, or (PrinterOutput, in the window layer)
// a printer.
class PageOutput {
public:
    // False when the file cannot be written.
    static bool writePdf(const PageModel &model, const QString &path);
    // Paints every page on a device whose painter origin is the paper's corner.
    static bool paint(const PageModel &model, QPagedPaintDevice &device);

    // The model's paper without margins, in millimetres.
    static QPageLayout paperLayout(const PageModel &model);
};

} // namespace report
