#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Date and time patterns in the program's notation, with Dutch names:
//   d dd        day without / with leading zero;  ddd dddd  short / full day name
//   ddddd       the short date;                   dddddd    the long date
//   m mm        month number;                     mmm mmmm  short / full month name
//   yy yyyy     two-digit / four-digit year
//   h hh, n nn, s ss, z zzz   hour, minute, second, millisecond
//   /  :        the date and time separators
//   "…" '…'     literal text
// Letters are case-insensitive. An m or mm right after an hour (only separators or literal
// text between) means minutes, so "hh:mm" is a time. Every other character is copied as is.
class DateTimeFormat {
public:
    explicit DateTimeFormat(QString pattern);

    // The empty text when the pattern needs a part (date or time) that is invalid.
    QString format(const QDate &date, const QTime &time = QTime(0, 0)) const;

private:
    static QString dateField(QChar letter, int count, const QDate &date);
    static QString timeField(QChar letter, int count, const QTime &time);

    QString m_pattern;
};
