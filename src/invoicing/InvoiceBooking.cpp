#include "invoicing/InvoiceBooking.h"

#include "core/Money.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "settings/TDm_System.h"

namespace {

const QString keyViolationText = QStringLiteral("Dit nummer bestaat al!");

QString counterField(InvoiceBooking::Kind kind)
{
    return kind == InvoiceBooking::Kind::Invoice ? QStringLiteral("FactuurNr") : QStringLiteral("PakbonNr");
}

} // namespace

double InvoiceBooking::Booking::bedrExcl() const
{
    double net = Money::round(netWithoutVat);
    for (const InvoiceRules::VatRow &row : vat)
        net += Money::round(row.amount);
    return Money::round(net);
}

double InvoiceBooking::Booking::btwBedrag() const
{
    double total = 0;
    for (const InvoiceRules::VatRow &row : vat)
        total += Money::round(row.vat);
    return Money::round(total);
}

double InvoiceBooking::Booking::totaal() const
{
    return Money::round(bedrExcl() + btwBedrag());
}

InvoiceBooking::InvoiceBooking(TDm_DBFuncties &dbf, TDm_System &system) : m_dbf(dbf), m_system(system) {}

QList<InvoiceRules::VatRow> InvoiceBooking::rounded(const QList<InvoiceRules::VatRow> &raw)
{
    QList<InvoiceRules::VatRow> rows;
    for (const InvoiceRules::VatRow &row : raw) {
        const double net = Money::round(row.amount);
        rows << InvoiceRules::VatRow{row.code, row.percentage, net, Money::round(InvoiceRules::vatOf(row.percentage, net))};
    }
    return rows;
}

QString InvoiceBooking::proposedNumber(Kind kind) const
{
    const QVariant stored = m_system.setting(counterField(kind));
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return QStringLiteral("1");
    bool whole = false;
    const qlonglong last = stored.toString().trimmed().toLongLong(&whole);
    return whole ? QString::number(last + 1) : stored.toString();
}

QString InvoiceBooking::numberWarning(const QString &number)
{
    bool whole = false;
    number.trimmed().toLongLong(&whole);
    return whole ? QString()
                 : QStringLiteral("Het nummer %1 is geen geheel getal; het laatst gebruikte nummer in de instellingen "
                                  "blijft staan.")
                       .arg(number);
}

QString InvoiceBooking::check(const Booking &booking) const
{
    const QString number = booking.number.trimmed();
    if (number.isEmpty())
        return QStringLiteral("Vul een nummer in.");
    if (number.size() > numberSize)
        return QStringLiteral("Een nummer heeft hoogstens %1 tekens.").arg(numberSize);
    if (!booking.date.isValid())
        return QStringLiteral("Vul een geldige datum in.");
    if (booking.kind == Kind::PackingSlip && !numberWarning(number).isEmpty())
        return QStringLiteral("Een pakbonnummer is een geheel getal.");
    if (booking.kind == Kind::Invoice) {
        Table overview;
        if (!m_dbf.OpenTable(overview, TableId::InvoiceOverview))
            return QStringLiteral("Het factuuroverzicht kan niet geopend worden.");
        if (overview.lookup(QStringLiteral("FactNr"), {number}, QStringLiteral("OverzichtId")).isValid())
            return keyViolationText;
    }
    return {};
}

void InvoiceBooking::book(const Booking &booking)
{
    if (const QString problem = check(booking); !problem.isEmpty())
        throw EngineError(EngineError::General, problem);
    const bool invoice = booking.kind == Kind::Invoice;
    const QString number = booking.number.trimmed();
    Table overview, lines, projects;
    Table &settings = m_system.wwTable_System;
    if (!m_dbf.OpenTable(overview, TableId::InvoiceOverview) || !m_dbf.OpenTable(lines, TableId::InvoiceLines)
        || (booking.project && !m_dbf.OpenTable(projects, TableId::Projects)) || !m_system.hasSettingsRecord())
        throw EngineError(EngineError::General, QStringLiteral("De bestanden van de facturering kunnen niet geopend worden."));
    const bool settingsWasEditing = settings.isEditing();
    try {
        std::vector<Table *> tables{&overview, &lines, &settings};
        if (booking.project)
            tables.push_back(&projects);
        TableTransaction transaction(tables);
        if (invoice) {
            overview.append();
            overview.setValue(QStringLiteral("KlantId"), booking.klantId);
            overview.setValue(QStringLiteral("FactNr"), number);
            overview.setValue(QStringLiteral("FactDatum"), booking.date);
            overview.setValue(QStringLiteral("BedrExcl"), booking.bedrExcl());
            overview.setValue(QStringLiteral("BtwBedrag"), booking.btwBedrag());
            overview.setValue(QStringLiteral("Totaal"), booking.totaal());
            overview.setValue(QStringLiteral("BtwSpec"), InvoiceRules::btwSpecText(booking.vat));
            overview.setValue(QStringLiteral("AanhefTekst"), booking.aanhefTekst);
            overview.setValue(QStringLiteral("SlotTekst"), booking.slotTekst);
            overview.setValue(QStringLiteral("Export"), true);
            overview.setValue(QStringLiteral("Exported"), false);
            overview.post();
        }
        const int highestStatus = invoice ? 1 : 0;
        for (const qint64 id : booking.lineIds) {
            if (!lines.locate(QStringLiteral("HistorId"), {id}) || lines.value(QStringLiteral("KlantId")).toLongLong() != booking.klantId
                || lines.value(QStringLiteral("Status")).toInt() > highestStatus)
                throw EngineError(EngineError::General,
                                  QStringLiteral("Een afgedrukte regel is intussen gewijzigd of verwijderd; er is niets geboekt."));
            lines.edit();
            lines.setValue(QStringLiteral("FactDatum"), booking.date);
            lines.setValue(invoice ? QStringLiteral("FactuurNr") : QStringLiteral("PakBonNr"),
                           invoice ? QVariant(number) : QVariant(number.toLongLong()));  // whole: checked
            lines.setValue(QStringLiteral("Status"), invoice ? 2 : 1);
            lines.post();
        }
        if (booking.project) {
            if (!projects.locate(QStringLiteral("ProjectId"), {booking.project->projectId}))
                throw EngineError(EngineError::General, QStringLiteral("Het project bestaat niet meer; er is niets geboekt."));
            projects.edit();
            projects.setValue(QStringLiteral("VcAanpassing"), booking.project->aanpassing);
            projects.setValue(QStringLiteral("VcAanneemSom"), booking.project->aanneemSom);
            projects.setValue(QStringLiteral("VcAfrondIncl"), booking.project->afrondIncl);
            projects.post();
        }
        bool whole = false;
        const qlonglong value = number.toLongLong(&whole);
        if (whole) {
            if (!settings.isEditing())
                settings.edit();
            settings.setValue(counterField(booking.kind), value);
            settings.post();
        }
        transaction.commit();
    } catch (...) {
        if (overview.isEditing())
            overview.cancel();
        if (lines.isEditing())
            lines.cancel();
        if (projects.isOpen() && projects.isEditing())
            projects.cancel();
        if (settings.isEditing() && !settingsWasEditing)
            settings.cancel();
        if (!settings.isEditing())
            settings.refresh();
        throw;
    }
    if (settingsWasEditing)
        settings.edit();
}
