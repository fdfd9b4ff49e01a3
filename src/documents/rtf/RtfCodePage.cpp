#include "documents/rtf/RtfCodePage.h"

#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 0x80..0x9F; the five undefined bytes keep their C1 value as Windows does.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Symbol font from 0x20; 0 where the byte has no useful character.
constexpr std::array<char16_t, 224> SymbolTable = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x0000, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// The Wingdings characters letters actually use: bullets, boxes and ticks.
char16_t wingdingsChar(unsigned char byte)
{
    switch (byte) {
    case 0x20: return 0x0020;
    case 0x4A: return 0x263A;
    case 0x6C: return 0x25CF;
    case 0x6E: return 0x25A0;
    case 0x6F: return 0x25A1;
    case 0x71: return 0x2751;
    case 0x75: return 0x25C6;
    case 0x76: return 0x2756;
    case 0x77: return 0x2B25;
    case 0x9F: return 0x2022;
    case 0xA7: return 0x25AA;
    case 0xA8: return 0x25FB;
    case 0xD8: return 0x27A2;
    case 0xF0: return 0x21E8;
    case 0xFB: return 0x2717;
    case 0xFC: return 0x2713;
    case 0xFD: return 0x2612;
    case 0xFE: return 0x2611;
    default: return 0;
    }
}

char16_t symbolChar(unsigned char byte, int codePage)
{
    if (codePage == RtfCodePage::Wingdings)
        return wingdingsChar(byte);
    return byte >= 0x20 ? SymbolTable[byte - 0x20] : 0;
}

const char *encodingName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

QString decodeAsWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text.append(QChar(RtfCodePage::decodeWindows1252(static_cast<unsigned char>(byte))));
    return text;
}

QString decodeSymbol(QByteArrayView bytes, int codePage)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        const char16_t mapped = symbolChar(value, codePage);
        text.append(QChar(mapped ? mapped : RtfCodePage::decodeWindows1252(value)));
    }
    return text;
}

} // namespace

int RtfCodePage::fromCharset(int charset)
{
    switch (charset) {
    case 2: return Symbol;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254:
    case 255: return 437;
    default: return 0;
    }
}

int RtfCodePage::forFont(int charset, const QString &family)
{
    if (family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return Symbol;
    if (family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return Wingdings;
    const int codePage = fromCharset(charset);
    // Other picture fonts keep their bytes: the font itself draws them when installed.
    return codePage == Symbol ? Windows1252 : codePage;
}

QString RtfCodePage::decode(QByteArrayView bytes, int codePage)
{
    if (isSymbolFont(codePage))
        return decodeSymbol(bytes, codePage);
    if (const char *name = encodingName(codePage)) {
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return decodeAsWindows1252(bytes);
}

char32_t RtfCodePage::mapSymbolCodePoint(char32_t c, int codePage)
{
    if (!isSymbolFont(codePage) || (c & 0xFF00) != 0xF000)
        return c;
    const char16_t mapped = symbolChar(static_cast<unsigned char>(c & 0xFF), codePage);
    return mapped ? mapped : c;
}

int RtfCodePage::encodeWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(Windows1252High.size()); ++i) {
        if (Windows1252High[i] == c && (c < 0x80 || c > 0x9F))
            return 0x80 + i;
    }
    return -1;
}

char16_t RtfCodePage::decodeWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return Windows1252High[byte - 0x80];
    return byte;
}
