#pragma once

#include <QMarginsF>

namespace layout {

// The margins of a document on the firm's stationery: on each side the larger of the
// printer's unprintable band and the setting, and 5 mm more at the bottom, so the footer
// never touches the edge the printer cannot reach.
class DocumentMargins {
public:
    static constexpr double extraBottom = 5;

    static QMarginsF compute(const QMarginsF &settings, const QMarginsF &unprintable);
};

} // namespace layout
