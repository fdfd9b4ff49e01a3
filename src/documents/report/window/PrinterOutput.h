#pragma once

#include "documents/report/PageModel.h"

class QPrinter;

namespace report {

// Sends a laid-out report to a printer. Kept apart from PageOutput so that only the windows
// link the print support (and with it the widgets).
class PrinterOutput {
public:
    // Prints on the printer with the model's paper, copies and job title.
    static bool print(const PageModel &model, QPrinter &printer);

    // The set-up with the printer's paper, orientation and unprintable bands.
    static PageSetup withPrinter(PageSetup setup, const QPrinter &printer);
};

} // namespace report
