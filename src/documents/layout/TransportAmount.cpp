/*
 * Keeps the carried total as a sum of cent-rounded amounts and formats the header and footer
 * transport lines, which are empty once carrying stops.
 */
#include "documents/layout/TransportAmount.h"

#include "core/FloatToStrSAA.h"
#include "core/Money.h"

namespace layout {

void TransportAmount::reset()
{
    m_amount = 0;
    m_totalsPrinted = false;
}

void TransportAmount::add(double amount)
{
    // Rounding each amount and then the sum keeps the total equal to the sum of the printed
    // amounts.
    m_amount = Money::round(m_amount + Money::round(amount));
}

QString TransportAmount::amountText(double amount)
{
    return CurrToStrSAA(FloatFormat::Number, 15, 2, amount);
}

QString TransportAmount::headerText(int page) const
{
    if (!carries() || page <= 1)
        return {};
    return QStringLiteral("Transport ") + amountText(m_amount);
}

QString TransportAmount::footerText() const
{
    if (!carries())
        return {};
    return QStringLiteral("Transporteren ") + amountText(m_amount);
}

} // namespace layout
