#include "core/DecimalNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

DecimalNumber::DecimalNumber(bool negative, std::string digits, int exponent)
    : m_negative(negative), m_digits(std::move(digits)), m_exponent(exponent)
{
    normalise();
}

DecimalNumber DecimalNumber::fromDouble(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return {};

    // "d.ddddde±xx": one digit, the point, the rest, then the exponent.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, maxSignificantDigits - 1);
    const std::string text(buffer, result.ptr);

    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    return DecimalNumber(negative, digits, exponent + 1);
}

void DecimalNumber::normalise()
{
    const std::size_t first = m_digits.find_first_not_of('0');
    if (first == std::string::npos) {
        m_digits.clear();
        m_exponent = 0;
        m_negative = false;
        return;
    }
    m_digits.erase(0, first);
    m_exponent -= static_cast<int>(first);
    m_digits.erase(m_digits.find_last_not_of('0') + 1);
}

DecimalNumber DecimalNumber::keepDigits(int count) const
{
    if (count >= static_cast<int>(m_digits.size()))
        return *this;
    if (count < 0)
        return {};

    const bool roundUp = m_digits[static_cast<std::size_t>(count)] >= '5';
    std::string kept = m_digits.substr(0, static_cast<std::size_t>(count));
    int exponent = m_exponent;
    if (roundUp) {
        int i = count - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++kept[static_cast<std::size_t>(i)];
        } else {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    return DecimalNumber(m_negative, kept, exponent);
}

DecimalNumber DecimalNumber::roundedToDecimals(int decimals) const
{
    if (isZero())
        return *this;
    return keepDigits(m_exponent + decimals);
}

DecimalNumber DecimalNumber::roundedToSignificant(int digits) const
{
    return keepDigits(std::max(digits, 1));
}

QString DecimalNumber::integerDigits() const
{
    QString text;
    for (int i = 0; i < integerDigitCount(); ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        text += QLatin1Char(index < m_digits.size() ? m_digits[index] : '0');
    }
    return text;
}

QString DecimalNumber::fractionDigits(int count) const
{
    QString text;
    for (int i = 0; i < count; ++i) {
        // Digit i after the point is digit (m_exponent + i) of m_digits.
        const int index = m_exponent + i;
        const bool present = index >= 0 && index < static_cast<int>(m_digits.size());
        text += QLatin1Char(present ? m_digits[static_cast<std::size_t>(index)] : '0');
    }
    return text;
}

int DecimalNumber::fractionDigitCount() const
{
    return std::max(0, static_cast<int>(m_digits.size()) - m_exponent);
}

double DecimalNumber::toDouble() const
{
    if (isZero())
        return 0.0;
    const std::string text = (m_negative ? "-0." : "0.") + m_digits + 'e' + std::to_string(m_exponent);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
