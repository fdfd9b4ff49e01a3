#include "core/Formats.h"

#include "core/DateTimeFormat.h"
#include "core/DecimalNumber.h"
#include "core/Money.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

const QStringList monthNames = {
    QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("maart"),
    QStringLiteral("april"), QStringLiteral("mei"), QStringLiteral("juni"),
    QStringLiteral("juli"), QStringLiteral("augustus"), QStringLiteral("september"),
    QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("december")};
const QStringList shortMonthNames = {
    QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mrt"), QStringLiteral("apr"),
    QStringLiteral("mei"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
    QStringLiteral("sep"), QStringLiteral("okt"), QStringLiteral("nov"), QStringLiteral("dec")};
const QStringList dayNames = {
    QStringLiteral("maandag"), QStringLiteral("dinsdag"), QStringLiteral("woensdag"),
    QStringLiteral("donderdag"), QStringLiteral("vrijdag"), QStringLiteral("zaterdag"),
    QStringLiteral("zondag")};
const QStringList shortDayNames = {
    QStringLiteral("ma"), QStringLiteral("di"), QStringLiteral("wo"), QStringLiteral("do"),
    QStringLiteral("vr"), QStringLiteral("za"), QStringLiteral("zo")};

QString nameAt(const QStringList &names, int oneBased)
{
    return oneBased >= 1 && oneBased <= names.size() ? names.at(oneBased - 1) : QString();
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype size = digits.size();
    for (qsizetype i = 0; i < size; ++i) {
        out += digits.at(i);
        const qsizetype remaining = size - i - 1;
        if (remaining > 0 && remaining % 3 == 0)
            out += Formats::thousandSeparator;
    }
    return out;
}

QString formatDecimal(double value, int decimals, bool grouped)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::clamp(decimals, 0, 18);
    const DecimalNumber number = DecimalNumber::fromDouble(value).roundedToDecimals(decimals);

    QString integer = number.integerDigits();
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString out = number.isNegative() ? QStringLiteral("-") : QString();
    out += grouped ? groupThousands(integer) : integer;
    if (decimals > 0)
        out += Formats::decimalSeparator + number.fractionDigits(decimals);
    return out;
}

std::optional<int> monthFromName(const QString &name)
{
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == monthNames.at(i) || lower == shortMonthNames.at(i))
            return i + 1;
    }
    return std::nullopt;
}

std::optional<int> fullYear(const QString &digits, int centuryStart)
{
    if (digits.size() == 4)
        return digits.toInt();
    if (digits.size() > 2)
        return std::nullopt;
    int year = centuryStart / 100 * 100 + digits.toInt();
    if (year < centuryStart)
        year += 100;
    return year;
}

} // namespace

namespace Formats {

QString monthName(int month)
{
    return nameAt(monthNames, month);
}

QString shortMonthName(int month)
{
    return nameAt(shortMonthNames, month);
}

QString dayName(int dayOfWeek)
{
    return nameAt(dayNames, dayOfWeek);
}

QString shortDayName(int dayOfWeek)
{
    return nameAt(shortDayNames, dayOfWeek);
}

QString formatFixed(double value, int decimals)
{
    return formatDecimal(value, decimals, false);
}

QString formatNumber(double value, int decimals)
{
    return formatDecimal(value, decimals, true);
}

QString formatScientific(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const DecimalNumber number =
        DecimalNumber::fromDouble(value).roundedToSignificant(significantDigits);
    if (number.isZero())
        return QStringLiteral("0");

    const QString digits = number.significantDigits();
    QString out = number.isNegative() ? QStringLiteral("-") : QString();
    out += digits.at(0);
    if (digits.size() > 1)
        out += decimalSeparator + digits.mid(1);
    const int exponent = number.scientificExponent();
    out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    out += QString::number(std::abs(exponent));
    return out;
}

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const DecimalNumber number = DecimalNumber::fromDouble(value);
    if (number.isZero())
        return QStringLiteral("0");
    if (number.integerDigitCount() > DecimalNumber::maxSignificantDigits
        || number.scientificExponent() < -5)
        return formatScientific(value, DecimalNumber::maxSignificantDigits);

    QString out = number.isNegative() ? QStringLiteral("-") : QString();
    const QString integer = number.integerDigits();
    out += integer.isEmpty() ? QStringLiteral("0") : integer;
    if (const int decimals = number.fractionDigitCount(); decimals > 0)
        out += decimalSeparator + number.fractionDigits(decimals);
    return out;
}

std::optional<double> parseNumber(const QString &text)
{
    // sign, integer part (plain or grouped by three), fraction, exponent
    static const QRegularExpression pattern(QStringLiteral(
        "^([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]*)(?:,([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString integer = match.captured(2);
    const QString fraction = match.captured(3);
    if (integer.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    integer.remove(thousandSeparator);

    QString plain = match.captured(1) + (integer.isEmpty() ? QStringLiteral("0") : integer);
    if (!fraction.isEmpty())
        plain += u'.' + fraction;
    if (match.hasCaptured(4))
        plain += u'e' + match.captured(4);

    const QByteArray latin = plain.toLatin1();
    const char *begin = latin.constData();
    // from_chars takes no leading "+"
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, latin.constData() + latin.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> parseAmount(const QString &text)
{
    QString number = text.trimmed();
    if (number.startsWith(u'€'))
        number.remove(0, 1);
    const std::optional<double> value = parseNumber(number);
    if (!value)
        return std::nullopt;
    return Money::round(*value);
}

QString formatShortDate(const QDate &date)
{
    return formatDate(shortDateFormat, date);
}

QString formatLongDate(const QDate &date)
{
    return formatDate(longDateFormat, date);
}

QString formatDate(const QString &pattern, const QDate &date)
{
    return DateTimeFormat(pattern).format(date);
}

QString formatDateTime(const QString &pattern, const QDateTime &dateTime)
{
    return DateTimeFormat(pattern).format(dateTime.date(), dateTime.time());
}

int centuryStart(const QDate &today)
{
    return today.year() - twoDigitYearWindow;
}

std::optional<QDate> parseDate(const QString &text, int centuryStart, const QDate &today)
{
    static const QRegularExpression shortForm(
        QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})(?:\\2([0-9]{1,4}))?$"));
    static const QRegularExpression longForm(
        QStringLiteral("^([0-9]{1,2})\\s+(\\p{L}+)\\.?\\s+([0-9]{1,4})$"));

    const QString trimmed = text.trimmed();
    int day = 0;
    std::optional<int> month;
    std::optional<int> year = today.year();
    if (const QRegularExpressionMatch match = shortForm.match(trimmed); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(3).toInt();
        if (match.hasCaptured(4))
            year = fullYear(match.captured(4), centuryStart);
    } else if (const QRegularExpressionMatch match = longForm.match(trimmed); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = monthFromName(match.captured(2));
        year = fullYear(match.captured(3), centuryStart);
    } else {
        return std::nullopt;
    }
    if (!month || !year || !QDate::isValid(*year, *month, day))
        return std::nullopt;
    return QDate(*year, *month, day);
}

std::optional<QDate> parseDate(const QString &text)
{
    const QDate today = QDate::currentDate();
    return parseDate(text, centuryStart(today), today);
}

} // namespace Formats
