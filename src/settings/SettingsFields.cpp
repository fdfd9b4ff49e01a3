#include "settings/SettingsFields.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "database/Schema.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace SettingsFields {

namespace {

struct Limits {
    double low;
    double high;
};

// What the fields mean limits their values; fields not named here take any value of their type.
std::optional<Limits> limitsOf(const QString &name)
{
    static const QHash<QString, Limits> limits = [] {
        QHash<QString, Limits> result;
        result.insert(QStringLiteral("DECIMALEN"), {0, 3});
        result.insert(QStringLiteral("FAANTALAFDR"), {0, 100});
        result.insert(QStringLiteral("CONDITIE"), {0, 365});
        result.insert(QStringLiteral("GPERCENTAGE"), {0, 100});
        result.insert(QStringLiteral("CREDBEPERKING"), {0, 100});
        result.insert(QStringLiteral("FACTUURNR"), {0, std::numeric_limits<qint32>::max()});
        result.insert(QStringLiteral("PAKBONNR"), {0, std::numeric_limits<qint32>::max()});
        result.insert(QStringLiteral("UURLOON"), {0, 1e9});
        for (const char *prefix : {"Off", "Fac", "Nac"}) {
            const QString p = QString::fromLatin1(prefix).toUpper();
            result.insert(p + QStringLiteral("FONTGROOTTE"), {1, 200});
            result.insert(p + QStringLiteral("FONTKLEUR"), {0, 0xFFFFFF});
            result.insert(p + QStringLiteral("FONTSTYLE"), {0, 15});  // 1 bold, 2 italic, 4 underline, 8 strike-out
        }
        for (const char *prefix : {"", "F", "N", "B"}) {
            for (const char *side : {"MARGELINKS", "MARGETOP", "MARGERECHTS", "MARGEBOTTOM"})
                result.insert(QLatin1String(prefix) + QLatin1String(side), {0, 1000});
        }
        for (const char *prefix : {"", "F", "N"}) {
            for (const char *part : {"LOGOLINKS", "LOGOTOP", "LOGOBREEDTE", "LOGOHOOGTE"})
                result.insert(QLatin1String(prefix) + QLatin1String(part), {0, 1000});
        }
        return result;
    }();
    const auto found = limits.constFind(name.toUpper());
    return found == limits.cend() ? std::nullopt : std::optional<Limits>(*found);
}

bool isIbanField(const QString &name)
{
    return name.compare(QLatin1String("BankRek"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("GRek"), Qt::CaseInsensitive) == 0;
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

std::optional<QString> unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\': out += QLatin1Char('\\'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        default: return std::nullopt;
        }
    }
    return out;
}

QString limitsText(double value) { return Formats::formatGeneral(value); }

} // namespace

const FieldDefs &fields() { return tableSchema(1).fields; }

const FieldDef *find(const QString &name)
{
    const int index = fieldIndexOf(fields(), name);
    return index < 0 ? nullptr : &fields()[index];
}

bool isSecret(const QString &name) { return name.compare(QLatin1String("BD_Password"), Qt::CaseInsensitive) == 0; }

QString text(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isSecret(field.name))
        return value.toString().isEmpty() ? QString() : maskedText;
    switch (field.type) {
    case FieldType::Memo: return escaped(value.toString());
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc: return QString::number(value.toLongLong());
    case FieldType::Number: return Formats::formatGeneral(value.toDouble());
    case FieldType::Money: return Formats::formatFixed(value.toDouble(), Money::decimals);
    case FieldType::Logical: return value.toBool() ? QStringLiteral("ja") : QStringLiteral("nee");
    case FieldType::Date: return Formats::formatShortDate(value.toDate());
    case FieldType::Alpha: break;
    }
    return value.toString();
}

