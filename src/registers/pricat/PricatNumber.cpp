#include "registers/pricat/PricatNumber.h"

#include <QLocale>

namespace PricatNumber {
namespace {

bool allDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

// The sign belongs to the whole value: "-1.50" is -1.5, not -1 + 0.50.
double value(const QString &text)
{
    QString number = text;
    const qsizetype firstPoint = number.indexOf(QLatin1Char('.'));
    if (firstPoint >= 0 && firstPoint == number.size() - 1)
        number.chop(1);
    const qsizetype firstComma = number.indexOf(QLatin1Char(','));
    if (firstComma >= 0)
        number[firstComma] = QLatin1Char('.');
    number = number.trimmed();
    if (number.isEmpty())
        return 0;

    double sign = 1;
    if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))) {
        sign = number.startsWith(QLatin1Char('-')) ? -1 : 1;
        number.remove(0, 1);
    }
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? number : number.left(point);
    const QString fraction = point < 0 ? QString() : number.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    if (!allDigits(whole) || !allDigits(fraction) || (point >= 0 && fraction.isEmpty()))
        return 0;
    static const QLocale c = QLocale::c();
    bool ok = false;
    const double magnitude = c.toDouble(
        (whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction), &ok);
    return ok ? sign * magnitude : 0;
}

} // namespace PricatNumber
