#pragma once

#include "documents/report/PageModel.h"

#include <QPageLayout>

class QPagedPaintDevice;

namespace report {

// Sends a laid-out report to paged devices: a PDF file, or (PrinterOutput, in the window layer)
// a printer.
class PageOutput {
public:
    // Writes the PDF under the rule of OutputFile: the old file stays unless the whole new one
    // was written. False when it cannot be written; problem then holds a Dutch message.
    static bool writePdf(const PageModel &model, const QString &path, QString *problem = nullptr);
    // Paints every page on a device whose painter origin is the paper's corner.
    static bool paint(const PageModel &model, QPagedPaintDevice &device);

    // The model's paper without margins, in millimetres.
    static QPageLayout paperLayout(const PageModel &model);
};

} // namespace report
