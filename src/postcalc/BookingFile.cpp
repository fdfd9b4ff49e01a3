#include "postcalc/BookingFile.h"

#include "core/Formats.h"
#include "postcalc/PostcalcKinds.h"
#include "postcalc/TDm_Nacalc.h"
#include "settings/TDm_System.h"

#include <QFile>
#include <QStringList>

namespace {

enum Column { Datum, Klant, Project, Soort, Uitvoerende, Groep, Aantal, Prijs, Omschrijving, Btw, ColumnCount };

// Splits a line at ";" outside double quotes; "" inside quotes is one quote.
QStringList splitLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

qint64 keyOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : 0; }

// A relation by its number, else by its search code (as typed or in capitals); in 0Lever
// only those of the relation code.
qint64 relation(const Table &table, const QString &text, int relatieCode = -1)
{
    if (text.isEmpty())
        return 0;
    for (const QString &field : {QStringLiteral("Relnr"), QStringLiteral("Zoekcode")}) {
        for (const QString &candidate : {text, text.toUpper()}) {
            const QVariant found = relatieCode < 0
                                       ? table.lookup(field, {candidate}, QStringLiteral("AdresId"))
                                       : table.lookup(field + QStringLiteral(";RelatieCode"), {candidate, relatieCode},
                                                      QStringLiteral("AdresId"));
            if (found.isValid())
                return keyOf(found);
        }
    }
    return 0;
}

} // namespace

QString BookingFile::header()
{
    return QStringLiteral("datum;klant;project;soort;uitvoerende;groep;aantal;prijs;omschrijving;btw");
}

BookingFile BookingFile::read(const QString &path, const TDm_Nacalc &module)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        BookingFile failed;
        failed.error = QStringLiteral("Het bestand %1 kan niet gelezen worden.").arg(path);
        return failed;
    }
    return parse(QString::fromUtf8(file.readAll()), module);
}

BookingFile BookingFile::parse(const QString &text, const TDm_Nacalc &module)
{
    BookingFile result;
    const auto fail = [&result](int line, const QString &message) {
        result.rows.clear();
        result.lineNumbers.clear();
        result.error = QStringLiteral("Regel %1: %2").arg(line).arg(message);
        return result;
    };

    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first().remove(0, 1);
    QStringList head = splitLine(lines.value(0));
    for (QString &name : head)
        name = name.trimmed().toLower();
    if (head.join(QLatin1Char(';')) != header())
        return fail(1, QStringLiteral("de kopregel moet luiden: %1").arg(header()));

    const qint64 hours = module.hourUnit();
    for (int index = 1; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        if (lines[index].trimmed().isEmpty())
            continue;
        QStringList fields = splitLine(lines[index]);
        if (fields.size() != ColumnCount)
            return fail(lineNumber, QStringLiteral("%1 kolommen gevonden, %2 verwacht.").arg(fields.size()).arg(int(ColumnCount)));
        for (QString &field : fields)
            field = field.trimmed();

        EntryRow row;
        const std::optional<QDate> date = Formats::parseDate(fields[Datum]);
        if (!date || !date->isValid())
            return fail(lineNumber, QStringLiteral("ongeldige datum \"%1\".").arg(fields[Datum]));
        row.Datum = *date;

        row.KlantId = relation(module.TbKlntHlp, fields[Klant]);
        if (row.KlantId == 0)
            return fail(lineNumber, QStringLiteral("onbekende klant \"%1\".").arg(fields[Klant]));
        row.ProjectId = keyOf(module.TbProjHlp.lookup(QStringLiteral("AdresId;Projectnummer"), {row.KlantId, fields[Project]},
                                                      QStringLiteral("ProjectId")));
        if (row.ProjectId == 0)
            return fail(lineNumber, QStringLiteral("project \"%1\" bestaat niet bij deze klant.").arg(fields[Project]));
        if (module.projectFinished(row.ProjectId))
            return fail(lineNumber, QStringLiteral("project \"%1\" is afgerond.").arg(fields[Project]));

        row.Relatiecode = PostcalcKind::fromCsvName(fields[Soort]);
        if (row.Relatiecode < 0)
            return fail(lineNumber, QStringLiteral("onbekende soort \"%1\"; kies arbeid, materiaal, derden of materieel.")
                                        .arg(fields[Soort]));
        const PostcalcKind::Register performers = PostcalcKind::info(row.Relatiecode).performers;
        if (performers == PostcalcKind::Register::Employees) {
            row.Uitvoerende = relation(module.wwTable_Werkn, fields[Uitvoerende]);
        } else {
            row.Uitvoerende = relation(module.wwTable_Lever, fields[Uitvoerende], PostcalcKind::relationCode(performers));
        }
        if (row.Uitvoerende == 0) {
            const QString who = performers == PostcalcKind::Register::Employees   ? QStringLiteral("werknemer")
                                : performers == PostcalcKind::Register::Suppliers ? QStringLiteral("leverancier")
                                                                                  : QStringLiteral("onderaannemer");
            return fail(lineNumber, QStringLiteral("onbekende %1 \"%2\".").arg(who, fields[Uitvoerende]));
        }

        bool isNumber = false;
        const int groepNummer = fields[Groep].toInt(&isNumber);
        row.GroepId = isNumber ? keyOf(module.TbGrpHlp.lookup(QStringLiteral("GroepNummer"), {groepNummer},
                                                              QStringLiteral("GroepId")))
                               : 0;
        if (row.GroepId == 0)
            return fail(lineNumber, QStringLiteral("onbekende groep \"%1\".").arg(fields[Groep]));

        const std::optional<double> quantity = Formats::parseNumber(fields[Aantal]);
        if (!quantity)
            return fail(lineNumber, QStringLiteral("ongeldig aantal \"%1\".").arg(fields[Aantal]));
        row.Aantal = *quantity;

        const bool labour = row.Relatiecode == PostcalcKind::Arbeid;
        if (fields[Prijs].isEmpty() && labour) {
            row.Inkoop = module.wwTable_Werkn.lookup(QStringLiteral("AdresId"), {row.Uitvoerende}, QStringLiteral("Loonkosten"))
                             .toDouble();
        } else {
            const std::optional<double> price = Formats::parseAmount(fields[Prijs]);
            if (!price)
                return fail(lineNumber, QStringLiteral("ongeldige prijs \"%1\".").arg(fields[Prijs]));
            row.Inkoop = *price;
        }
        row.Verkoop = labour ? module.wwTable_Werkn.lookup(QStringLiteral("AdresId"), {row.Uitvoerende},
                                                           QStringLiteral("UurTarief")).toDouble()
                             : row.Inkoop;
        row.Eenheid = labour ? hours : 0;
        row.Omschrijving = fields[Omschrijving];
        row.BTWCode = fields[Btw].isEmpty() ? module.projectVatCode(row.ProjectId, row.Relatiecode) : fields[Btw].toUpper();
        if (row.BTWCode.isEmpty())
            return fail(lineNumber, QStringLiteral("de BTW-code ontbreekt."));
        if (!module.system().vatPercentage(row.BTWCode))
            return fail(lineNumber, QStringLiteral("onbekende BTW-code \"%1\".").arg(row.BTWCode));

        row.ID = int(result.rows.size()) + 1;
        result.rows << row;
        result.lineNumbers << lineNumber;
    }
    if (result.rows.isEmpty())
        return fail(lines.size(), QStringLiteral("het bestand bevat geen boekingen."));
    return result;
}
