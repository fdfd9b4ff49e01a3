#include "core/DisplayFormat.h"

#include "core/DecimalNumber.h"
#include "core/Formats.h"
#include "core/NumberFormats.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

DisplayFormat::DisplayFormat(const QString &format)
    : m_format(format)
{
    for (const QString &pattern : splitSections(format))
        m_sections.append(parseSection(pattern));
}

QString DisplayFormat::text(const QString &format, double value)
{
    return DisplayFormat(format).text(value);
}

std::optional<QString> DisplayFormat::quantityFormat(int decimals)
{
    switch (decimals) {
    case 0: return QStringLiteral("0;-0;#");
    case 1: return QStringLiteral("0.0;-0.0;#.#");
    case 2: return NumberFormats::amountFormat;
    case 3: return NumberFormats::normFormat;
    default: return std::nullopt;
    }
}

QStringList DisplayFormat::splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    // Only positive, negative and zero sections exist.
    return sections.mid(0, 3);
}

DisplayFormat::Section DisplayFormat::parseSection(const QString &pattern)
{
    Section section;
    bool afterPoint = false;
    int firstForcedInteger = -1;
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? size : end;
            section.tokens.append({Token::Kind::Literal, pattern.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                section.tokens.append({Token::Kind::FractionDigit, {}});
                ++section.maxDecimals;
                if (c == u'0')
                    section.minDecimals = section.maxDecimals;
            } else {
                section.tokens.append({Token::Kind::IntegerDigit, {}});
                if (c == u'0' && firstForcedInteger < 0)
                    firstForcedInteger = section.integerPlaceholders;
                ++section.integerPlaceholders;
            }
        } else if (c == u'.') {
            // A second point is ignored.
            if (!afterPoint)
                section.tokens.append({Token::Kind::Point, {}});
            afterPoint = true;
        } else if (c == u',') {
            section.grouped = true;
        } else {
            section.tokens.append({Token::Kind::Literal, QString(c)});
        }
    }
    if (firstForcedInteger >= 0)
        section.forcedIntegerDigits = section.integerPlaceholders - firstForcedInteger;
    return section;
}

const DisplayFormat::Section *DisplayFormat::sectionAt(int index) const
{
    if (index >= m_sections.size() || m_sections.at(index).isEmpty())
        return nullptr;
    return &m_sections.at(index);
}

bool DisplayFormat::roundsToZero(const Section &section, double value)
{
    return DecimalNumber::fromDouble(value).roundedToDecimals(section.maxDecimals).isZero();
}

QString DisplayFormat::text(double value) const
{
    const Section *positive = sectionAt(0);
    if (!positive || !std::isfinite(value))
        return Formats::formatGeneral(value);

    const Section *chosen = positive;
    bool minus = false;
    if (value < 0) {
        if (const Section *negative = sectionAt(1))
            chosen = negative;
        else
            minus = true;
    }
    if (value == 0.0 || roundsToZero(*chosen, value)) {
        const Section *zero = sectionAt(2);
        return render(zero ? *zero : *positive, 0.0, false);
    }
    return render(*chosen, std::fabs(value), minus);
}

QString DisplayFormat::render(const Section &section, double magnitude, bool minus)
{
    const DecimalNumber number =
        DecimalNumber::fromDouble(magnitude).roundedToDecimals(section.maxDecimals);
    QString integer = number.integerDigits();
    if (integer.size() < section.forcedIntegerDigits)
        integer.prepend(QString(section.forcedIntegerDigits - integer.size(), u'0'));
    const QString fraction = number.fractionDigits(section.maxDecimals);
    const int shownDecimals =
        std::clamp(number.fractionDigitCount(), section.minDecimals, section.maxDecimals);

    const int digitCount = static_cast<int>(integer.size());
    // Digits beyond the placeholders go in front of the first one.
    const int excess = digitCount - section.integerPlaceholders;

    QString out = minus ? QStringLiteral("-") : QString();
    const auto putInteger = [&](int index) {
        out += integer.at(index);
        const int remaining = digitCount - index - 1;
        if (section.grouped && remaining > 0 && remaining % 3 == 0)
            out += Formats::thousandSeparator;
    };

    int placeholder = 0;
    int decimal = 0;
    for (const Token &token : section.tokens) {
        switch (token.kind) {
        case Token::Kind::IntegerDigit:
            if (placeholder == 0) {
                for (int i = 0; i < excess; ++i)
                    putInteger(i);
            }
            if (const int index = placeholder + excess; index >= 0)
                putInteger(index);
            ++placeholder;
            break;
        case Token::Kind::Point:
            if (section.integerPlaceholders == 0) {
                for (int i = 0; i < digitCount; ++i)
                    putInteger(i);
            }
            if (shownDecimals > 0)
                out += Formats::decimalSeparator;
            break;
        case Token::Kind::FractionDigit:
            if (decimal < shownDecimals)
                out += fraction.at(decimal);
            ++decimal;
            break;
        case Token::Kind::Literal:
            out += token.literal;
            break;
        }
    }
    return out;
}
