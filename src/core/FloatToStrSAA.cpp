#include "core/FloatToStrSAA.h"

#include "core/DecimalNumber.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "core/NumberFormats.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimals an amount of money holds.

} // namespace

QString FloatToStrSAA(FloatFormat kind, int precision, int decimals, double value)
{
    if (value == 0.0)
        return {};
    if (!std::isfinite(value))
        return Formats::formatGeneral(value);

    precision = std::max(precision, 1);
    decimals = std::clamp(decimals, 0, 18);
    const DecimalNumber rounded = DecimalNumber::fromDouble(value).roundedToDecimals(decimals);
    if (rounded.integerDigitCount() > precision)
        return Formats::formatScientific(value, precision);
    return kind == FloatFormat::Number ? Formats::formatNumber(value, decimals)
                                       : Formats::formatFixed(value, decimals);
}

QString CurrToStrSAA(FloatFormat kind, int precision, int decimals, double value)
{
    if (Money::round(value, NumberFormats::currencyStorageDecimals) == 0.0)
        return {};
    return FloatToStrSAA(kind, precision, decimals, value);
}
