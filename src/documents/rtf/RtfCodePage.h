#pragma once

#include <QByteArrayView>
#include <QString>

// Code pages of RTF text: the document's \ansicpg, a font's \fcharset, and the symbol
// fonts whose bytes are pictures rather than letters.
class RtfCodePage
{
public:
    static constexpr int Windows1252 = 1252;
    static constexpr int Symbol = 42;       // the "Symbol" font
    static constexpr int Wingdings = -42;   // the "Wingdings" font

    // Code page of a font's \fcharset, or 0 when the font uses the document's code page.
    static int fromCharset(int charset);
    // Code page for a font with the given charset and name (symbol fonts by name).
    static int forFont(int charset, const QString &family);
    static bool isSymbolFont(int codePage) { return codePage == Symbol || codePage == Wingdings; }

    // Decodes bytes; an unknown code page reads as Windows-1252.
    static QString decode(QByteArrayView bytes, int codePage);
    // The character for a \u escape in a symbol font (which uses U+F020..U+F0FF), else c.
    static char32_t mapSymbolCodePoint(char32_t c, int codePage);

    // The Windows-1252 byte for c, or -1 when c has none.
    static int encodeWindows1252(char16_t c);
    static char16_t decodeWindows1252(unsigned char byte);
};
