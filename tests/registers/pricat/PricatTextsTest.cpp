/*
 * Unit tests for the small text helpers used when reading catalogues. PricatNumber::value turns
 * number text into a double. PricatDate::parse accepts several date layouts.
 * PricatProcessor::storedEan shortens GTINs, and ArticleIndex finds article numbers and keeps an
 * id and an EAN for each. None of these tests uses a database or a window.
 */
#include "registers/pricat/ArticleIndex.h"
#include "registers/pricat/PricatDate.h"
#include "registers/pricat/PricatNumber.h"
#include "registers/pricat/PricatProcessor.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char *text;
    double value;
};

TEST(PricatNumberTest, ConvertsCatalogueNumbers)
{
    // A comma or a point both work as the decimal sign, surrounding spaces are ignored and a
    // leading sign is allowed. Thousands separators, two separators, an exponent, or text with no
    // digits all give 0. A bare ",5" still reads as 0.5.
    const NumberCase cases[] = {
        {"12,50", 12.5},   {"12.50", 12.5}, {"10", 10},     {"10.", 10},    {" 3,95 ", 3.95}, {"0,005", 0.005},
        {"-1.50", -1.5},   {"-0,25", -0.25}, {"+2,5", 2.5}, {"", 0},        {"  ", 0},        {"abc", 0},
        {"1.234,50", 0},   {"1,2,3", 0},    {"1e3", 0},     {"-", 0},       {",5", 0.5},
    };
    for (const NumberCase &c : cases)
        EXPECT_DOUBLE_EQ(PricatNumber::value(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(PricatDateTest, ReadsTheThreeFormsAlike)
{
    for (const char *text : {"20240315", "2024-03-15", "15-03-2024", "15/03/2024", "2024-03-15T00:00:00"}) {
        const std::optional<QDate> date = PricatDate::parse(QString::fromUtf8(text));
        ASSERT_TRUE(date.has_value()) << text;
        EXPECT_EQ(*date, QDate(2024, 3, 15)) << text;
    }
}

TEST(PricatDateTest, RefusesTextsThatAreNoDate)
{
    // A seven-digit date, month 13, 30 February, a word, and year-month-day without padded parts
    // are all refused.
    for (const char *text : {"", "2024031", "20241315", "2024-02-30", "morgen", "2024-3-5"})
        EXPECT_FALSE(PricatDate::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(PricatEanTest, FourteenDigitGtinWithLeadingZeroKeepsItsLastThirteen)
{
    // A 14-digit GTIN with a leading zero drops that zero. The non-zero case "18712345000011"
    // instead keeps its first 13 digits, "1871234500001", and empty input stays empty.
    EXPECT_EQ(PricatProcessor::storedEan(QStringLiteral("08712345000011")), QStringLiteral("8712345000011"));
    EXPECT_EQ(PricatProcessor::storedEan(QStringLiteral("8712345000011")), QStringLiteral("8712345000011"));
    EXPECT_EQ(PricatProcessor::storedEan(QStringLiteral("18712345000011")), QStringLiteral("1871234500001"));
    EXPECT_EQ(PricatProcessor::storedEan(QString()), QString());
}

} // namespace

TEST(ArticleIndexTest, FindsEveryNumberAsItGrowsAndKeepsTheLastOfEqualNumbers)
{
    ArticleIndex index;
    EXPECT_EQ(index.find(u"a-1"), -1);
    // 1000 numbers get autoId 10+i, and only the odd ones get an EAN. Inserting "a-7" a second
    // time with 5000 must make later lookups return the later entry.
    for (int i = 0; i < 1000; ++i)
        index.insert(QStringLiteral("a-%1").arg(i), 10 + i, i % 2 ? QStringLiteral("87%1").arg(i) : QString());
    index.insert(u"a-7", 5000, u"8700000000007");
    for (int i = 0; i < 1000; ++i) {
        const int position = index.find(QStringLiteral("a-%1").arg(i));
        ASSERT_GE(position, 0) << i;
        EXPECT_EQ(index.autoId(position), i == 7 ? 5000 : 10 + i);
        EXPECT_EQ(index.ean(position), i == 7 ? QStringLiteral("8700000000007") : i % 2 ? QStringLiteral("87%1").arg(i) : QString());
    }
    EXPECT_EQ(index.find(u"a-1000"), -1);
    EXPECT_EQ(index.find(u"A-1"), -1);  // the caller lowers the case
    const int position = index.find(u"a-2");
    // setEan replaces only the EAN: "a-2" keeps autoId 12, which is 10 + 2.
    index.setEan(position, u"8711111111111");
    EXPECT_EQ(index.ean(position), QStringLiteral("8711111111111"));
    EXPECT_EQ(index.autoId(position), 12);
}
