#pragma once

#include "documents/report/FontMeasurer.h"
#include "documents/report/Page.h"

namespace report {

// Puts a measured run of text on a page: the text item and, for underlined or struck-out
// fonts, the lines under or through its whole advance (blanks included, so a run of
// underlined blanks draws a rule).
class TextPlacer {
public:
    explicit TextPlacer(const FontMeasurer &measurer);

    void place(Page &page, const QString &text, const ReportFont &font, QPointF origin,
               double width, const QRectF &box, TextAlign align) const;

private:
    const FontMeasurer &m_measurer;
};

} // namespace report
