#include "registers/artik/PriceRounding.h"

#include <cmath>

double PriceRounding::round(double amount)
{
    return std::round(amount * 100.0 + 0.00001) / 100.0;
}
