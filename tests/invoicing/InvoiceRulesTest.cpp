#include "invoicing/InvoiceRules.h"

#include <gtest/gtest.h>

using namespace InvoiceRules;

namespace {

QString text(double value) { return QString::number(value, 'g', 15); }

} // namespace

TEST(InvoiceRules, LinePricesAndTotalsFollowTheFormula)
{
    struct Case {
        double aantal, inkoop, toeslag, korting;
        const char *verkoop, *netto, *totaal;
    };
    // The sales price comes from purchase price and surcharge; the net price and total from it.
    const Case cases[] = {
        {1, 10.00, 15, 0, "11.5", "11.5", "11.5"},
        {1, 0.125, 0, 0, "0.125", "0.125", "0.125"},
        {3, 19.99, 0, 12.5, "19.99", "17.4913", "52.4739"},
        {2, 19.99, 0, 100, "19.99", "0", "0"},
        {-2, 25.00, 0, 10, "25", "22.5", "-45"},           // a credit line
        {4, 10.00, 0, -10, "10", "11", "44"},              // a negative discount is a surcharge
        {1, 1.23455, 0, 0, "1.2346", "1.2346", "1.2346"},  // half of the fourth decimal goes up
        {1, 0.00005, 0, 0, "0.0001", "0.0001", "0.0001"},
        {1, 7.77, 33.3333, 0, "10.36", "10.36", "10.36"},
        {1, -5.00, 0, 0, "-5", "-5", "-5"},
        {0, 12.00, 10, 5, "13.2", "12.54", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 +%3% -%4%").arg(c.aantal).arg(c.inkoop).arg(c.toeslag).arg(c.korting).toStdString());
        const double verkoop = PrijsMetToeslag(c.inkoop, c.toeslag);
        EXPECT_EQ(text(verkoop), QLatin1String(c.verkoop));
        EXPECT_EQ(text(PrijsMinKorting(verkoop, c.korting)), QLatin1String(c.netto));
        EXPECT_EQ(text(lineTotal(c.aantal, verkoop, c.korting)), QLatin1String(c.totaal));
    }
}

TEST(InvoiceRules, EmptyPriceOrDiscountCountAsZero)
{
    EXPECT_EQ(lineTotal(5, 0, 20), 0.0);
    EXPECT_EQ(lineTotal(5, 12.5, 0), 62.5);
}

TEST(InvoiceRules, PaidAndOpenAreDecidedInCents)
{
    struct Case {
        double totaal, betaald;
        bool paid;
        double open;
    };
    const Case cases[] = {
        {100.00, 99.996, true, 0.0},
        {100.00, 100.004, true, 0.0},
        {100.00, 100.01, false, -0.01},
        {100.00, 99.99, false, 0.01},
        {100.00, 99.995, true, 0.0},    // shown as 100,00: paid
        {100.00, 99.9949, false, 0.01},  // shown as 99,99
        {0.01, 0.005, false, 0.01},     // half a cent open is a cent open
        {100.00, 0, false, 100.0},
        {0, 0, true, 0.0},
        {1234.56, 1234.56, true, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 paid %2").arg(c.totaal).arg(c.betaald).toStdString());
        EXPECT_EQ(isPaid(c.totaal, c.betaald), c.paid);
        EXPECT_EQ(openAmount(c.totaal, c.betaald), c.open);
        EXPECT_EQ(openAmount(c.totaal, c.betaald) == 0, c.paid);
    }
}

TEST(InvoiceRules, OpenDaysRunToTodayOrToTheLastPayment)
{
    const QDate invoiced(2026, 11, 1);
    const QDate today(2026, 12, 13);
    EXPECT_EQ(openDays(100, 0, invoiced, {}, today), 42);
    EXPECT_EQ(openDays(100, 0, invoiced, {}, today.addDays(1)), 43);
    EXPECT_EQ(openDays(100, 99.996, invoiced, QDate(2026, 11, 21), today), 20);  // paid: stops
    EXPECT_EQ(openDays(100, 50, invoiced, QDate(2026, 11, 21), today), 42);      // partly paid: runs on
    EXPECT_EQ(openDays(0, 0, invoiced, {}, today), std::nullopt);                // zero invoice, never paid
    EXPECT_EQ(openDays(100, 0, {}, {}, today), std::nullopt);
}

TEST(InvoiceRules, WorkTimeGivesHoursAndText)
{
    EXPECT_EQ(workHours(QTime(7, 30), QTime(16, 15)), 8.75);
    EXPECT_EQ(workHours(QTime(7, 30, 59), QTime(8, 0, 1)), 0.5);  // seconds do not count
    EXPECT_EQ(workHours(QTime(16, 15), QTime(7, 30)), -8.75);
    EXPECT_EQ(workTimeText(QTime(7, 30), QTime(16, 15)), QStringLiteral("Werktijd van: 7:30:00 tot: 16:15:00"));
}

TEST(InvoiceRules, VatSpecificationReadsBackWhatItWrote)
{
    const QList<VatRow> rows = {{"H", 21, 1234.5, vatOf(21, 1234.5)}, {"L", 9, 0.125, vatOf(9, 0.125)}};
    const QString text = btwSpecText(rows);
    EXPECT_EQ(text, QStringLiteral("H\r21\r1234,5\r259,245\rL\r9\r0,125\r0,01125\r"));
    const QList<VatRow> read = parseBtwSpec(text);
    ASSERT_EQ(read.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(read[i].code, rows[i].code);
        EXPECT_DOUBLE_EQ(read[i].percentage, rows[i].percentage);
        EXPECT_DOUBLE_EQ(read[i].amount, rows[i].amount);
        EXPECT_DOUBLE_EQ(read[i].vat, rows[i].vat);
    }
    EXPECT_TRUE(parseBtwSpec(QString()).isEmpty());
    EXPECT_EQ(parseBtwSpec(QStringLiteral("H\r21\r100\r21\rL\r9")).size(), 1);  // incomplete group dropped
}

TEST(InvoiceRules, JournalNames)
{
    EXPECT_EQ(journalName(1), QStringLiteral("Kas"));
    EXPECT_EQ(journalName(2), QStringLiteral("Bank"));
    EXPECT_EQ(journalName(3), QStringLiteral("Giro"));
    EXPECT_EQ(journalName(4), QStringLiteral("Vervallen"));
    EXPECT_TRUE(journalName(0).isEmpty());
}
