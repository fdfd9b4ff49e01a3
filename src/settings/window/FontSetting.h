#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// A document font as the settings record keeps it: name, size in points, colour number (red in
// the low byte) and the style bits 1 bold, 2 italic, 4 underline, 8 strike-out.
struct FontSetting {
    QString name;
    int size = 10;
    int colour = 0;
    int style = 0;

    QFont font() const;
    QColor qcolor() const;
    // Name, size and style bits of a font; the colour stays.
    void takeFont(const QFont &font);
    void takeColour(const QColor &colour);
};
