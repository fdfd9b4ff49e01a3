#include "core/Money.h"

#include "core/DecimalNumber.h"
#include "core/Formats.h"

#include <cmath>

namespace Money {

double round(double amount, int decimals)
{
    if (!std::isfinite(amount))
        return amount;
    return DecimalNumber::fromDouble(amount).roundedToDecimals(decimals).toDouble();
}

QString format(double amount)
{
    return Formats::formatNumber(amount, decimals);
}

} // namespace Money
