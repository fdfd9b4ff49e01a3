#include "core/DateTimeFormat.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// Friday 15 March 2024, 14:05:09.007
TEST(DateTimeFormat, PatternsOfThePrintsAndFileNames)
{
    const QDate date(2024, 3, 15);
    const QTime time(14, 5, 9, 7);
    const struct {
        const char *pattern;
        const char *text;
    } cases[] = {
        {"dd/mm/yyyy", "15/03/2024"},
        {"d mmmm yyyy", "15 maart 2024"},
        {"d mmm yyyy", "15 mrt 2024"},
        {"\"van\" dd mmm yyyy ", "van 15 mrt 2024 "},
        {"\"tot en met\" dd mmm yyyy", "tot en met 15 mrt 2024"},
        {"\"Datum:\" dd mmmm yyyy ", "Datum: 15 maart 2024 "},
        {"'m' d", "m 15"},
        {"yyyymmddhh", "2024031514"},
        {"yyyymmdd", "20240315"},
        {"d/m/yy", "15/3/24"},
        {"DD-MM-YYYY", "15-03-2024"},
        {"dddd d mmmm", "vrijdag 15 maart"},
        {"ddd", "vr"},
        {"ddddd", "15/03/2024"},
        {"dddddd", "15 maart 2024"},
        {"hh:nn:ss", "14:05:09"},
        {"h:n:s", "14:5:9"},
        {"zzz", "007"},
        // minutes right after an hour, months again after a day
        {"hh:mm", "14:05"},
        {"h:mm dd/mm/yy", "14:05 15/03/24"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateTimeFormat(QString::fromUtf8(c.pattern)).format(date, time),
                  QString::fromUtf8(c.text));
    }
}

TEST(DateTimeFormat, InvalidPartGivesEmptyText)
{
    const QTime noon(12, 0);
    EXPECT_EQ(DateTimeFormat(QStringLiteral("dd/mm/yyyy")).format(QDate(), noon), QString());
    EXPECT_EQ(DateTimeFormat(QStringLiteral("d mmmm hh:nn")).format(QDate(2026, 12, 13), QTime()),
              QString());
    // a pattern without time parts does not need a valid time
    EXPECT_EQ(DateTimeFormat(QStringLiteral("d mmmm")).format(QDate(2026, 12, 13), QTime()),
              QStringLiteral("13 december"));
}
