#pragma once

#include "documents/report/PageModel.h"

class QPagedPaintDevice;
class QPrinter;

namespace report {

// Sends a laid-out report to paged devices: a PDF file or a printer.
class PageOutput {
public:
    // Writes the PDF under the rule of OutputFile: the old file stays unless the whole new one
    // was written. False when it cannot be written; problem then holds a Dutch message.
    static bool writePdf(const PageModel &model, const QString &path, QString *problem = nullptr);
    // Prints on the printer with the model's paper, copies and job title.
    static bool print(const PageModel &model, QPrinter &printer);
    // Paints every page on a device whose painter origin is the paper's corner.
    static bool paint(const PageModel &model, QPagedPaintDevice &device);

    // The set-up with the printer's paper, orientation and unprintable bands.
    static PageSetup withPrinter(PageSetup setup, const QPrinter &printer);
};

} // namespace report
