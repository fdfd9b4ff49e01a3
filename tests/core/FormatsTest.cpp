#include "core/DisplayFormat.h"
#include "core/FloatToStrSAA.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

// Sets another default locale for one test and puts the old one back.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

const QDate today(2026, 6, 1);
constexpr int windowFrom1976 = 1976;

} // namespace

TEST(Formats, FixedAndNumberTexts)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        const char *fixed;
        const char *number;
    } cases[] = {
        {1234.5, 2, "1234,50", "1.234,50"},
        {-1234.5, 2, "-1234,50", "-1.234,50"},
        {0.0, 2, "0,00", "0,00"},
        {0.5, 0, "1", "1"},
        {-0.5, 0, "-1", "-1"},
        {100.0, 0, "100", "100"},
        {123456.0, 0, "123456", "123.456"},
        {1234567.891, 1, "1234567,9", "1.234.567,9"},
        {999.9999, 3, "1000,000", "1.000,000"},
        {-0.001, 2, "0,00", "0,00"},
        {0.07, 3, "0,070", "0,070"},
        {1e15, 2, "1000000000000000,00", "1.000.000.000.000.000,00"},
        {std::nan(""), 2, "NAN", "NAN"},
        {inf, 2, "INF", "INF"},
        {-inf, 2, "-INF", "-INF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixed);
        EXPECT_EQ(Formats::formatFixed(c.value, c.decimals), qs(c.fixed));
        EXPECT_EQ(Formats::formatNumber(c.value, c.decimals), qs(c.number));
    }
}

TEST(Formats, GeneralText)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "0"},
        {1.5, "1,5"},
        {-21.0, "-21"},
        {0.1 + 0.2, "0,3"},
        {21.0 * 100 * 0.01, "21"},
        {1234567.25, "1234567,25"},
        {1.0 / 3, "0,333333333333333"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {-1.5e20, "-1,5E+20"},
        {0.00001, "0,00001"},
        {0.0000012, "1,2E-6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Formats::formatGeneral(c.value), qs(c.text));
    }
}

TEST(Formats, ScientificText)
{
    EXPECT_EQ(Formats::formatScientific(1234567890123456.0, 10), qs("1,23456789E+15"));
    EXPECT_EQ(Formats::formatScientific(-1234567890123456.0, 5), qs("-1,2346E+15"));
    EXPECT_EQ(Formats::formatScientific(2e-6, 15), qs("2E-6"));
    EXPECT_EQ(Formats::formatScientific(0.0, 15), qs("0"));
    // a half in the last digit goes away from zero, as everywhere
    EXPECT_EQ(Formats::formatScientific(0.125, 2), qs("1,3E-1"));
    EXPECT_EQ(Formats::formatScientific(-12345.0, 4), qs("-1,235E+4"));
}

TEST(Formats, ParsesDutchNumbers)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1.234,50", 1234.5},
        {"1234,5", 1234.5},
        {"-3", -3.0},
        {"+3", 3.0},
        {"  12  ", 12.0},
        {",5", 0.5},
        {"-,25", -0.25},
        {"5,", 5.0},
        {"007", 7.0},
        {"0", 0.0},
        {"1.234.567", 1234567.0},
        {"-1.234.567,891", -1234567.891},
        {"1,5E+15", 1.5e15},
        {"2E-6", 2e-6},
        {"0,1", 0.1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> value = Formats::parseNumber(qs(c.text));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
    }
}

TEST(Formats, RefusesBlankAndMalformedNumbers)
{
    const char *const texts[] = {
        "", "   ", "-", ",", "+,", "abc", "12a", "1.5", "1.2345", "12.34,5", "1,2,3",
        "1 234", "--1", "1e", "1E+", "€12", "1e400", "١٢",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Formats::parseNumber(qs(text)).has_value());
    }
}

TEST(Formats, NumberTextsReadBack)
{
    const double values[] = {0.0, 1234.5, -1234.5, 0.07, 1e-5, 987654321.123, -1.5e20, 1.0 / 3};
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Formats::parseNumber(Formats::formatGeneral(value)), Money::round(value, 15));
        EXPECT_EQ(Formats::parseNumber(Formats::formatNumber(value, 2)), Money::round(value));
        EXPECT_EQ(Formats::parseNumber(Formats::formatFixed(value, 3)), Money::round(value, 3));
    }
}

TEST(Formats, ParsesAmountsToWholeCents)
{
    EXPECT_EQ(Formats::parseAmount(qs("€ 1.234,56")), 1234.56);
    EXPECT_EQ(Formats::parseAmount(qs("12,345")), 12.35);
    EXPECT_EQ(Formats::parseAmount(qs("-0,005")), -0.01);
    EXPECT_EQ(Formats::parseAmount(qs("-142.795,70")), -142795.7);
    EXPECT_FALSE(Formats::parseAmount(qs("")).has_value());
    EXPECT_FALSE(Formats::parseAmount(qs("€")).has_value());
}

