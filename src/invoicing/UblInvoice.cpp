/*
 * Maps the firm's own texts (unit names, country letters, VAT numbers, descriptions of VAT codes,
 * IBANs) onto the codes the e-invoice needs, and derives an invoice's VAT breakdown and totals
 * from its lines. The lookups keep no state beyond tables built once on first use. complete() is
 * the one step that changes an invoice. It overwrites the breakdown and every total but prepaid,
 * so it must run after all lines and totals.prepaid are set.
 */
#include "invoicing/UblInvoice.h"

#include "core/Money.h"

#include <QHash>
#include <QLocale>

namespace Ubl {

namespace {

// Lookup key for unit names: trimmed, lower case, superscript two and three turned into digits,
// dots dropped. So "M²" and "m2." both become "m2", and "Str. m" becomes "str m".
QString key(const QString &text)
{
    QString simple = text.trimmed().toLower();
    simple.replace(QChar(0x00B2), QLatin1Char('2'));  // m²
    simple.replace(QChar(0x00B3), QLatin1Char('3'));  // m³
    simple.remove(QLatin1Char('.'));
    return simple;
}

// Built on the first call: every spelling in a group maps to that group's code. A spelling listed
// under two codes would keep the later one, because QHash::insert replaces.
const QHash<QString, QString> &unitCodes()
{
    static const QHash<QString, QString> codes = [] {
        const QList<std::pair<const char *, QStringList>> table = {
            {"MTR", {"m", "m1", "mtr", "meter", "strekkende meter", "strm", "str m"}},
            {"MTK", {"m2", "vierkante meter"}},
            {"MTQ", {"m3", "kubieke meter"}},
            {"H87", {"st", "stk", "stuk", "stuks"}},
            {"HUR", {"u", "uur", "uren", "h", "manuur"}},
            {"MIN", {"min", "minuut", "minuten"}},
            {"DAY", {"dag", "dagen"}},
            {"WEE", {"wk", "week", "weken"}},
            {"MON", {"mnd", "maand", "maanden"}},
            {"KGM", {"kg", "kilo", "kilogram"}},
            {"GRM", {"g", "gr", "gram"}},
            {"TNE", {"t", "ton"}},
            {"LTR", {"l", "ltr", "liter"}},
            {"KMT", {"km", "kilometer"}},
            {"CMT", {"cm", "centimeter"}},
            {"MMT", {"mm", "millimeter"}},
            {"XBG", {"zak", "zakken"}},
            {"XPX", {"pal", "pallet", "pallets"}},
            {"XRO", {"rol", "rollen"}},
            {"LS", {"pst", "post", "ps"}},
            {"SET", {"set", "sets"}},
            {"PR", {"pr", "paar"}},
        };
        QHash<QString, QString> byName;
        for (const auto &[code, names] : table)
            for (const QString &name : names)
                byName.insert(name, QLatin1String(code));
        return byName;
    }();
    return codes;
}

// The codes the printed invoice spells out in its country line, with their ISO codes.
QString printedCountry(const QString &code)
{
    static const QHash<QString, QString> twoLetters = {
        {"DK", "DK"}, {"FI", "FI"}, {"GB", "GB"}, {"GR", "GR"}, {"IR", "IE"}, {"IS", "IL"}, {"NL", "NL"},
    };
    static const QHash<QString, QString> oneLetter = {
        {"A", "AT"}, {"B", "BE"}, {"C", "CH"}, {"D", "DE"}, {"E", "ES"}, {"F", "FR"},
        {"I", "IT"}, {"L", "LU"}, {"N", "NO"}, {"P", "PT"}, {"S", "SE"},
    };
    // A single letter is looked up as it stands, a longer code only by its first two characters,
    // so "NLD" reads as "NL".
    return code.size() == 1 ? oneLetter.value(code) : twoLetters.value(code.left(2));
}

} // namespace

QString categoryCode(VatCategory category)
{
    switch (category) {
    case VatCategory::Standard: return QStringLiteral("S");
    case VatCategory::ZeroRated: return QStringLiteral("Z");
    case VatCategory::Exempt: return QStringLiteral("E");
    case VatCategory::ReverseCharge: return QStringLiteral("AE");
    case VatCategory::NotSubject: return QStringLiteral("O");
    }
    // Reached only for a value outside the enum.
    return {};
}

// Only AE and O get a code; Exempt gets a text from exemptionReason but no code.
QString exemptionReasonCode(VatCategory category)
{
    switch (category) {
    case VatCategory::ReverseCharge: return QStringLiteral("VATEX-EU-AE");
    case VatCategory::NotSubject: return QStringLiteral("VATEX-EU-O");
    default: return {};
    }
}

QString exemptionReason(VatCategory category)
{
    switch (category) {
    case VatCategory::Exempt: return QStringLiteral("Vrijgesteld van btw");
    case VatCategory::ReverseCharge: return QStringLiteral("Btw verlegd");
    case VatCategory::NotSubject: return QStringLiteral("Niet onderworpen aan btw");
    default: return {};
    }
}

VatCategory zeroRateCategory(const QString &description)
{
    // The tests run in this order and the first match wins, so "Geen btw, vrijgesteld" is Exempt,
    // not NotSubject.
    const QString text = description.toLower();
    if (text.contains(QLatin1String("verl")))
        return VatCategory::ReverseCharge;
    if (text.contains(QLatin1String("vrij")))
        return VatCategory::Exempt;
    if (text.contains(QLatin1String("geen")) || text.contains(QLatin1String("buiten")))
        return VatCategory::NotSubject;
    return VatCategory::ZeroRated;
}

QString unitCode(const QString &abbreviation, const QString &description)
{
    // The abbreviation is tried before the description. For example, "m²" finds MTK through key
    // "m2"; an unknown abbreviation with description "Vierkante meter" finds it through the
    // description.
    for (const QString &name : {abbreviation, description}) {
        const auto found = unitCodes().constFind(key(name));
        if (found != unitCodes().cend())
            return *found;
    }
    return unknownUnit;
}

QString countryCode(const QString &landcode)
{
    // Example: " b " becomes "B", which gives "BE". "USA" is neither printed nor two letters, so
    // it gives empty.
    const QString code = landcode.trimmed().toUpper();
    if (code.isEmpty())
        return QStringLiteral("NL");
    if (const QString printed = printedCountry(code); !printed.isEmpty())
        return printed;
    // Any other pair counts only when QLocale knows it as a territory.
    if (code.size() == 2 && code[0].isLetter() && code[1].isLetter()
        && QLocale::codeToTerritory(code) != QLocale::AnyTerritory)
        return code;
    return {};
}

QString vatIdentifier(const QString &number, const QString &country)
{
    // Only blanks, dots and dashes are removed. " nl 123.456.789.b01 " becomes "NL123456789B01"
    // and gets no prefix.
    QString id = number.toUpper();
    id.remove(QLatin1Char(' '));
    id.remove(QLatin1Char('.'));
    id.remove(QLatin1Char('-'));
    if (id.isEmpty())
        return id;
    // No two leading letters means a prefix is needed: "123456789B01" with GR becomes
    // "EL123456789B01". With an empty country nothing is prepended.
    if (id.size() < 2 || !id[0].isLetter() || !id[1].isLetter())
        id.prepend(country == QLatin1String("GR") ? QStringLiteral("EL") : country);
    return id;
}

QString vatAddressScheme(const QString &country)
{
    static const QHash<QString, QString> schemes = {
        {"AD", "9922"}, {"AL", "9923"}, {"AT", "9914"}, {"BA", "9924"}, {"BE", "9925"}, {"BG", "9926"},
        {"CH", "9927"}, {"CY", "9928"}, {"CZ", "9929"}, {"DE", "9930"}, {"EE", "9931"}, {"ES", "9920"},
        {"FI", "0213"}, {"FR", "9957"}, {"GB", "9932"}, {"GR", "9933"}, {"HR", "9934"}, {"HU", "9910"},
        {"IE", "9935"}, {"IT", "0211"}, {"LI", "9936"}, {"LT", "9937"}, {"LU", "9938"}, {"LV", "9939"},
        {"MC", "9940"}, {"ME", "9941"}, {"MK", "9942"}, {"MT", "9943"}, {"NL", "9944"}, {"PL", "9945"},
        {"PT", "9946"}, {"RO", "9947"}, {"RS", "9948"}, {"SI", "9949"}, {"SK", "9950"}, {"SM", "9951"},
        {"TR", "9952"}, {"VA", "9953"},
    };
    // Empty for any country not listed, including an empty code from countryCode.
    return schemes.value(country);
}

QString normalisedIban(const QString &iban)
{
    QString plain = iban.toUpper();
    plain.remove(QLatin1Char(' '));
    return plain;
}

bool validIban(const QString &iban)
{
    const QString plain = normalisedIban(iban);
    // A length outside 15–34, or a start that is not two letters and two digits, fails before the
    // check digits are computed.
    if (plain.size() < 15 || plain.size() > 34 || !plain[0].isLetter() || !plain[1].isLetter() || !plain[2].isDigit()
        || !plain[3].isDigit())
        return false;
    // The check digits make the number, read with A = 10 … Z = 35 from the fifth character on
    // and the first four at the end, leave 1 when divided by 97.
    int remainder = 0;
    // Only the running remainder is kept, so a long number never overflows. A letter stands for
    // two digits, hence ×100. Trace of "A1": A gives 10, then (10×10+1) % 97 = 4.
    const QString moved = plain.mid(4) + plain.left(4);
    for (const QChar c : moved) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            remainder = (remainder * 100 + (c.unicode() - 'A' + 10)) % 97;
        else
            return false;
    }
    return remainder == 1;
}

