#include "documents/report/PageOutput.h"

#include "documents/report/PagePainter.h"

#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

constexpr int pdfResolution = 1200;

} // namespace

bool PageOutput::writePdf(const PageModel &model, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(pdfResolution);
    writer.setCreator(QStringLiteral("Wendolin"));
    writer.setTitle(model.setup().jobTitle);
    writer.setPageLayout(paperLayout(model));
    return paint(model, writer);
}

bool PageOutput::paint(const PageModel &model, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const PagePainter pages(model);
    for (int i = 0; i < model.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        pages.paintPage(painter, i);
    }
    return painter.end();
}

QPageLayout PageOutput::paperLayout(const PageModel &model)
{
    return QPageLayout(model.setup().pageSize, model.setup().orientation, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace report
