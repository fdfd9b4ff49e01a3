#include "settings/SystemDemo.h"

#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "settings/TDm_System.h"

#include <QHash>

namespace SystemDemo {

namespace {

struct VatCode {
    const char *code;
    const char *description;
    double percentage;
    int ledger;
};

// Output VAT codes with the ledger accounts of a Dutch chart of accounts; "V" is the reverse
// charge that subcontracting in construction uses.
const VatCode vatCodes[] = {
    {"H", "Hoog", 21, 1510},
    {"L", "Laag", 9, 1520},
    {"N", "Nul", 0, 1530},
    {"V", "Verlegd", 0, 1540},
};

struct Unit {
    const char *abbreviation;
    const char *name;
};

const Unit units[] = {
    {"m1", "strekkende meter"}, {"m2", "vierkante meter"}, {"m3", "kubieke meter"}, {"st", "stuks"},
    {"uur", "uur"},             {"dag", "dag"},            {"kg", "kilogram"},      {"ton", "ton"},
    {"ltr", "liter"},           {"zak", "zak"},            {"pal", "pallet"},       {"km", "kilometer"},
    {"pst", "post"},
};

struct WageRate {
    const char *description;
    double rate;
};

const WageRate wageRates[] = {
    {"Hovenier", 48.50}, {"Voorman", 54.00}, {"Leerling", 29.50}, {"Machinist", 57.50}, {"Uitvoerder", 62.00},
};

const QString firmName = QStringLiteral("Groen & Grond Hoveniers B.V.");

QList<QPair<QString, QVariant>> settingsValues()
{
    QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("Bedrijf"), firmName},
        {QStringLiteral("Adres"), QStringLiteral("Kwekerijweg 12")},
        {QStringLiteral("Postcode"), QStringLiteral("3721 AB")},
        {QStringLiteral("Plaats"), QStringLiteral("Bilthoven")},
        {QStringLiteral("Telefoon"), QStringLiteral("030-2281234")},
        {QStringLiteral("BankRek"), QStringLiteral("NL21RABO0315678902")},
        {QStringLiteral("GRek"), QStringLiteral("NL36INGB0007654321")},
        {QStringLiteral("GPercentage"), 35.0},
        {QStringLiteral("KvKNummer"), QStringLiteral("30123456")},
        {QStringLiteral("BTWNummer"), QStringLiteral("NL812345678B01")},
        {QStringLiteral("LBNummer"), QStringLiteral("812345678L01")},
        {QStringLiteral("Bedrijfsver"), QStringLiteral("VHG")},
        {QStringLiteral("Aansluitnr"), QStringLiteral("VHG-104527")},
        {QStringLiteral("Conditie"), 30},
        {QStringLiteral("Decimalen"), 2},
        {QStringLiteral("ProjectNr"), QStringLiteral("1001")},
        {QStringLiteral("FactuurNr"), 0},
        {QStringLiteral("PakbonNr"), 0},
        {QStringLiteral("FAantalAfdr"), 1},
        {QStringLiteral("MateriaalVerk"), true},
        {QStringLiteral("BTWNrKlant"), true},
        {QStringLiteral("Werknummers"), false},
        {QStringLiteral("LogoVolgVel"), false},
        {QStringLiteral("FactInkoop"), false},
        {QStringLiteral("Kredietbep"), false},
    };
    for (const char *font : {"OfferteFont", "FactuurFont", "NacalcFont"})
        values << qMakePair(QString::fromLatin1(font), QVariant(QStringLiteral("Arial")));
    for (const char *prefix : {"Off", "Fac", "Nac"}) {
        const QString p = QLatin1String(prefix);
        values << qMakePair(p + QStringLiteral("FontGrootte"), QVariant(10));
        values << qMakePair(p + QStringLiteral("FontKleur"), QVariant(0));
        values << qMakePair(p + QStringLiteral("FontStyle"), QVariant(0));
    }
    // Margins in millimetres of the quote, the invoice and the post-calculation documents.
    for (const char *prefix : {"", "F", "N"}) {
        const QString p = QLatin1String(prefix);
        values << qMakePair(p + QStringLiteral("MargeLinks"), QVariant(20));
        values << qMakePair(p + QStringLiteral("MargeTop"), QVariant(15));
        values << qMakePair(p + QStringLiteral("MargeRechts"), QVariant(15));
        values << qMakePair(p + QStringLiteral("MargeBottom"), QVariant(20));
    }
    return values;
}

