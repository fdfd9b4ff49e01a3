/*
 * Provides the settings and demo commands and the settings part of the demo. With no arguments,
 * settings prints each stored settings field as NAME=VALUE. With VELD=WAARDE arguments, it checks
 * all of them first and only then writes them in one edit and post. demo fills an administration
 * with example data, but only when none of its tables holds records; it opens every table and then
 * runs demoParts in order, stopping at the first part that throws. Both commands need the settings
 * record, which openSettingsModule checks.
 */
#include "cli/Command.h"
#include "cli/Demo.h"
#include "cli/RegisterAccess.h"

#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "settings/SettingsFields.h"
#include "settings/SystemDemo.h"
#include "settings/TDm_System.h"

#include <QTextStream>

#include <memory>

namespace {

// The settings module, or nullptr after a message when its record is missing.
std::unique_ptr<TDm_System> openSettingsModule(CommandContext &context)
{
    auto system = openCommandSettings(context);
    if (!system->hasSettingsRecord()) {
        context.err << QStringLiteral("De systeeminstellingen van administratie %1 zijn niet beschikbaar.\n")
                           .arg(context.dbf.adminCode());
        return nullptr;
    }
    return system;
}

QString line(const Table &settings, int field)
{
    const FieldDef &def = settings.fieldDef(field);
    // The value is formatted by SettingsFields::text for the field's definition and followed by a
    // newline.
    return def.name + QLatin1Char('=') + SettingsFields::text(def, settings.value(field)) + QLatin1Char('\n');
}

int printSettings(CommandContext &context, const TDm_System &system)
{
    const Table &settings = system.wwTable_System;
    // Only fields 0 to storedFieldCount()-1 are printed.
    for (int field = 0; field < settings.storedFieldCount(); ++field)
        context.out << line(settings, field);
    return 0;
}

struct Assignment {
    // The definition found by SettingsFields::find; duplicate assignments are detected by
    // comparing this pointer.
    const FieldDef *field;
    QVariant value;
};

int changeSettings(CommandContext &context, TDm_System &system)
{
    QList<Assignment> assignments;
    QStringList problems;
    for (const QString &argument : context.arguments) {
        // The split is at the first "=", so the value may contain "=": "NAAM=a=b" sets NAAM to
        // "a=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals < 0) {
            problems << QStringLiteral("Ongeldige opgave \"%1\": gebruik VELD=WAARDE.").arg(argument);
            continue;
        }
        if (equals == 0) {
            problems << QStringLiteral("Opgave zonder veldnaam: gebruik VELD=WAARDE.");
            continue;
        }
        // Only the name is trimmed: "NAAM = x" finds NAAM, but the value passed to parse is " x".
        const QString name = argument.left(equals).trimmed();
        const FieldDef *field = SettingsFields::find(name);
        if (!field) {
            problems << QStringLiteral("Onbekend veld %1 in de systeeminstellingen.").arg(name);
            continue;
        }
        // A second assignment to the same field is reported and not added.
        if (std::any_of(assignments.begin(), assignments.end(), [&](const Assignment &a) { return a.field == field; })) {
            problems << QStringLiteral("Het veld %1 is meer dan eens opgegeven.").arg(field->name);
            continue;
        }
        QString error;
        const std::optional<QVariant> value = SettingsFields::parse(*field, argument.mid(equals + 1), &error);
        if (!value) {
            problems << error;
            continue;
        }
        assignments << Assignment{field, *value};
    }
    // All problems are collected first, so the user sees every error at once; if there is any,
    // nothing is written and the exit code is 2.
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            context.err << problem << '\n';
        context.err << QStringLiteral("Er is niets gewijzigd.\n");
        return 2;
    }

    Table &settings = system.wwTable_System;
    // All values go into one edit and post; if an EngineError is thrown, cancel discards the
    // partly changed record.
    try {
        settings.edit();
        for (const Assignment &assignment : assignments)
            settings.setValue(assignment.field->name, assignment.value);
        settings.post();
    } catch (const EngineError &error) {
        settings.cancel();
        context.err << QStringLiteral("De systeeminstellingen zijn niet opgeslagen: %1\n").arg(error.message());
        return 1;
    }
    // Lines are printed after post and read back from the table, so they show the values as
    // stored.
    for (const Assignment &assignment : assignments)
        context.out << line(settings, settings.fieldIndex(assignment.field->name));
    context.out << QStringLiteral("Systeeminstellingen van administratie %1 opgeslagen.\n").arg(context.dbf.adminCode());
    return 0;
}

