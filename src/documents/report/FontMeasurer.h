#pragma once

#include "documents/report/ReportFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <memory>

namespace report {

// Turns report fonts into Qt fonts and measures text in millimetres at the layout resolution.
class FontMeasurer {
public:
    // The Qt font for a report font: the usual Windows names map to the metric-compatible
    // Liberation fonts; no hinting, so advances do not depend on the device. Sizes are kept
    // between 1 and 180 points.
    static QFont toQFont(const ReportFont &font);

    double ascent(const ReportFont &font) const;
    double descent(const ReportFont &font) const;
    // Height of one line of this font, leading included.
    double lineSpacing(const ReportFont &font) const;
    // Advance width of the text, blanks included.
    double width(const ReportFont &font, const QString &text) const;
    double underlinePosition(const ReportFont &font) const;
    double strikeOutPosition(const ReportFont &font) const;
    double decorationWidth(const ReportFont &font) const;

    // The longest leading part of text that is at most maxWidth wide.
    QString fit(const ReportFont &font, const QString &text, double maxWidth) const;

private:
    // Metrics of one font and the advances of the characters measured so far. Shaping text
    // is costly at the layout resolution; for fonts whose widths simply add up (no ligatures,
    // kerning is off) text is measured from the cached advances.
    struct Entry {
        explicit Entry(const QFontMetricsF &fontMetrics);
        double advance(QChar c);

        QFontMetricsF metrics;
        bool additive = false;
        std::array<double, 256> latin1;
        QHash<char16_t, double> others;
    };

    Entry &entry(const ReportFont &font) const;
    const QFontMetricsF &metrics(const ReportFont &font) const { return entry(font).metrics; }

    mutable QHash<QString, std::shared_ptr<Entry>> m_cache;
    mutable ReportFont m_lastFont;
    mutable Entry *m_last = nullptr;
};

} // namespace report
