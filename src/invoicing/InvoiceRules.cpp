#include "invoicing/InvoiceRules.h"

#include "core/Formats.h"
#include "core/Money.h"

#include <QStringList>

#include <cmath>

namespace InvoiceRules {

namespace {

// The order of the multiplications is part of the rule: (100 ± percent), then × price, then
// × 100, then + 0.005, in extended precision, rounded to the nearest integer (ties to even).
double fourDecimals(long double factor, double price)
{
    const long double scaled = factor * static_cast<long double>(price) * 100.0L + 0.005L;
    return static_cast<double>(std::nearbyint(scaled)) / 10000.0;
}

} // namespace

double PrijsMetToeslag(double price, double percent)
{
    return fourDecimals(100.0L + percent, price);
}

double PrijsMinKorting(double price, double percent)
{
    return fourDecimals(100.0L - percent, price);
}

double lineTotal(double aantal, double verkoop, double korting)
{
    return aantal * PrijsMinKorting(verkoop, korting);
}

double openAmount(double totaal, double betaald)
{
    const double open = Money::round(totaal - betaald);
    return open == 0 ? 0.0 : open;
}

bool isPaid(double totaal, double betaald)
{
    return std::abs(totaal - betaald) < paidTolerance;
}

std::optional<int> openDays(double totaal, double betaald, const QDate &factDatum, const QDate &betaalDatum,
                            const QDate &today)
{
    const QDate until = isPaid(totaal, betaald) ? betaalDatum : today;
    if (!factDatum.isValid() || !until.isValid())
        return std::nullopt;
    return int(factDatum.daysTo(until));
}

double workHours(const QTime &van, const QTime &tot)
{
    const int from = van.hour() * 60 + van.minute();
    const int to = tot.hour() * 60 + tot.minute();
    return (to - from) / 60.0;
}

QString workTimeText(const QTime &van, const QTime &tot)
{
    return QStringLiteral("Werktijd van: ") + van.toString(longTimeFormat) + QStringLiteral(" tot: ")
           + tot.toString(longTimeFormat);
}

double vatOf(double percentage, double amount)
{
    return percentage * amount * 0.01;
}

QString btwSpecText(const QList<VatRow> &rows)
{
    QString text;
    const QChar cr(u'\r');
    for (const VatRow &row : rows) {
        text += row.code + cr;
        text += Formats::formatGeneral(row.percentage) + cr;
        text += Formats::formatGeneral(row.amount) + cr;
        text += Formats::formatGeneral(row.vat) + cr;
    }
    return text;
}

QList<VatRow> parseBtwSpec(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\r'));
    for (QString &line : lines)
        line.remove(QLatin1Char('\n'));
    const auto number = [](const QString &value) { return Formats::parseNumber(value).value_or(0.0); };
    QList<VatRow> rows;
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4)
        rows << VatRow{lines[i], number(lines[i + 1]), number(lines[i + 2]), number(lines[i + 3])};
    return rows;
}

QString journalName(int dagBoek)
{
    switch (dagBoek) {
    case 1: return QStringLiteral("Kas");
    case 2: return QStringLiteral("Bank");
    case 3: return QStringLiteral("Giro");
    case 4: return QStringLiteral("Vervallen");
    default: return {};
    }
}

} // namespace InvoiceRules
