#include "core/DateTimeFormat.h"

#include "core/Formats.h"

#include <utility>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool isSpecifier(QChar letter)
{
    return QStringLiteral("dmyhnsz").contains(letter);
}

} // namespace

DateTimeFormat::DateTimeFormat(QString pattern)
    : m_pattern(std::move(pattern))
{
}

QString DateTimeFormat::format(const QDate &date, const QTime &time) const
{
    QString out;
    bool afterHour = false;
    const qsizetype size = m_pattern.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = m_pattern.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = m_pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? size : end;
            out += m_pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar letter = c.toLower();
        if (!isSpecifier(letter)) {
            if (c == u'/')
                out += Formats::dateSeparator;
            else if (c == u':')
                out += Formats::timeSeparator;
            else
                out += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && m_pattern.at(end).toLower() == letter)
            ++end;
        const int count = static_cast<int>(end - i);
        i = end;

        const bool minutes = letter == u'm' && afterHour && count <= 2;
        const bool datePart = !minutes && (letter == u'd' || letter == u'm' || letter == u'y');
        if (datePart ? !date.isValid() : !time.isValid())
            return {};
        if (minutes)
            out += timeField(u'n', count, time);
        else if (datePart)
            out += dateField(letter, count, date);
        else
            out += timeField(letter, count, time);
        afterHour = letter == u'h';
    }
    return out;
}

QString DateTimeFormat::dateField(QChar letter, int count, const QDate &date)
{
    if (letter == u'd') {
        switch (count) {
        case 1: return QString::number(date.day());
        case 2: return twoDigits(date.day());
        case 3: return Formats::shortDayName(date.dayOfWeek());
        case 4: return Formats::dayName(date.dayOfWeek());
        case 5: return DateTimeFormat(Formats::shortDateFormat).format(date);
        default: return DateTimeFormat(Formats::longDateFormat).format(date);
        }
    }
    if (letter == u'm') {
        switch (count) {
        case 1: return QString::number(date.month());
        case 2: return twoDigits(date.month());
        case 3: return Formats::shortMonthName(date.month());
        default: return Formats::monthName(date.month());
        }
    }
    if (count <= 2)
        return twoDigits(date.year() % 100);
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString DateTimeFormat::timeField(QChar letter, int count, const QTime &time)
{
    if (letter == u'z')
        return count <= 2 ? QString::number(time.msec())
                          : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
    int value = 0;
    if (letter == u'h')
        value = time.hour();
    else if (letter == u'n')
        value = time.minute();
    else
        value = time.second();
    return count == 1 ? QString::number(value) : twoDigits(value);
}
