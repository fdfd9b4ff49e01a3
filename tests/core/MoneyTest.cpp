#include "core/Money.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundCase {
    double amount;
    double rounded;
    const char *text;
};

} // namespace

// Halves go away from zero also where the double lies just below the half.
TEST(Money, RoundsHalvesAwayFromZeroDespiteBinaryError)
{
    const RoundCase cases[] = {
        {1.005, 1.01, "1,01"},
        {2.675, 2.68, "2,68"},
        {-0.125, -0.13, "-0,13"},
        {0.125, 0.13, "0,13"},
        {1.375, 1.38, "1,38"},
        {-1.375, -1.38, "-1,38"},
        {0.285, 0.29, "0,29"},
        {1.115, 1.12, "1,12"},
        {-2.675, -2.68, "-2,68"},
        {8.325, 8.33, "8,33"},
        {0.005, 0.01, "0,01"},
        {-0.005, -0.01, "-0,01"},
        {0.004999, 0.0, "0,00"},
        {-0.004, 0.0, "0,00"},
        {99.995, 100.0, "100,00"},
        {-99.995, -100.0, "-100,00"},
        {142795.695, 142795.70, "142.795,70"},
        {-142795.695, -142795.70, "-142.795,70"},
        {1234567.125, 1234567.13, "1.234.567,13"},
        {1000000000.005, 1000000000.01, "1.000.000.000,01"},
        // results of arithmetic that should have been a half
        {3 * 0.335, 1.01, "1,01"},
        {0.145 * 3, 0.44, "0,44"},
        {0.1 + 0.2, 0.3, "0,30"},
        {1.15 * 100 / 100, 1.15, "1,15"},
    };
    for (const RoundCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Money::round(c.amount), c.rounded);
        EXPECT_EQ(Money::format(Money::round(c.amount)), QString::fromUtf8(c.text));
        EXPECT_EQ(Money::format(c.amount), QString::fromUtf8(c.text));
    }
}

TEST(Money, RoundsToOtherDecimals)
{
    EXPECT_EQ(Money::round(1.23455, 4), 1.2346);
    EXPECT_EQ(Money::round(0.00005, 4), 0.0001);
    EXPECT_EQ(Money::round(-0.00004, 4), 0.0);
    EXPECT_EQ(Money::round(2.5, 0), 3.0);
    EXPECT_EQ(Money::round(-2.5, 0), -3.0);
    EXPECT_EQ(Money::round(1250.0, -2), 1300.0);
}

TEST(Money, RoundedZeroIsPositiveZero)
{
    EXPECT_FALSE(std::signbit(Money::round(-0.001)));
}

TEST(Money, NonFiniteValuesPassUnchanged)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Money::round(inf), inf);
    EXPECT_TRUE(std::isnan(Money::round(std::nan(""))));
}

TEST(Money, FormatsWithThousandsAndTwoDecimals)
{
    const struct {
        double amount;
        const char *text;
    } cases[] = {
        {0.0, "0,00"},
        {0.5, "0,50"},
        {-0.5, "-0,50"},
        {1234.5, "1.234,50"},
        {-142795.7, "-142.795,70"},
        {999.995, "1.000,00"},
        {1e9, "1.000.000.000,00"},
        {-123456789012.34, "-123.456.789.012,34"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Money::format(c.amount), QString::fromUtf8(c.text));
    }
}
