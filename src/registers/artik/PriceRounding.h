#pragma once

// The rounding of the bulk price change: x × 100 + 0.00001 rounded to a whole number of cents,
// so an exact half goes up (1.375 gives 1.38, -1.375 gives -1.37).
namespace PriceRounding {

double round(double amount);

} // namespace PriceRounding
