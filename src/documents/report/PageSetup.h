#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace report {

// Paper, orientation, margins and print-job settings of a report, in millimetres.
struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF unprintable; // bands at the paper's edges the device cannot print on
    QMarginsF margins;
    int copies = 1;
    QString jobTitle;

    // Paper size as oriented: width and height.
    QSizeF sizeMm() const;
    double pageWidth() const { return sizeMm().width(); }
    double pageHeight() const { return sizeMm().height(); }
    double printableWidth() const { return pageWidth() - margins.left() - margins.right(); }
    double printableHeight() const { return pageHeight() - margins.top() - margins.bottom(); }
};

} // namespace report
