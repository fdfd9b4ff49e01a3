#pragma once

#include <QList>
#include <QString>

#include <optional>

// A display format for numbers such as "0.00;-0.00;#.##" or ",0;(,0)".
//
// Up to three sections separated by ";": for positive values, for negative values and for
// zero. A missing or empty negative section uses the positive one with a leading "-"; a
// given negative section adds no sign of its own. A missing or empty zero section uses the
// positive one. A value that rounds to zero in its section counts as zero.
// Within a section, in the English notation, while the text uses the Dutch separators:
//   0      a digit, always shown
//   #      a digit, shown only when significant ("#.##" shows 0,5 as ",5" and 0 as nothing)
//   .      the place of the decimal separator, shown as ","
//   ,      anywhere: "." between groups of three digits
//   "…" '…'  literal text; every other character (€, %, blanks, brackets) is literal too
// Digits before the point beyond the placeholders are all shown; after the point the value
// is rounded, halves away from zero, to the number of placeholders. An empty format gives
// the general text of the value.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString &format);

    const QString &format() const { return m_format; }
    QString text(double value) const;

    static QString text(const QString &format, double value);

    // The quantity format for 0 to 3 decimals ("0.00;-0.00;#.##" for 2), nothing otherwise.
    static std::optional<QString> quantityFormat(int decimals);

private:
    struct Token {
        enum class Kind { IntegerDigit, FractionDigit, Point, Literal };
        Kind kind = Kind::Literal;
        QString literal;
    };

    struct Section {
        QList<Token> tokens;
        bool grouped = false;
        int integerPlaceholders = 0;
        int forcedIntegerDigits = 0;
        int minDecimals = 0;
        int maxDecimals = 0;

        bool isEmpty() const { return tokens.isEmpty(); }
    };

    static QStringList splitSections(const QString &format);
    static Section parseSection(const QString &pattern);
    const Section *sectionAt(int index) const;
    static bool roundsToZero(const Section &section, double value);
    static QString render(const Section &section, double magnitude, bool minus);

    QString m_format;
    QList<Section> m_sections;
};