std::optional<QVariant> parse(const FieldDef &field, const QString &text, QString *error)
{
    const QString shown = isSecret(field.name) ? QStringLiteral("de opgegeven waarde") : QLatin1Char('"') + text + QLatin1Char('"');
    const auto fail = [&](const QString &why) -> std::optional<QVariant> {
        *error = QStringLiteral("Ongeldige waarde voor %1: %2").arg(field.name, why);
        return std::nullopt;
    };
    const auto checkLimits = [&](double value) -> bool {
        const std::optional<Limits> limits = limitsOf(field.name);
        if (!limits || (value >= limits->low && value <= limits->high))
            return true;
        fail(QStringLiteral("%1 ligt niet tussen %2 en %3.").arg(shown, limitsText(limits->low), limitsText(limits->high)));
        return false;
    };

    if (field.name.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("Het veld Admin is de administratiecode en kan niet gewijzigd worden; kies de administratie met --admin.");
        return std::nullopt;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && field.type != FieldType::Alpha && field.type != FieldType::Memo) {
        if (field.name.compare(QLatin1String("Decimalen"), Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("het aantal decimalen mag niet leeg zijn."));
        return QVariant();
    }

    switch (field.type) {
    case FieldType::Alpha: {
        if (text.isEmpty())
            return QVariant();
        QString value = text;
        if (isIbanField(field.name)) {
            if (!isValidIban(value))
                return fail(QStringLiteral("%1 is geen geldig IBAN-nummer.").arg(shown));
            value = compactIban(value);
        }
        if (field.size > 0 && value.size() > field.size) {
            if (isSecret(field.name))
                return fail(QStringLiteral("hoogstens %1 tekens.").arg(field.size));
            return fail(QStringLiteral("hoogstens %1 tekens, %2 gegeven.").arg(field.size).arg(value.size()));
        }
        return QVariant(value);
    }
    case FieldType::Memo: {
        const std::optional<QString> value = unescaped(text);
        if (!value)
            return fail(QStringLiteral("gebruik \\\\ voor een backslash, \\n en \\r voor een nieuwe regel."));
        return value->isEmpty() ? QVariant() : QVariant(*value);
    }
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 value = trimmed.toLongLong(&ok);
        const qint64 limit = field.type == FieldType::ShortInteger ? 32767 : std::numeric_limits<qint32>::max();
        if (!ok || value > limit || value < -limit - 1)
            return fail(QStringLiteral("%1 is geen geheel getal.").arg(shown));
        if (!checkLimits(double(value)))
            return std::nullopt;
        return QVariant(int(value));
    }
    case FieldType::Number:
    case FieldType::Money: {
        const std::optional<double> value = Formats::parseNumber(trimmed);
        if (!value || !std::isfinite(*value))
            return fail(QStringLiteral("%1 is geen getal (gebruik een komma als decimaalteken).").arg(shown));
        if (field.type == FieldType::Money && Money::round(*value) != *value)
            return fail(QStringLiteral("%1 heeft meer dan twee decimalen.").arg(shown));
        if (!checkLimits(*value))
            return std::nullopt;
        return QVariant(*value);
    }
    case FieldType::Logical: {
        static const QStringList yes = {QStringLiteral("JA"), QStringLiteral("J"), QStringLiteral("TRUE"),
                                        QStringLiteral("YES"), QStringLiteral("Y"), QStringLiteral("1")};
        static const QStringList no = {QStringLiteral("NEE"), QStringLiteral("N"), QStringLiteral("FALSE"),
                                       QStringLiteral("NO"), QStringLiteral("0")};
        const QString upper = trimmed.toUpper();
        if (yes.contains(upper))
            return QVariant(true);
        if (no.contains(upper))
            return QVariant(false);
        return fail(QStringLiteral("%1; gebruik ja of nee.").arg(shown));
    }
    case FieldType::Date: {
        const std::optional<QDate> value = Formats::parseDate(trimmed);
        if (!value)
            return fail(QStringLiteral("%1 is geen datum (dd/mm/jjjj).").arg(shown));
        return QVariant(*value);
    }
    }
    return fail(QStringLiteral("onbekend veldtype."));
}

QString compactIban(const QString &iban)
{
    QString compact;
    for (const QChar c : iban) {
        if (!c.isSpace())
            compact += c.toUpper();
    }
    return compact;
}

bool isValidIban(const QString &iban)
{
    const QString compact = compactIban(iban);
    if (compact.size() < 15 || compact.size() > 34)
        return false;
    for (int i = 0; i < compact.size(); ++i) {
        const QChar c = compact[i];
        const bool letter = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if ((i < 2 && !letter) || (i >= 2 && i < 4 && !digit) || (!letter && !digit))
            return false;
    }
    // The account first, then country and check digits; letters count as 10 to 35.
    const QString rearranged = compact.mid(4) + compact.left(4);
    int remainder = 0;
    for (const QChar c : rearranged) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        remainder = value >= 10 ? (remainder * 100 + value) % 97 : (remainder * 10 + value) % 97;
    }
    return remainder == 1;
}

} // namespace SettingsFields
