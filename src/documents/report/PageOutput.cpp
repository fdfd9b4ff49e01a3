#include "documents/report/PageOutput.h"

#include "core/OutputFile.h"
#include "documents/report/PagePainter.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

constexpr int pdfResolution = 1200;

} // namespace

bool PageOutput::writePdf(const PageModel &model, const QString &path, QString *problem)
{
    OutputFile file(path);
    bool written = file.open();
    if (written) {
        QPdfWriter writer(&file);
        writer.setResolution(pdfResolution);
        writer.setCreator(QStringLiteral("Wendolin"));
        writer.setTitle(model.setup().jobTitle);
        writer.setPageLayout(paperLayout(model));
        written = paint(model, writer);
    }
    written = written && file.commit();
    if (!written && problem)
        *problem = file.errorText().isEmpty() ? QStringLiteral("Het bestand %1 kan niet worden geschreven.").arg(QDir::toNativeSeparators(path)) : file.errorText();
    return written;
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
