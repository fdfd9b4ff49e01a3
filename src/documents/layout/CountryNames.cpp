#include "documents/layout/CountryNames.h"

namespace layout {

QString CountryNames::name(const QString &countryCode)
{
    // A one-letter code counts as followed by a blank.
    const QString code = QString(countryCode.trimmed().toUpper() + QStringLiteral("  ")).left(2);
    const QChar first = code.at(0);
    const QChar second = code.at(1);
    switch (first.unicode()) {
    case 'A':
        return QStringLiteral("OOSTENRIJK");
    case 'B':
        return QStringLiteral("BELGIE");
    case 'C':
        return QStringLiteral("ZWITSERLAND");
    case 'D':
        return second == u'K' ? QStringLiteral("DENEMARKEN") : QStringLiteral("DUITSLAND");
    case 'E':
        return QStringLiteral("SPANJE");
    case 'F':
        return second == u'I' ? QStringLiteral("FINLAND") : QStringLiteral("FRANKRIJK");
    case 'G':
        if (second == u'B')
            return QStringLiteral("ENGELAND");
        if (second == u'R')
            return QStringLiteral("GRIEKENLAND");
        return {};
    case 'I':
        if (second == u'R')
            return QStringLiteral("IERLAND");
        if (second == u'S')
            return QStringLiteral("ISRAEL");
        return QStringLiteral("ITALIE");
    case 'L':
        return QStringLiteral("LUXEMBURG");
    case 'N':
        return second == u'L' ? QStringLiteral("NEDERLAND") : QStringLiteral("NOORWEGEN");
    case 'P':
        return QStringLiteral("PORTUGAL");
    case 'S':
        return QStringLiteral("ZWEDEN");
    default:
        return {};
    }
}

QString CountryNames::vatWord(const QString &countryCode)
{
    const QString code = countryCode.trimmed().toUpper();
    const QChar first = code.isEmpty() ? QChar() : code.at(0);
    if (first == u'B' || first == u'F')
        return QStringLiteral("TVA");
    if (first == u'D')
        return QStringLiteral("MWS");
    if (first == u'U')
        return QStringLiteral("VAT");
    return QStringLiteral("BTW");
}

} // namespace layout
