#include "documents/report/window/PrinterOutput.h"

#include "documents/report/PageOutput.h"

#include <QPrinter>

namespace report {

bool PrinterOutput::print(const PageModel &model, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(PageOutput::paperLayout(model));
    printer.setCopyCount(model.setup().copies);
    printer.setDocName(model.setup().jobTitle);
    return PageOutput::paint(model, printer);
}

PageSetup PrinterOutput::withPrinter(PageSetup setup, const QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    setup.pageSize = layout.pageSize();
    setup.orientation = layout.orientation();
    setup.unprintable = layout.minimumMargins();
    return setup;
}

} // namespace report
