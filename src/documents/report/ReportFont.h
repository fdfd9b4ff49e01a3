#pragma once

#include <QColor>
#include <QString>

namespace report {

// A font of the report engine: name, whole points, style and colour.
struct ReportFont {
    QString name = QStringLiteral("Arial");
    int points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor colour = Qt::black;

    // Sizes computed from page widths are truncated to whole points (at least 1).
    void setSize(double size);

    bool operator==(const ReportFont &) const = default;
};

} // namespace report
