#pragma once

#include "documents/layout/LayoutSettings.h"
#include "documents/report/ReportFont.h"

#include <QColor>

namespace report {
class ReportEngine;
}

namespace layout {

// The body font of a document from its settings: name, size truncated to whole points,
// colour and the style bits.
class BodyFont {
public:
    enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    static report::ReportFont font(const BodyFontSettings &settings);
    // Sets the whole body font on the engine (bands call this before printing text).
    static void apply(report::ReportEngine &engine, const BodyFontSettings &settings);

    // Colour numbers of the settings record keep red in the low byte, then green and blue.
    static QColor colourFromSetting(int number);
    static int settingFromColour(const QColor &colour);
};

} // namespace layout
