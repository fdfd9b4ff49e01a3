#pragma once

#include <QString>

// Numbers as suppliers write them in a price catalogue: "12,50", "12.50", "-1.5", "10.". Only a
// whole part and one fractional part are understood; any other text counts as 0.
namespace PricatNumber {

double value(const QString &text);

} // namespace PricatNumber
