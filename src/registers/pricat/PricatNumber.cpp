#include "registers/pricat/PricatNumber.h"

#include <QVarLengthArray>

#include <charconv>

namespace PricatNumber {
namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

} // namespace

// The sign belongs to the whole value: "-1.50" is -1.5, not -1 + 0.50. Works on views of the
// text: a catalogue has several numbers on each of its many lines.
double value(const QString &text)
{
    QStringView number = text;
    const qsizetype firstPoint = number.indexOf(QLatin1Char('.'));
    if (firstPoint >= 0 && firstPoint == number.size() - 1)
        number.chop(1);
    number = number.trimmed();
    if (number.isEmpty())
        return 0;

    double sign = 1;
    if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))) {
        sign = number.startsWith(QLatin1Char('-')) ? -1 : 1;
        number = number.sliced(1);
    }
    // The first point, or the first comma, separates the whole part from the fraction; any
    // other point or comma makes the text no number.
    qsizetype point = 0;
    while (point < number.size() && isDigit(number[point]))
        ++point;
    const bool separated = point < number.size();
    if (separated && number[point] != QLatin1Char('.') && number[point] != QLatin1Char(','))
        return 0;
    const QStringView whole = number.left(point);
    const QStringView fraction = separated ? number.sliced(point + 1) : QStringView();
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    if (!allDigits(fraction) || (separated && fraction.isEmpty()))
        return 0;

    QVarLengthArray<char, 64> digits;
    if (whole.isEmpty())
        digits.append('0');
    for (QChar c : whole)
        digits.append(c.toLatin1());
    if (!fraction.isEmpty()) {
        digits.append('.');
        for (QChar c : fraction)
            digits.append(c.toLatin1());
    }
    double magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    return error == std::errc() && end == digits.data() + digits.size() ? sign * magnitude : 0;
}

} // namespace PricatNumber
