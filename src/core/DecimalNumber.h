#pragma once

#include <QString>

#include <string>

// A finite number as decimal digits, the common ground of every number text of the program.
//
// A double is taken over with 15 significant digits, the precision a double holds reliably,
// so binary noise disappears before any rounding: 2.675 (stored as 2.67499999…) becomes
// the digits 2675 and rounds to 2,68 as a user expects.
class DecimalNumber {
public:
    DecimalNumber() = default;

    // Non-finite values give zero; callers that care test std::isfinite first.
    static DecimalNumber fromDouble(double value);

    // Rounded to the given number of decimals, halves away from zero. A negative count
    // rounds to tens, hundreds, …
    DecimalNumber roundedToDecimals(int decimals) const;
    // Rounded to the given number of significant digits, halves away from zero.
    DecimalNumber roundedToSignificant(int digits) const;

    bool isZero() const { return m_digits.empty(); }
    // A zero is never negative, so "-0" cannot reach a text.
    bool isNegative() const { return m_negative && !isZero(); }

    // Number of digits before the decimal point, 0 for values below 1.
    int integerDigitCount() const { return m_exponent > 0 ? m_exponent : 0; }
    // The digits before the decimal point, empty for values below 1.
    QString integerDigits() const;
    // The first count digits after the decimal point, padded with zeros.
    QString fractionDigits(int count) const;
    // Number of digits after the decimal point up to the last non-zero one.
    int fractionDigitCount() const;

    // Significant digits without leading or trailing zeros ("12345" for 1,2345E+15) and
    // the power of ten of the first one (15 for 1,2345E+15).
    QString significantDigits() const { return QString::fromLatin1(m_digits.c_str()); }
    int scientificExponent() const { return m_exponent - 1; }

    double toDouble() const;

    static constexpr int maxSignificantDigits = 15;

private:
    DecimalNumber(bool negative, std::string digits, int exponent);
    DecimalNumber keepDigits(int count) const;
    void normalise();

    bool m_negative = false;
    // Significant digits, no leading or trailing zeros; empty for zero.
    std::string m_digits;
    // Value = 0.<m_digits> × 10^m_exponent.
    int m_exponent = 0;
};
