#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The process-wide number and date formats. They are fixed here and never taken from the
// desktop's regional settings, so every text is the same on every machine.
namespace Formats {

inline constexpr QChar decimalSeparator{u','};
inline constexpr QChar thousandSeparator{u'.'};
inline constexpr QChar dateSeparator{u'/'};
inline constexpr QChar timeSeparator{u':'};
// Date patterns in the notation of DateTimeFormat.
inline const QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString longDateFormat = QStringLiteral("d mmmm yyyy");
// Two-digit years fall in the hundred years that start this many years before today.
inline constexpr int twoDigitYearWindow = 50;

// Dutch names, month 1 to 12 and day of the week 1 (Monday) to 7 (Sunday).
QString monthName(int month);      // "januari"
QString shortMonthName(int month); // "jan", "mrt"
QString dayName(int dayOfWeek);    // "maandag"
QString shortDayName(int dayOfWeek); // "ma"

// Numbers. Halves round away from zero; a value that rounds to zero carries no sign;
// NaN and infinities give "NAN", "INF" and "-INF".
QString formatFixed(double value, int decimals);  // 1234,50
QString formatNumber(double value, int decimals); // 1.234,50
// Up to 15 significant digits without trailing zeros and without thousands separators;
// scientific from 10^15 on and below 0,00001 ("1,5E+15", "2E-6").
QString formatGeneral(double value);
// Scientific notation with at most the given number of significant digits: "1,2346E+15".
QString formatScientific(double value, int significantDigits);

// Accepts an optional sign, digits with or without thousands separators in groups of three
// ("1.234,50", "1234,5", "-3", ",5") and an optional exponent ("1,5E+15"). Surrounding blanks
// are ignored; a blank or malformed text gives nullopt. "1.5" is refused rather than read as
// fifteen, since a point is never a decimal separator here.
std::optional<double> parseNumber(const QString &text);
// As parseNumber, also after a leading "€", and rounded to whole cents.
std::optional<double> parseAmount(const QString &text);

// Dates. An invalid date gives the empty text.
QString formatShortDate(const QDate &date); // 13/12/2026
QString formatLongDate(const QDate &date);  // 13 december 2026
QString formatDate(const QString &pattern, const QDate &date);
QString formatDateTime(const QString &pattern, const QDateTime &dateTime);

// First year of the hundred-year window for two-digit years, by default 50 years back.
int centuryStart(const QDate &today = QDate::currentDate());
// Accepts the short form with "/", "-" or "." between day, month and year ("13/12/2026",
// "1-2-26"), the long form with a full or short Dutch month name ("13 december 2026",
// "13 dec 2026"), and day and month alone in today's year ("13/12"). A two-digit year is
// placed in the hundred years from centuryStart on: with 1930, "29" is 2029 and "30" is 1930.
std::optional<QDate> parseDate(const QString &text, int centuryStart,
                               const QDate &today = QDate::currentDate());
std::optional<QDate> parseDate(const QString &text);

} // namespace Formats