// The values of a fresh settings record that are not empty.
const QHash<QString, QVariant> &freshValues()
{
    static const QHash<QString, QVariant> values = {
        {QStringLiteral("DECIMALEN"), 3},
        {QStringLiteral("OFFERTEFONT"), QStringLiteral("Arial")},
        {QStringLiteral("FACTUURFONT"), QStringLiteral("Arial")},
        {QStringLiteral("NACALCFONT"), QStringLiteral("Arial")},
        {QStringLiteral("OFFFONTGROOTTE"), 10},
        {QStringLiteral("FACFONTGROOTTE"), 10},
        {QStringLiteral("NACFONTGROOTTE"), 10},
    };
    return values;
}

bool isEmptyValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().trimmed().isEmpty();
    case QMetaType::Bool: return !value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toDouble() == 0.0;
    default: return false;
    }
}

void requireOpen(const TDm_System &system, const Table &table, int identifier)
{
    if (!table.isOpen())
        throw EngineError(EngineError::NotFound, QStringLiteral("De tabel %1 kan niet geopend worden.")
                                                     .arg(system.databaseFunctions().descriptionOf(identifier).trimmed()));
}

// Runs work in one transaction on the table; a failure leaves the table browsing, unchanged.
void inTransaction(Table &table, const std::function<void()> &work)
{
    try {
        table.transaction(work);
    } catch (...) {
        table.cancel();
        table.refresh();
        throw;
    }
}

} // namespace

bool settingsRecordHoldsData(const TDm_System &system)
{
    const Table &settings = system.wwTable_System;
    if (!settings.isOpen() || settings.recordCount() == 0)
        return false;
    for (int i = 0; i < settings.storedFieldCount(); ++i) {
        const QString name = settings.fieldDef(i).name.toUpper();
        if (name == QLatin1String("ADMIN"))
            continue;
        const QVariant value = settings.value(i);
        const auto fresh = freshValues().constFind(name);
        if (fresh != freshValues().cend() && value == *fresh)
            continue;
        if (!isEmptyValue(value))
            return true;
    }
    return false;
}

Summary fill(TDm_System &system)
{
    requireOpen(system, system.wwTable_System, 1);
    requireOpen(system, system.wwTable_Eh, 4);
    requireOpen(system, system.wwTable_Btw, 3);
    requireOpen(system, system.wwTable_loon, 2);
    if (!system.hasSettingsRecord())
        throw EngineError(EngineError::NotFound, QStringLiteral("Het instellingenrecord ontbreekt."));

    Summary summary;
    Table &settings = system.wwTable_System;
    settings.edit();
    try {
        for (const auto &[field, value] : settingsValues())
            settings.setValue(field, value);
        settings.post();
    } catch (...) {
        settings.cancel();
        throw;
    }
    summary.firm = settings.value(QStringLiteral("Bedrijf")).toString();

    Table &vat = system.wwTable_Btw;
    inTransaction(vat, [&] {
        for (const VatCode &code : vatCodes) {
            vat.append();
            vat.setValue(QStringLiteral("BtwId"), QLatin1String(code.code));
            vat.setValue(QStringLiteral("Btw"), QLatin1String(code.description));
            vat.setValue(QStringLiteral("Percentage"), code.percentage);
            vat.setValue(QStringLiteral("Grootboek"), code.ledger);
            vat.post();
        }
    });
    vat.first();
    summary.vatCodes = vat.recordCount();

    Table &unitTable = system.wwTable_Eh;
    inTransaction(unitTable, [&] {
        for (const Unit &unit : units) {
            unitTable.append();
            unitTable.setValue(QStringLiteral("EhAfkorting"), QLatin1String(unit.abbreviation));
            unitTable.setValue(QStringLiteral("Eenheid"), QLatin1String(unit.name));
            unitTable.post();
        }
    });
    unitTable.first();
    summary.units = unitTable.recordCount();

    Table &wages = system.wwTable_loon;
    inTransaction(wages, [&] {
        for (const WageRate &rate : wageRates) {
            wages.append();  // the new record gets ProjectId 0
            wages.setValue(QStringLiteral("Omschrijving"), QLatin1String(rate.description));
            wages.setValue(QStringLiteral("Uurloon"), rate.rate);
            wages.post();
        }
    });
    wages.first();
    summary.wageRates = wages.recordCount();
    return summary;
}

} // namespace SystemDemo
