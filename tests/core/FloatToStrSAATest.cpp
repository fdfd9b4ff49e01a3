#include "core/FloatToStrSAA.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    FloatFormat kind;
    int precision;
    int decimals;
    double value;
    const char *text;
};

constexpr FloatFormat fixed = FloatFormat::Fixed;
constexpr FloatFormat number = FloatFormat::Number;

} // namespace

TEST(FloatToStrSAA, TextsOfTheCallersFormats)
{
    const Case cases[] = {
        {number, 12, 2, 1234.5, "1.234,50"},
        {number, 12, 2, 0.0, ""},
        {number, 12, 2, -0.0, ""},
        {fixed, 12, 2, 1234.5, "1234,50"},
        {number, 10, 2, -142795.695, "-142.795,70"},
        {number, 20, 2, 0.285, "0,29"},
        {number, 9, 2, 12345678.91, "12.345.678,91"},
        {number, 20, 2, 1.5e18, "1.500.000.000.000.000.000,00"},
        {fixed, 7, 3, 2.5, "2,500"},
        {fixed, 9, 3, -1234567.0, "-1234567,000"},
        {fixed, 9, 3, 0.0004, "0,000"},
        {fixed, 9, 3, -0.0004, "0,000"},
        {fixed, 4, 1, 21.0, "21,0"},
        {fixed, 5, 2, 12.345, "12,35"},
        // the precision limits the digits before the separator only
        {fixed, 4, 2, 123.45, "123,45"},
        {fixed, 9, 0, 2.5, "3"},
        {fixed, 9, 0, -2.5, "-3"},
        {number, 12, 2, std::nan(""), "NAN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrSAA(c.kind, c.precision, c.decimals, c.value),
                  QString::fromUtf8(c.text));
    }
}

TEST(FloatToStrSAA, ScientificWhenIntegerDigitsExceedPrecision)
{
    const Case cases[] = {
        {number, 9, 2, 1234567890.5, "1,23456789E+9"},
        {number, 9, 2, -1234567890.5, "-1,23456789E+9"},
        {fixed, 7, 3, -12345678.0, "-1,234568E+7"},
        {number, 20, 2, 1e21, "1E+21"},
        {number, 20, 2, 1.234567890123456789e25, "1,23456789012346E+25"},
        // rounding to the decimals can add the digit too many
        {number, 10, 2, 9999999999.996, "1E+10"},
        {fixed, 4, 1, 9999.96, "1E+4"},
        {fixed, 4, 1, 9999.94, "9999,9"},
        {fixed, 4, 0, 12345.0, "1,235E+4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrSAA(c.kind, c.precision, c.decimals, c.value),
                  QString::fromUtf8(c.text));
    }
}

TEST(FloatToStrSAA, TextsReadBack)
{
    const double values[] = {1234.5, -142795.695, 0.285, 1e21, -1234567890.5};
    for (const double value : values) {
        SCOPED_TRACE(value);
        const QString text = FloatToStrSAA(FloatFormat::Number, 20, 2, value);
        EXPECT_EQ(Formats::parseNumber(text), Money::round(value));
    }
}

TEST(CurrToStrSAA, AmountTexts)
{
    const Case cases[] = {
        {number, 12, 2, 0.0, ""},
        {number, 12, 2, 0.1 + 0.2 - 0.3, ""},
        {number, 12, 2, 0.00004, ""},
        {number, 12, 2, 0.00005, "0,00"},
        {number, 12, 2, 0.005, "0,01"},
        {number, 9, 2, 1234.5, "1.234,50"},
        {number, 10, 2, -142795.695, "-142.795,70"},
        {fixed, 10, 2, 2.675, "2,68"},
        {number, 9, 2, 1234567890.0, "1,23456789E+9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CurrToStrSAA(c.kind, c.precision, c.decimals, c.value),
                  QString::fromUtf8(c.text));
    }
    // Only the amount version treats arithmetic noise as zero.
    EXPECT_EQ(FloatToStrSAA(FloatFormat::Number, 12, 2, 0.1 + 0.2 - 0.3), QStringLiteral("0,00"));
}
