#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// The arithmetic of invoicing: line prices and totals, open amounts in cents, open days, work
// time and the VAT breakdown text kept with each booked invoice.
namespace InvoiceRules {

// The price with a surcharge or after a discount, to four decimals: (100 ± percent) × price,
// rounded to the ten-thousandth with halves of the fourth decimal going up for positive
// values (an exact half after the 0.005 nudge goes to the even neighbour). Purchase 10.00 with
// surcharge 15 gives 11.5; sales price 19.99 with discount 12.5 gives 17.4913.
double PrijsMetToeslag(double price, double percent);
double PrijsMinKorting(double price, double percent);

// Quantity × the net price, not rounded again: 3 × 19.99 less 12.5 % gives 52.4739.
double lineTotal(double aantal, double verkoop, double korting);

// A discount above this is refused: it would turn a sale into a credit by a typing error.
inline constexpr double maximumDiscount = 100.0;

// The open amount of an invoice in whole cents: the difference of total and paid rounded to
// the cent, so an invoice of 100.00 paid with 99.996 is paid and one paid with 100.01 is open
// with -0.01. An invoice is paid exactly when this is 0.
double openAmount(double totaal, double betaald);
bool isPaid(double totaal, double betaald);
// The bound of |total - paid| below which an invoice counts as paid; the overview's filters
// use the same bound, so a list and an open amount never disagree.
inline constexpr double paidTolerance = 0.005;

// Days an invoice is or was open: to today while an amount is open, else to the last payment.
// Nothing when a date needed is empty (a zero invoice that was never paid shows no days).
std::optional<int> openDays(double totaal, double betaald, const QDate &factDatum, const QDate &betaalDatum,
                            const QDate &today);

// Hours between two times of day, seconds ignored: 7:30 to 16:15 is 8.75. Negative when tot
// lies before van.
double workHours(const QTime &van, const QTime &tot);
// "Werktijd van: 7:30:00 tot: 16:15:00".
QString workTimeText(const QTime &van, const QTime &tot);
inline const QString longTimeFormat = QStringLiteral("H:mm:ss");

// One VAT code of an invoice: the amount excluding VAT charged at the percentage, and the VAT.
struct VatRow {
    QString code;
    double percentage = 0;
    double amount = 0;
    double vat = 0;

    bool operator==(const VatRow &) const = default;
};

// VAT of an amount at a percentage, not rounded: percentage × amount × 0.01.
double vatOf(double percentage, double amount);

// The VAT breakdown text: per row the code, the percentage, the amount and the VAT, each
// followed by a carriage return; numbers in the general form with a decimal comma.
QString btwSpecText(const QList<VatRow> &rows);
// Reads the text back in groups of four lines; an incomplete last group is dropped and a
// number that does not read counts as 0.
QList<VatRow> parseBtwSpec(const QString &text);

// Journals of a payment: 1 "Kas", 2 "Bank", 3 "Giro", 4 "Vervallen".
inline constexpr int firstJournal = 1;
inline constexpr int lastJournal = 4;
QString journalName(int dagBoek);  // empty for an unknown journal

} // namespace InvoiceRules
