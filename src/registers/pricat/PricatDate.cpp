#include "registers/pricat/PricatDate.h"

#include "core/Formats.h"

namespace PricatDate {
namespace {

std::optional<int> digits(const QString &text, qsizetype from, qsizetype count)
{
    const QString part = text.mid(from, count);
    if (part.size() != count)
        return std::nullopt;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return part.toInt();
}

std::optional<QDate> fromParts(std::optional<int> year, std::optional<int> month, std::optional<int> day)
{
    if (!year || !month || !day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

std::optional<QDate> parse(const QString &text)
{
    QString date = text.trimmed();
    date.replace(QLatin1Char('-'), Formats::dateSeparator);
    const qsizetype separator = date.indexOf(Formats::dateSeparator);
    if (separator < 0)
        return date.size() == 8 ? fromParts(digits(date, 0, 4), digits(date, 4, 2), digits(date, 6, 2)) : std::nullopt;
    if (separator == 4)
        return fromParts(digits(date, 0, 4), digits(date, 5, 2), digits(date, 8, 2));
    return Formats::parseDate(date);
}

} // namespace PricatDate
