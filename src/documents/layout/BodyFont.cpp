#include "documents/layout/BodyFont.h"

#include "documents/report/ReportEngine.h"

namespace layout {

report::ReportFont BodyFont::font(const BodyFontSettings &settings)
{
    report::ReportFont font;
    if (!settings.name.trimmed().isEmpty())
        font.name = settings.name.trimmed();
    font.setSize(settings.size);
    font.bold = settings.style & Bold;
    font.italic = settings.style & Italic;
    font.underline = settings.style & Underline;
    font.strikeOut = settings.style & StrikeOut;
    font.colour = colourFromSetting(settings.colour);
    return font;
}

void BodyFont::apply(report::ReportEngine &engine, const BodyFontSettings &settings)
{
    engine.setFont(font(settings));
}

QColor BodyFont::colourFromSetting(int number)
{
    // Numbers outside the RGB range (old system colour codes) print black.
    if (number < 0 || number > 0xFFFFFF)
        return Qt::black;
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

int BodyFont::settingFromColour(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

} // namespace layout
