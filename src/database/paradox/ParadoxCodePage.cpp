#include "database/paradox/ParadoxCodePage.h"

#include <QByteArray>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0xA0 to 0xFF equal Latin-1. Unassigned bytes stay as the
// C1 control of the same number, as Windows does.
constexpr std::array<char16_t, 32> windows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QByteArray iconvName(int codePage) { return QByteArrayLiteral("CP") + QByteArray::number(codePage); }

// Converts bytes of a code page to UTF-16 with iconv; empty optional-like flag on failure.
bool convert(int codePage, const char *bytes, qsizetype size, QString *result)
{
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::vector<char> out(size_t(size) * 4 + 4);
    char *in = const_cast<char *>(bytes);
    size_t inLeft = size_t(size);
    char *outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // An undecodable byte becomes the replacement character.
                ++in;
                --inLeft;
                if (outLeft < 2) {
                    ok = false;
                    break;
                }
                *outPtr++ = char(0xFD);
                *outPtr++ = char(0xFF);
                outLeft -= 2;
                continue;
            }
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (ok)
        *result = QString::fromUtf16(reinterpret_cast<const char16_t *>(out.data()), (outPtr - out.data()) / 2);
    return ok;
}

} // namespace

ParadoxCodePage::ParadoxCodePage(int number)
    : m_number(number)
{
    for (int i = 0; i < 128; ++i)
        m_high[size_t(i)] = i < 32 ? windows1252[size_t(i)] : char16_t(0x80 + i);
    if (number == 1252)
        return;
    iconv_t cd = iconv_open("UTF-16LE", iconvName(number).constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        m_number = 1252;
        return;
    }
    for (int i = 0; i < 128 && !m_multiByte; ++i) {
        char byte = char(0x80 + i);
        char16_t unit[2] = {0xFFFD, 0};
        char *in = &byte;
        size_t inLeft = 1;
        char *out = reinterpret_cast<char *>(unit);
        size_t outLeft = sizeof unit;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        if (done == size_t(-1) && errno == EINVAL)
            m_multiByte = true;  // a lead byte: the code page has characters of several bytes
        else
            m_high[size_t(i)] = done == size_t(-1) ? char16_t(0xFFFD) : unit[0];
    }
    iconv_close(cd);
}

ParadoxCodePage ParadoxCodePage::forTable(int codePage, const QString &languageDriver)
{
    if (languageDriver.startsWith(QLatin1String("ANSI"), Qt::CaseInsensitive) || codePage <= 0)
        return ParadoxCodePage(1252);
    return ParadoxCodePage(codePage);
}

QString ParadoxCodePage::decode(const char *bytes, qsizetype size) const
{
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = uchar(bytes[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes, size);
    QString text;
    if (m_multiByte && convert(m_number, bytes, size, &text))
        return text;
    text.resize(size);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(bytes[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : m_high[byte - 0x80];
    }
    return text;
}
