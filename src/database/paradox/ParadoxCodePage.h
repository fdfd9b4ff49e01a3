#pragma once

#include <QString>

#include <array>

// Turns the text bytes of a Paradox table into Unicode. The "ANSI" language drivers
// ("ANSIINTL", ...) store Windows-1252; the others the DOS code page named in the header.
// Single-byte code pages are decoded through a table built once; a code page the system
// cannot convert falls back to Windows-1252.
class ParadoxCodePage {
public:
    // codePage: the header's code page (0 when unknown); languageDriver: the sort order name.
    static ParadoxCodePage forTable(int codePage, const QString &languageDriver);

    int number() const { return m_number; }
    QString decode(const char *bytes, qsizetype size) const;

private:
    explicit ParadoxCodePage(int number);

    int m_number = 1252;
    bool m_multiByte = false;          // decoded string by string through iconv
    std::array<char16_t, 128> m_high;  // bytes 0x80 to 0xFF
};
