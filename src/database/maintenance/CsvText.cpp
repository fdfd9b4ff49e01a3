#include "database/maintenance/CsvText.h"

#include "core/Formats.h"

#include <charconv>
#include <cmath>

namespace CsvText {

void appendQuoted(QByteArray &line, const char *utf8, qsizetype size, LineBreaks lineBreaks)
{
    line += '"';
    const char *end = utf8 + size;
    const char *run = utf8;  // start of the bytes not yet copied
    for (const char *p = utf8; p != end; ++p) {
        const char c = *p;
        if (c != '"' && c != '\r' && c != '\n')
            continue;
        line.append(run, p - run);
        run = p + 1;
        if (c == '"') {
            line += "''";
        } else if (lineBreaks == LineBreaks::Keep) {
            line += c;
        } else if (lineBreaks == LineBreaks::Bar) {
            // "\r\n" is one line break
            if (!(c == '\n' && p != utf8 && p[-1] == '\r'))
                line += '|';
        }
    }
    line.append(run, end - run);
    line += '"';
}

void appendNumber(QByteArray &line, double value)
{
    if (value == 0) {
        line += '0';
        return;
    }
    // The shortest text that reads back as the value equals the general format whenever it is
    // plain notation with at most 15 significant digits; everything else takes the full route.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec == std::errc() && std::isfinite(value)) {
        const char *begin = buffer;
        const char *end = result.ptr;
        bool plain = true;
        int significant = 0;
        bool leading = true;
        int integerDigits = 0;
        bool inFraction = false;
        for (const char *p = begin; p != end && plain; ++p) {
            if (*p == 'e' || *p == 'E') {
                plain = false;
            } else if (*p == '.') {
                inFraction = true;
            } else if (*p >= '0' && *p <= '9') {
                if (!inFraction)
                    ++integerDigits;
                if (leading && *p == '0')
                    continue;
                leading = false;
                ++significant;
            }
        }
        if (plain && significant <= 15 && integerDigits <= 15) {
            for (const char *p = begin; p != end; ++p)
                line += *p == '.' ? ',' : *p;
            return;
        }
    }
    line += Formats::formatGeneral(value).toUtf8();
}

void appendInteger(QByteArray &line, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, result.ptr - buffer);
}

void appendIsoDate(QByteArray &line, const char *iso, qsizetype size)
{
    if (size != 10 || iso[4] != '-' || iso[7] != '-')
        return;
    const QDate date(QByteArray(iso, 4).toInt(), QByteArray(iso + 5, 2).toInt(), QByteArray(iso + 8, 2).toInt());
    if (!date.isValid())
        return;
    line.append(iso + 8, 2);
    line += '/';
    line.append(iso + 5, 2);
    line += '/';
    line.append(iso, 4);
}

} // namespace CsvText
