#pragma once

#include <QString>

// Decimals and display formats of amounts and quantities, shared by every module; the rounding
// rule itself is Money::round.
namespace NumberFormats {

// Amounts are shown and rounded to whole cents; unit prices and intermediate totals are kept
// with four decimals, as the engine's money type holds them.
inline constexpr int currencyDecimals = 2;
inline constexpr int currencyStorageDecimals = 4;

// In DisplayFormat notation: amounts with two decimals, norms and quantities with three.
inline const QString amountFormat = QStringLiteral("0.00;-0.00;#.##");
inline const QString normFormat = QStringLiteral("0.000;-0.000;#.###");

} // namespace NumberFormats
