#include "settings/window/FontSetting.h"

#include "documents/layout/BodyFont.h"

using layout::BodyFont;

QFont FontSetting::font() const
{
    QFont result(name);
    if (size > 0)
        result.setPointSize(size);
    result.setBold(style & BodyFont::Bold);
    result.setItalic(style & BodyFont::Italic);
    result.setUnderline(style & BodyFont::Underline);
    result.setStrikeOut(style & BodyFont::StrikeOut);
    return result;
}

QColor FontSetting::qcolor() const { return BodyFont::colourFromSetting(colour); }

void FontSetting::takeFont(const QFont &font)
{
    name = font.family();
    size = font.pointSize() > 0 ? font.pointSize() : size;
    style = (font.bold() ? BodyFont::Bold : 0) | (font.italic() ? BodyFont::Italic : 0)
        | (font.underline() ? BodyFont::Underline : 0) | (font.strikeOut() ? BodyFont::StrikeOut : 0);
}

void FontSetting::takeColour(const QColor &colour) { this->colour = BodyFont::settingFromColour(colour); }
