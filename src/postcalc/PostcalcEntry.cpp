#include "postcalc/PostcalcEntry.h"

#include "core/Formats.h"

#include <QStringList>

namespace PostcalcEntry {

QDate rememberedDate(const QDate &today)
{
    switch (today.dayOfWeek()) {
    case Qt::Sunday:
        return today.addDays(-2);
    case Qt::Monday:
        return today.addDays(-3);
    default:
        return today.addDays(-1);
    }
}

QString hoursLabel(double hours)
{
    // Never "-0,00" after a row was taken off again.
    const double shown = qAbs(hours) < 0.005 ? 0.0 : hours;
    return QStringLiteral("Totaal uren: ") + Formats::formatFixed(shown, 2);
}

QString articleText(const QString &omschrijvingLang, const QString &maat, const QString &soort, const QString &kleur,
                    const QString &hoogte, const QString &bloei)
{
    QStringList attributes;
    for (const QString &attribute : {maat, soort, kleur, hoogte, bloei}) {
        if (!attribute.trimmed().isEmpty())
            attributes << attribute.trimmed();
    }
    if (attributes.isEmpty())
        return omschrijvingLang;
    return omschrijvingLang + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
}

} // namespace PostcalcEntry
