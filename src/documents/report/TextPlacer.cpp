#include "documents/report/TextPlacer.h"

namespace report {

TextPlacer::TextPlacer(const FontMeasurer &measurer)
    : m_measurer(measurer)
{
}

void TextPlacer::place(Page &page, const QString &text, const ReportFont &font, QPointF origin,
                       double width, const QRectF &box, TextAlign align) const
{
    if (text.isEmpty())
        return;
    page.items.emplace_back(TextItem{text, font, origin, width, box, align});
    const double thickness = m_measurer.decorationWidth(font);
    if (font.underline) {
        const double y = origin.y() + m_measurer.underlinePosition(font);
        page.items.emplace_back(
            LineItem{QPointF(origin.x(), y), QPointF(origin.x() + width, y), thickness, font.colour});
    }
    if (font.strikeOut) {
        const double y = origin.y() - m_measurer.strikeOutPosition(font);
        page.items.emplace_back(
            LineItem{QPointF(origin.x(), y), QPointF(origin.x() + width, y), thickness, font.colour});
    }
}

} // namespace report
