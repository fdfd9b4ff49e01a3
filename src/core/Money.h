#pragma once

#include "core/NumberFormats.h"

#include <QString>

// Currency amounts: the one rounding rule of the program and the standard amount text.
namespace Money {

inline constexpr int decimals = NumberFormats::currencyDecimals;

// Rounded to whole cents (or the given number of decimals), halves away from zero. The
// value is read as its decimal text first, so binary representation error cannot move a
// half: 1.005 gives 1.01, 2.675 gives 2.68 and -0.125 gives -0.13. NaN and infinities are
// returned unchanged.
double round(double amount, int decimals = Money::decimals);

// The amount with thousands separators and two decimals: "-142.795,70"; zero is "0,00".
QString format(double amount);

} // namespace Money