int settingsCommand(CommandContext &context)
{
    const std::unique_ptr<TDm_System> system = openSettingsModule(context);
    if (!system)
        return 1;
    return context.arguments.isEmpty() ? printSettings(context, *system) : changeSettings(context, *system);
}

// The descriptions of the administration's tables that already hold records; the settings
// record counts when it differs from a fresh one.
QStringList tablesWithData(CommandContext &context, const TDm_System &system)
{
    QStringList found;
    // The settings record exists in every administration, so it counts only when it differs from a
    // fresh one.
    if (SystemDemo::settingsRecordHoldsData(system))
        found << context.dbf.descriptionOf(TableId::Settings);
    // System.db is shared by every administration; the other tables are this one's own.
    for (int k = 2; k <= tableCount; ++k) {
        Table table;
        // A table that does not exist yet counts as empty and is skipped.
        context.dbf.SetTable(table, k);
        if (!table.exists())
            continue;
        try {
            table.open();
            if (table.isEmpty())
                continue;
        } catch (const EngineError &) {
            // A table that cannot be read may hold anything; leave it alone.
        }
        // A table that is non-empty, or that threw while opening, is listed by its trimmed
        // description.
        found << context.dbf.descriptionOf(k).trimmed();
    }
    return found;
}

int demoCommand(CommandContext &context)
{
    if (!context.arguments.isEmpty()) {
        context.err << QStringLiteral("demo verwacht geen argumenten.\n");
        return 2;
    }
    const std::unique_ptr<TDm_System> system = openSettingsModule(context);
    if (!system)
        return 1;
    const QStringList withData = tablesWithData(context, *system);
    if (!withData.isEmpty()) {
        context.err << QStringLiteral("Administratie %1 bevat al gegevens (%2); de demo vult alleen een lege administratie.\n")
                           .arg(context.dbf.adminCode())
                           .arg(withData.join(QLatin1String(", ")));
        return 1;
    }
    // Every table of the demo administration exists afterwards, so a backup finds them all.
    for (int k = 1; k <= tableCount; ++k) {
        Table table;
        if (!context.dbf.OpenTable(table, k))
            return 1;
    }
    // Every demo part shares this context: the same database, settings module and out stream.
    DemoContext demo{context.dbf, *system, context.out};
    for (const DemoPart &part : demoParts()) {
        try {
            // A part that throws stops the demo; nothing here undoes the parts that already ran.
            part.fill(demo);
        } catch (const EngineError &error) {
            context.err << QStringLiteral("De demo is afgebroken bij %1: %2\n").arg(part.name, error.message());
            return 1;
        }
    }
    context.out << QStringLiteral("Demo-administratie %1 gevuld.\n").arg(context.dbf.adminCode());
    return 0;
}

} // namespace

QList<DemoPart> settingsDemoParts()
{
    return {
        {QStringLiteral("de systeeminstellingen"),
         [](DemoContext &demo) {
             // The summary's firm and counts are printed so the user sees what was filled.
             const SystemDemo::Summary summary = SystemDemo::fill(demo.system);
             demo.out << QStringLiteral("Systeeminstellingen: %1\n").arg(summary.firm)
                      << QStringLiteral("BTW-codes: %1\n").arg(summary.vatCodes)
                      << QStringLiteral("Standaardeenheden: %1\n").arg(summary.units)
                      << QStringLiteral("Uurlonen: %1\n").arg(summary.wageRates);
         }},
    };
}

QList<DemoPart> demoParts()
{
    // demoCommand runs the parts in this list order, starting with the settings part.
    QList<DemoPart> parts;
    parts << settingsDemoParts();
    parts << addressDemoParts();
    parts << articleDemoParts();
    parts << normDemoParts();
    parts << estimateDemoParts();
    parts << invoiceDemoParts();
    parts << postcalcDemoParts();
    parts << estimatePrintDemoParts();  // the invoice layout the next part writes beside
    parts << invoicePrintDemoParts();
    return parts;
}

QList<Command> settingsCommands()
{
    return {
        {QStringLiteral("settings"),
         QStringLiteral("settings [VELD=WAARDE ...]  toont of wijzigt de systeeminstellingen van de administratie"),
         settingsCommand},
        {QStringLiteral("demo"), QStringLiteral("demo              vult een lege administratie met een voorbeeldhoveniersbedrijf"),
         demoCommand},
    };
}
