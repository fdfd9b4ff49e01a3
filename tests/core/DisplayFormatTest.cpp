#include "core/DisplayFormat.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    const char *format;
    double value;
    const char *text;
};

void expectTexts(const Case *begin, const Case *end)
{
    for (const Case *c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->format) + " with " + std::to_string(c->value));
        EXPECT_EQ(DisplayFormat::text(QString::fromUtf8(c->format), c->value),
                  QString::fromUtf8(c->text));
    }
}

} // namespace

// The quantity, amount and percentage formats of the program's edits and grids.
TEST(DisplayFormat, FormatsWithEmptyZeroSection)
{
    const Case cases[] = {
        {"0.00;-0.00;#.##", 1234.5, "1234,50"},
        {"0.00;-0.00;#.##", -2.5, "-2,50"},
        {"0.00;-0.00;#.##", 0.0, ""},
        {"0.00;-0.00;#.##", 0.004, ""},
        {"0.00;-0.00;#.##", -0.004, ""},
        {"0.00;-0.00;#.##", 0.005, "0,01"},
        {"0.00;-0.00;#.##", 2.675, "2,68"},
        {"0.00;-0.00;#.##", -0.125, "-0,13"},
        {"0.00;-0.00;#.##", 1234567.891, "1234567,89"},
        {"0.000;-0.000;#.###", 2.5, "2,500"},
        {"0.000;-0.000;#.###", -0.0005, "-0,001"},
        {"0.000;-0.000;#.###", 0.0, ""},
        {"0.0;-0.0;#.#", 2.5, "2,5"},
        {"0.0;-0.0;#.#", 0.0, ""},
        {"0;-0;#", 2.5, "3"},
        {"0;-0;#", -2.5, "-3"},
        {"0;-0;#", 0.4, ""},
        {"0;-0;#", 0.0, ""},
        {"0.00;0.00;#.##", -25.5, "25,50"},
        {"0.00;0.00;#.##", 25.5, "25,50"},
        {"0.00;0.00;#.##", 0.0, ""},
        {"#.##;-#.##;#.##", 12.5, "12,5"},
        {"#.##;-#.##;#.##", 12.0, "12"},
        {"#.##;-#.##;#.##", 12.345, "12,35"},
        {"#.##;-#.##;#.##", 0.5, ",5"},
        {"#.##;-#.##;#.##", -0.25, "-,25"},
        {"#.##;-#.##;#.##", 0.0, ""},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST(DisplayFormat, FormatsWithZeroShown)
{
    const Case cases[] = {
        {"0.0;-0.0;0.0", 21.0, "21,0"},
        {"0.0;-0.0;0.0", -6.0, "-6,0"},
        {"0.0;-0.0;0.0", 0.0, "0,0"},
        {"0", 1500.0, "1500"},
        {"0", 2.5, "3"},
        {"0", -3.0, "-3"},
        {"0", 0.0, "0"},
        {"0", -0.2, "0"},
        {"00", 5.0, "05"},
        {"00", 123.0, "123"},
        {"#", 7.0, "7"},
        {"#", 0.0, ""},
        {"0.00;-0.00", 0.0, "0,00"},
        {"0.00;-0.00", -0.001, "0,00"},
        {"0.00;-0.00", -1.0, "-1,00"},
        {"0.00;-0.00;", 0.0, "0,00"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST(DisplayFormat, ThousandsAndBrackets)
{
    const Case cases[] = {
        {",0;(,0)", 1234567.0, "1.234.567"},
        {",0;(,0)", 12.0, "12"},
        {",0;(,0)", -1234.0, "(1.234)"},
        {",0;(,0)", 0.0, "0"},
        {",0;(,0)", -0.4, "0"},
        {"#,##0.00", 1234567.5, "1.234.567,50"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", 0.0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
        {"#,##0", 123.0, "123"},
        {"#,##0", 123456.0, "123.456"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST(DisplayFormat, LiteralText)
{
    const Case cases[] = {
        {"€ #,##0.00", 1234.5, "€ 1.234,50"},
        {"€ #,##0.00", -3.0, "-€ 3,00"},
        {"0.0 %", 21.0, "21,0 %"},
        {"'Totaal: '0.00", 5.0, "Totaal: 5,00"},
        {"\"a;b\"0", 5.0, "a;b5"},
        {"#,##0.00;;\"nul\"", 0.0, "nul"},
        {"#,##0.00;;\"nul\"", -5.0, "-5,00"},
        {"0-00", 123.0, "1-23"},
        {".00", 12.5, "12,50"},
        {".00", 0.5, ",50"},
        {"0.0.0", 1.25, "1,25"},
    };
    expectTexts(std::begin(cases), std::end(cases));
}

TEST(DisplayFormat, EmptyFormatGivesGeneralText)
{
    EXPECT_EQ(DisplayFormat::text(QString(), 1.5), QStringLiteral("1,5"));
    EXPECT_EQ(DisplayFormat::text(QString(), 0.0), QStringLiteral("0"));
    EXPECT_EQ(DisplayFormat::text(QStringLiteral("0.00"), std::nan("")), QStringLiteral("NAN"));
}

TEST(DisplayFormat, KeepsItsFormat)
{
    const DisplayFormat format(QStringLiteral("0.00;-0.00;#.##"));
    EXPECT_EQ(format.format(), QStringLiteral("0.00;-0.00;#.##"));
    EXPECT_EQ(format.text(2.5), QStringLiteral("2,50"));
    EXPECT_EQ(format.text(0.0), QString());
}

TEST(DisplayFormat, QuantityFormatPerDecimals)
{
    EXPECT_EQ(DisplayFormat::quantityFormat(0), QStringLiteral("0;-0;#"));
    EXPECT_EQ(DisplayFormat::quantityFormat(1), QStringLiteral("0.0;-0.0;#.#"));
    EXPECT_EQ(DisplayFormat::quantityFormat(2), QStringLiteral("0.00;-0.00;#.##"));
    EXPECT_EQ(DisplayFormat::quantityFormat(3), QStringLiteral("0.000;-0.000;#.###"));
    EXPECT_FALSE(DisplayFormat::quantityFormat(4).has_value());
    EXPECT_FALSE(DisplayFormat::quantityFormat(-1).has_value());

    // One decimal: two and a half shows as 2,5 and zero as nothing.
    const DisplayFormat oneDecimal(*DisplayFormat::quantityFormat(1));
    EXPECT_EQ(oneDecimal.text(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(oneDecimal.text(0.0), QString());
}