double lineAmount(double quantity, double price)
{
    // Rounded once per line, so the sum of the lines that complete() adds up matches the printed
    // line amounts.
    return Money::round(quantity * price);
}

void complete(Invoice &invoice)
{
    QList<VatSubtotal> breakdown;
    double lines = 0;
    for (const Line &line : invoice.lines) {
        lines += line.amount;
        // Only standard-rated lines keep a rate, rounded so that a rate of 21 and one of 20.999999
        // share a row. All lines of another category fall in one row at 0, whatever percent they
        // carry.
        const double percent = line.category == VatCategory::Standard ? Money::round(line.percent) : 0.0;
        // A linear search keeps the rows in the order their category and rate first occur.
        auto row = std::find_if(breakdown.begin(), breakdown.end(), [&](const VatSubtotal &s) {
            return s.category == line.category && s.percent == percent;
        });
        if (row == breakdown.end())
            row = breakdown.insert(breakdown.end(), VatSubtotal{line.category, percent, 0, 0});
        // Summed unrounded here and rounded once per row below.
        row->taxable += line.amount;
    }
    double tax = 0;
    for (VatSubtotal &row : breakdown) {
        row.taxable = Money::round(row.taxable);
        // VAT is taken per row, not per line: a taxable 100.05 at 21 % gives 21.0105, which rounds
        // to 21.01.
        row.tax = row.category == VatCategory::Standard ? Money::round(row.taxable * row.percent / 100.0) : 0.0;
        tax += row.tax;
    }
    invoice.breakdown = breakdown;
    Totals &totals = invoice.totals;
    totals.lineExtension = Money::round(lines);
    // Equal to the line total, as the invoice carries no allowances or charges at document level.
    totals.taxExclusive = totals.lineExtension;
    totals.tax = Money::round(tax);
    totals.taxInclusive = Money::round(totals.taxExclusive + totals.tax);
    // prepaid is kept from the caller and only rounded.
    totals.prepaid = Money::round(totals.prepaid);
    // For example, 121.00 including VAT with 50.00 prepaid leaves 71.00 payable.
    totals.payable = Money::round(totals.taxInclusive - totals.prepaid);
}

} // namespace Ubl