TEST(Formats, DatesInShortAndLongForm)
{
    EXPECT_EQ(Formats::formatShortDate(QDate(2026, 12, 13)), qs("13/12/2026"));
    EXPECT_EQ(Formats::formatShortDate(QDate(2026, 3, 5)), qs("05/03/2026"));
    EXPECT_EQ(Formats::formatLongDate(QDate(2026, 12, 13)), qs("13 december 2026"));
    EXPECT_EQ(Formats::formatLongDate(QDate(2026, 3, 5)), qs("5 maart 2026"));
    EXPECT_EQ(Formats::formatShortDate(QDate()), QString());
    EXPECT_EQ(Formats::formatLongDate(QDate()), QString());
}

TEST(Formats, DutchMonthAndDayNames)
{
    const char *const months[] = {"januari", "februari", "maart", "april", "mei", "juni",
                                  "juli", "augustus", "september", "oktober", "november",
                                  "december"};
    const char *const shortMonths[] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                       "jul", "aug", "sep", "okt", "nov", "dec"};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(Formats::formatLongDate(QDate(2026, month, 1)),
                  qs("1 ") + qs(months[month - 1]) + qs(" 2026"));
        EXPECT_EQ(Formats::shortMonthName(month), qs(shortMonths[month - 1]));
    }
    EXPECT_EQ(Formats::dayName(1), qs("maandag"));
    EXPECT_EQ(Formats::dayName(7), qs("zondag"));
    EXPECT_EQ(Formats::shortDayName(3), qs("wo"));
    EXPECT_EQ(Formats::monthName(13), QString());
}

TEST(Formats, ParsesDates)
{
    const struct {
        const char *text;
        QDate date;
    } cases[] = {
        {"13/12/2026", QDate(2026, 12, 13)},
        {" 1/2/2026 ", QDate(2026, 2, 1)},
        {"13-12-2026", QDate(2026, 12, 13)},
        {"13.12.2026", QDate(2026, 12, 13)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"13/12/26", QDate(2026, 12, 13)},
        {"13/12/76", QDate(1976, 12, 13)},
        {"13/12/75", QDate(2075, 12, 13)},
        {"1/1/0", QDate(2000, 1, 1)},
        {"13/12", QDate(2026, 12, 13)},
        {"13 december 2026", QDate(2026, 12, 13)},
        {"13 DECEMBER 2026", QDate(2026, 12, 13)},
        {"5 mrt 2026", QDate(2026, 3, 5)},
        {"5 mrt. 2026", QDate(2026, 3, 5)},
        {"5 maart 26", QDate(2026, 3, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Formats::parseDate(qs(c.text), windowFrom1976, today), c.date);
    }
}

TEST(Formats, RefusesBlankAndImpossibleDates)
{
    const char *const texts[] = {
        "", "  ", "31/02/2026", "29/02/2025", "13/13/2026", "0/1/2026", "13/12/202",
        "13/12-2026", "13 decembre 2026", "aa/bb/cccc", "13", "13/12/2026 12:00",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Formats::parseDate(qs(text), windowFrom1976, today).has_value());
    }
}

TEST(Formats, TwoDigitYearsFollowTheCenturyStart)
{
    EXPECT_EQ(Formats::centuryStart(QDate(2026, 1, 1)), 1976);
    EXPECT_EQ(Formats::parseDate(qs("1/1/29"), 1930, today), QDate(2029, 1, 1));
    EXPECT_EQ(Formats::parseDate(qs("1/1/30"), 1930, today), QDate(1930, 1, 1));
    EXPECT_EQ(Formats::parseDate(qs("1/1/99"), 1930, today), QDate(1999, 1, 1));
    EXPECT_EQ(Formats::parseDate(qs("1/1/39"), 1940, today), QDate(2039, 1, 1));
}

TEST(Formats, DateTextsReadBack)
{
    const QDate dates[] = {QDate(1900, 1, 1), QDate(2024, 2, 29), QDate(2026, 12, 13),
                           QDate(2099, 12, 31)};
    for (const QDate &date : dates) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Formats::parseDate(Formats::formatShortDate(date), windowFrom1976, today), date);
        EXPECT_EQ(Formats::parseDate(Formats::formatLongDate(date), windowFrom1976, today), date);
    }
}

TEST(Formats, DesktopLocaleChangesNothing)
{
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const DefaultLocale guard(locale);
        EXPECT_EQ(Formats::formatNumber(1234.5, 2), qs("1.234,50"));
        EXPECT_EQ(Formats::formatGeneral(-0.25), qs("-0,25"));
        EXPECT_EQ(Formats::parseNumber(qs("1.234,50")), 1234.5);
        EXPECT_FALSE(Formats::parseNumber(qs("1,234.50")).has_value());
        EXPECT_EQ(Formats::formatShortDate(QDate(2026, 12, 13)), qs("13/12/2026"));
        EXPECT_EQ(Formats::formatLongDate(QDate(2026, 12, 13)), qs("13 december 2026"));
        EXPECT_EQ(Formats::parseDate(qs("13 december 2026"), windowFrom1976, today),
                  QDate(2026, 12, 13));
        EXPECT_EQ(DisplayFormat::text(qs("#,##0.00"), 1234.5), qs("1.234,50"));
        EXPECT_EQ(FloatToStrSAA(FloatFormat::Number, 12, 2, 1234.5), qs("1.234,50"));
    }
}
