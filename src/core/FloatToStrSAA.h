#pragma once

#include <QString>

// Number texts of the printed documents, in the process-wide formats.
enum class FloatFormat {
    Fixed,  // digits, "," and the decimals: 1234,50
    Number, // as Fixed with "." between groups of three digits: 1.234,50
};

// The empty text for exactly 0; otherwise the value rounded to the given decimals (halves
// away from zero) with a leading "-" when negative. When the rounded value has more digits
// before the decimal separator than the precision, it is written in scientific notation with
// up to that many significant digits: 1,2346E+15. The precision limits nothing else.
QString FloatToStrSAA(FloatFormat kind, int precision, int decimals, double value);

// The same for money amounts. An amount is held to four decimals, so a remainder of
// floating-point arithmetic below 0,00005 counts as zero and gives the empty text too.
QString CurrToStrSAA(FloatFormat kind, int precision, int decimals, double value);
