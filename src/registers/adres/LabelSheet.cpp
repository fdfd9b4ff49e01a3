#include "registers/adres/LabelSheet.h"

#include <cmath>

LabelSheet::LabelSheet(int rows, int columns, int verticalMargin, int horizontalMargin)
    : m_rows(rows), m_columns(columns), m_verticalMargin(verticalMargin), m_horizontalMargin(horizontalMargin)
{
}

int LabelSheet::labelHeight(int rows, int verticalMargin)
{
    if (rows <= 0)
        return 0;
    return int(std::trunc((sheetHeight - 2.0 * verticalMargin) * unitsPerMm / rows));
}

int LabelSheet::labelHeight() const
{
    return labelHeight(m_rows, m_verticalMargin);
}

double LabelSheet::labelWidthMm() const
{
    return m_columns > 0 ? (sheetWidth - 2.0 * m_horizontalMargin) / m_columns : 0;
}

int LabelSheet::maxVerticalMargin(int rows)
{
    int margin = 0;
    while (labelHeight(rows, margin + 1) / 3 + nameOffset >= 0)
        ++margin;
    return margin;
}

int LabelSheet::maxHorizontalMargin()
{
    return int(std::ceil(sheetWidth / 2)) - 1;
}

QString LabelSheet::problem() const
{
    if (m_rows < minRows || m_rows > maxRows)
        return QStringLiteral("Het aantal rijen moet tussen %1 en %2 liggen.").arg(minRows).arg(maxRows);
    if (m_columns < minColumns || m_columns > maxColumns)
        return QStringLiteral("Het aantal kolommen moet tussen %1 en %2 liggen.").arg(minColumns).arg(maxColumns);
    if (m_verticalMargin < 0 || m_horizontalMargin < 0)
        return QStringLiteral("Een marge kan niet negatief zijn.");
    if (m_verticalMargin > maxVerticalMargin(m_rows))
        return QStringLiteral("Bij %1 rijen mag de marge boven/onder hoogstens %2 mm zijn, anders past het adres "
                              "niet meer op het etiket.")
            .arg(m_rows)
            .arg(maxVerticalMargin(m_rows));
    if (m_horizontalMargin > maxHorizontalMargin())
        return QStringLiteral("De marge links/rechts laat geen ruimte voor de etiketten; kies hoogstens %1 mm.")
            .arg(maxHorizontalMargin());
    return {};
}
