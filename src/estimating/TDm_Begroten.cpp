/*
 * Runs the estimate screens' data. It opens views linked master to detail: customers, then
 * projects, then wage rates and either locations, location groups and work lines or project groups
 * and work lines, with details and measurements under each line. Unlinked "Hlp" cursors on the
 * same files serve look-ups, find-or-create and deletes across all rows. The constructor must
 * declare fields, open and then link, and instance() hands out the last module built. New records
 * are posted at once with their parent keys. Deletions run as one transaction through
 * EstimateDeletion. Project totals come from SQL sums fed into m_calculation. m_locatieModus,
 * m_newProjectId, m_nieuwProject and the cascades flag are state shared between these paths.
 */
#include "estimating/TDm_Begroten.h"

#include "core/Dlg.h"
#include "core/Money.h"
#include "core/NumberFormats.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/ViewRemoval.h"
#include "estimating/EstimateDeletion.h"
#include "settings/TDm_System.h"

#include <QDate>
#include <QHash>

#include <map>
#include <tuple>


namespace {

// Markers written into the calculated Det and Opm fields. noPicture means the look-up found no
// detail or measurement row for the line; otherwise the field gets the number naming which kind of
// row the line has.
constexpr int noPicture = -1;
constexpr int detailPicture = 1;
constexpr int measurementPicture = 2;

// Given to all four VAT fields of a new project. New lines then copy the project's four codes, so
// this is also the starting code of every line.
const QString defaultVatCode = QStringLiteral("H");

// Set by the last constructor that ran. The destructor clears it only when it still points at that
// module, so destroying an older module leaves a newer one reachable through instance().
TDm_Begroten *openModule = nullptr;

// An empty, invalid or zero dimension counts as 1, so a measurement filled in only partly still
// gives a product instead of 0.
double dimensionOrOne(const QVariant &value)
{
    const double dimension = value.toDouble();
    return dimension == 0 ? 1 : dimension;
}

// An invalid variant (no record or no value) reads as key 0. The rest of the module treats 0 as
// "no record".
qint64 keyOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : 0; }

// Tells the busy indicator for as long as it lives.
class BusyScope {
public:
    // The function is held by reference, so the one passed in must outlive the scope. An empty
    // function makes both calls do nothing.
    explicit BusyScope(const std::function<void(bool)> &indicator) : m_indicator(indicator)
    {
        if (m_indicator)
            m_indicator(true);
    }
    ~BusyScope()
    {
        if (m_indicator)
            m_indicator(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    const std::function<void(bool)> &m_indicator;
};

// Keeps cascades off for as long as it lives and restores the previous setting.
class CascadesOff {
public:
    // Keeping the previous value lets scopes nest: an inner scope restores false, and only the
    // outermost one brings back the caller's setting.
    explicit CascadesOff(TDm_Begroten &module) : m_module(module), m_previous(module.cascadesEnabled())
    {
        m_module.setCascadesEnabled(false);
    }
    ~CascadesOff() { m_module.setCascadesEnabled(m_previous); }
    CascadesOff(const CascadesOff &) = delete;
    CascadesOff &operator=(const CascadesOff &) = delete;

private:
    TDm_Begroten &m_module;
    bool m_previous;
};

// A view is refused a new record while its master has none: the record would belong to nothing.
void requireMasterRecord(const Table &table, const QString &what)
{
    // A master still in Insert mode has no posted key yet, so it counts as missing just like a
    // closed or empty master. The EngineError names what has to be chosen first.
    const Table *master = table.masterSource();
    if (master && (!master->isOpen() || master->isEmpty() || master->state() == Table::State::Insert))
        throw EngineError(EngineError::InvalidState, QStringLiteral("Kies eerst %1.").arg(what));
}

// The new-record rule: the record is posted at once so it has its key, and stays in edit mode.
// Its links are filled before that post, so even a cancelled record belongs to its parents.
void postWithLinks(Table &table, const std::function<void()> &fill)
{
    fill();
    table.post();
    // Reopens the just-posted row, so the user's further changes update this record instead of
    // inserting another one.
    table.edit();
}

} // namespace

// The three callbacks give the calculation access to the system module. One reads a VAT percentage
// by code, one adds an amount to the VAT breakdown, and one records an unknown code in
// m_missingVat, which BerekenProjectTotalen reports afterwards.
TDm_Begroten::TDm_Begroten(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_dbf(databaseFunctions),
      m_system(system),
      m_quantityFormat(system.quantityFormat()),
      m_calculation([this](const QString &code) { return m_system.vatPercentage(code); },
                    [this](const QString &code, double percentage, double amount, double vat) {
                        m_system.AddToVatBreakdown(code, percentage, amount, vat);
                    },
                    [this](const QString &code) { m_missingVat.insert(code); })
{
    // Every detail view gets a beforeInsert guard against a missing master and, where it has one,
    // a new-record handler that posts the row with its keys.
    wwTable_Project.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een klant")); };
    wwTable_Project.events.onNewRecord = [this](Table &table) { wwTable_ProjectNewRecord(table); };
    wwTable_Uurloon.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een project")); };
    wwTable_ProLoc.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een project")); };
    wwTable_ProLoc.events.onNewRecord = [this](Table &table) { wwTable_ProLocNewRecord(table); };
    wwTable_LocGrp.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een locatie")); };
    wwTable_LocGrp.events.onNewRecord = [this](Table &table) { wwTable_LocGrpNewRecord(table); };
    wwTable_ProGrp.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een project")); };
    wwTable_ProGrp.events.onNewRecord = [this](Table &table) { wwTable_ProGrpNewRecord(table); };
    wwTable_ProWerk.events.beforeInsert = [this](Table &table) { wwTable_ProWerkBeforeInsert(table); };
    wwTable_ProWerk.events.onNewRecord = [this](Table &table) { wwTable_ProWerkNewRecord(table); };
    // The delete handlers remove the line's details and measurements first and refresh the views
    // afterwards. The calc handler fills Totaal, Det and Opm.
    wwTable_ProWerk.events.beforeDelete = [this](Table &table) { wwTable_ProWerkBeforeDelete(table); };
    wwTable_ProWerk.events.afterDelete = [this](Table &table) { wwTable_ProWerkAfterDelete(table); };
    wwTable_ProWerk.events.onCalcFields = [this](Table &table) { wwTable_ProWerkCalcFields(table); };
    wwTable_ProUit.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een regel")); };
    wwTable_ProUit.events.onNewRecord = [this](Table &table) { wwTable_ProUitNewRecord(table); };
    wwTable_ProDet.events.beforeInsert = [](Table &table) { requireMasterRecord(table, QStringLiteral("een regel")); };
    wwTable_ProDet.events.onNewRecord = [this](Table &table) { wwTable_ProDetNewRecord(table); };

    // Look-up and calculated fields are declared before the tables open. Linking happens only when
    // every table opened; with m_ready false the views stay unlinked, and the methods that check
    // m_ready return early.
    declareFields();
    openTables();
    if (m_ready)
        linkTables();
    // Set even when opening failed, so instance() can return a module whose m_ready is false.
    openModule = this;
}

TDm_Begroten::~TDm_Begroten()
{
    closeTables();
    if (openModule == this)
        openModule = nullptr;
}

TDm_Begroten *TDm_Begroten::instance() { return openModule; }

// ---- Tables ------------------------------------------------------------------

void TDm_Begroten::declareFields()
{
    // LK gives, for this row's key, the id of a matching row in a helper table. The helpers are
    // unlinked, so the match is searched across the whole file.
    const auto lk = [](Table &view, const QString &key, Table *target, const QString &targetKey, const QString &result) {
        view.addLookupField(QStringLiteral("LK"), FieldType::Integer, 0, key, target, targetKey, result);
    };
    // Shows the Btw text of the VAT code held in the code field, found by BtwId in the system's
    // VAT table.
    const auto vat = [this](Table &view, const QString &name, const QString &code) {
        view.addLookupField(name, FieldType::Alpha, 10, code, &m_system.wwTable_Btw, QStringLiteral("BtwId"),
                            QStringLiteral("Btw"));
    };
    // Shows the description of the group whose GroepNummer equals the row's GroepNr.
    const auto group = [this](Table &view) {
        view.addLookupField(QStringLiteral("Groep"), FieldType::Alpha, 50, QStringLiteral("GroepNr"), &TbGrpHlp,
                            QStringLiteral("GroepNummer"), QStringLiteral("Omschrijving"));
    };

    lk(wwTable_Klanten, QStringLiteral("AdresId"), &TbProjctHlp, QStringLiteral("AdresId"), QStringLiteral("ProjectId"));

    lk(wwTable_Project, QStringLiteral("ProjectId"), &TbProWrkHlp, QStringLiteral("ProjectId"), QStringLiteral("WerkId"));
    vat(wwTable_Project, QStringLiteral("BtwLoon"), QStringLiteral("BtwId"));
    vat(wwTable_Project, QStringLiteral("BtwMateriaal"), QStringLiteral("BtwIdMa"));
    vat(wwTable_Project, QStringLiteral("BtwMaterieel"), QStringLiteral("BtwIdMe"));
    vat(wwTable_Project, QStringLiteral("BtwDerden"), QStringLiteral("BtwIdDe"));

    group(wwTable_ProGrp);
    lk(wwTable_ProGrp, QStringLiteral("ProGrpId"), &TbProWrkHlp, QStringLiteral("ProGrpId"), QStringLiteral("WerkId"));

    wwTable_ProLoc.addLookupField(QStringLiteral("Locatie"), FieldType::Alpha, 50, QStringLiteral("LocatieNr"), &TbLocHlp,
                                  QStringLiteral("LocatieNummer"), QStringLiteral("Omschrijving"));
    lk(wwTable_ProLoc, QStringLiteral("ProLocId"), &TbLocGrpHlp, QStringLiteral("ProLocId"), QStringLiteral("LocGrpId"));

    group(wwTable_LocGrp);
    lk(wwTable_LocGrp, QStringLiteral("LocGrpId"), &TbProWrkHlp, QStringLiteral("LocGrpId"), QStringLiteral("WerkId"));

    wwTable_ProWerk.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"), &m_system.wwTable_Eh,
                                   QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    // The line's Uurloon field holds a LoonId. The rate is looked up in wwTable_Uurloon, which is
    // linked to the current project, and wwTable_ProWerkCalcFields multiplies it by Norm.
    wwTable_ProWerk.addLookupField(QStringLiteral("Loon"), FieldType::Money, 0, QStringLiteral("Uurloon"), &wwTable_Uurloon,
                                   QStringLiteral("LoonId"), QStringLiteral("Uurloon"));
    vat(wwTable_ProWerk, QStringLiteral("BtwLn"), QStringLiteral("BtwLoon"));
    vat(wwTable_ProWerk, QStringLiteral("BtwMa"), QStringLiteral("BtwMateriaal"));
    vat(wwTable_ProWerk, QStringLiteral("BtwMe"), QStringLiteral("BtwMaterieel"));
    vat(wwTable_ProWerk, QStringLiteral("BtwDe"), QStringLiteral("BtwDerden"));
    // LkDet and LkOpm are null when the line has no detail or measurement row.
    // wwTable_ProWerkCalcFields turns that into the Det and Opm markers.
    wwTable_ProWerk.addLookupField(QStringLiteral("LkDet"), FieldType::Integer, 0, QStringLiteral("WerkId"), &TbProDetHlp,
                                   QStringLiteral("ProWerkId"), QStringLiteral("DetailId"));
    wwTable_ProWerk.addLookupField(QStringLiteral("LkOpm"), FieldType::Integer, 0, QStringLiteral("WerkId"), &TbProUitHlp,
                                   QStringLiteral("ProWerkId"), QStringLiteral("UittrekId"));
    wwTable_ProDet.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"), &m_system.wwTable_Eh,
                                  QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    // Filled only by wwTable_ProWerkCalcFields and never stored.
    wwTable_ProWerk.addCalculatedField(QStringLiteral("Totaal"), FieldType::Money);
    wwTable_ProWerk.addCalculatedField(QStringLiteral("Det"), FieldType::Integer);
    wwTable_ProWerk.addCalculatedField(QStringLiteral("Opm"), FieldType::Integer);
}

// Opens in the documented order and stops at the first table that fails; OpenTable has told
// the user then.
void TDm_Begroten::openTables()
{
    // The Hlp tables open the same files as the views but get no master here. Their look-ups and
    // ranges therefore see all rows, not only those of the current customer, project or group. The
    // && chain means a failure leaves every later table closed.
    m_ready = m_dbf.OpenTable(TbLocHlp, TableId::StandardLocations)
              && m_dbf.OpenTable(TbGrpHlp, TableId::WorkGroups)
              && m_dbf.OpenTable(TbLocGrpHlp, TableId::LocationGroups)
              && m_dbf.OpenTable(TbProLocHlp, TableId::ProjectLocations)
              && m_dbf.OpenTable(TbProjctHlp, TableId::Projects)
              && m_dbf.OpenTable(TbProDetHlp, TableId::LineDetails)
              && m_dbf.OpenTable(TbProWrkHlp, TableId::WorkLines)
              && m_dbf.OpenTable(TbProUitHlp, TableId::Measurements)
              && m_dbf.OpenTable(TbArtHlp, TableId::Articles)
              && m_dbf.OpenTable(wwTable_Overzicht, TableId::InvoiceOverview)
              && m_dbf.OpenTable(wwTable_Klanten, TableId::Customers)
              && m_dbf.OpenTable(wwTable_Project, TableId::Projects)
              && m_dbf.OpenTable(wwTable_Uurloon, TableId::WageRates)
              && m_dbf.OpenTable(wwTable_ProLoc, TableId::ProjectLocations)
              && m_dbf.OpenTable(wwTable_LocGrp, TableId::LocationGroups)
              && m_dbf.OpenTable(wwTable_ProGrp, TableId::ProjectGroups)
              && m_dbf.OpenTable(TbProGrpHlp, TableId::ProjectGroups)
              && m_dbf.OpenTable(wwTable_ProWerk, TableId::WorkLines)
              && m_dbf.OpenTable(wwTable_ProDet, TableId::LineDetails)
              && m_dbf.OpenTable(wwTable_ProUit, TableId::Measurements);
}

// Builds the master-detail chain from the customers down. Work lines start under location groups,
// which is why m_locatieModus is set to true here; ZetLocatieModus rebinds them later.
void TDm_Begroten::linkTables()
{
    wwTable_Klanten.setIndexName(QStringLiteral("Naam"));
    wwTable_Overzicht.setIndexName(QStringLiteral("KlantId"));
    wwTable_Overzicht.setMasterSource(&wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("KlantId"));
    wwTable_Project.setIndexName(QStringLiteral("Adres_Id"));
    wwTable_Project.setMasterSource(&wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("AdresId"));
    wwTable_Uurloon.setIndexName(QStringLiteral("Project"));
    wwTable_Uurloon.setMasterSource(&wwTable_Project, QStringLiteral("ProjectId"), QStringLiteral("ProjectId"));
    wwTable_ProLoc.setIndexName(QStringLiteral("Project_Id"));
    wwTable_ProLoc.setMasterSource(&wwTable_Project, QStringLiteral("ProjectId"), QStringLiteral("ProjectId"));
    wwTable_LocGrp.setIndexName(QStringLiteral("ProLoc_Id"));
    wwTable_LocGrp.setMasterSource(&wwTable_ProLoc, QStringLiteral("ProLocId"), QStringLiteral("ProLocId"));
    wwTable_ProGrp.setIndexName(QStringLiteral("ProGrp_Id"));
    wwTable_ProGrp.setMasterSource(&wwTable_Project, QStringLiteral("ProjectId"), QStringLiteral("ProjectId"));
    wwTable_ProWerk.setIndexName(QStringLiteral("LocGrp_Id"));
    wwTable_ProWerk.setMasterSource(&wwTable_LocGrp, QStringLiteral("LocGrpId"), QStringLiteral("LocGrpId"));
    m_locatieModus = true;
    // Details and measurements follow the current line: their ProWerkId must equal its WerkId.
    for (Table *rows : {&wwTable_ProUit, &wwTable_ProDet}) {
        rows->setIndexName(QStringLiteral("ProWerk_Id"));
        rows->setMasterSource(&wwTable_ProWerk, QStringLiteral("WerkId"), QStringLiteral("ProWerkId"));
    }
    TbProUitHlp.setIndexName(QStringLiteral("ProWerk_Id"));

    // A change to any of the five factors recomputes the measurement's Totaal. Details react only
    // to Aantal.
    for (const char *field : {"Aantal", "Lengte", "Breedte", "HoogteDiepte", "StEenheid"}) {
        wwTable_ProUit.setFieldChangeHandler(QLatin1String(field), [this](Table &table, int) { wwTable_ProUitAantalChange(table); });
    }
    wwTable_ProDet.setFieldChangeHandler(QStringLiteral("Aantal"), [this](Table &table, int) { wwTable_ProDetAantalChange(table); });
}

void TDm_Begroten::closeTables()
{
    // Details first, so no master change restarts a view that is about to close.
    for (Table *table : {&wwTable_ProUit, &wwTable_ProDet, &wwTable_ProWerk, &TbProGrpHlp, &wwTable_ProGrp, &wwTable_LocGrp,
                         &wwTable_ProLoc, &wwTable_Uurloon, &wwTable_Project, &wwTable_Klanten, &wwTable_Overzicht, &TbArtHlp,
                         &TbProUitHlp, &TbProWrkHlp, &TbProDetHlp, &TbProjctHlp, &TbProLocHlp, &TbLocGrpHlp, &TbGrpHlp,
                         &TbLocHlp, &TbNacGrp, &dxMemDataBtw, &dxMemDataHlp}) {
        try {
            table->close();
        } catch (const EngineError &) {
            // Closing does not fail in practice, and a destructor must not throw.
        }
    }
}

// Returns 0, the module's "no project" value, when the project view is closed or has no rows.
qint64 TDm_Begroten::currentProjectId() const
{
    if (!wwTable_Project.isOpen() || wwTable_Project.isEmpty())
        return 0;
    return keyOf(wwTable_Project.value(QStringLiteral("ProjectId")));
}

qint64 TDm_Begroten::currentAdresId() const
{
    return keyOf(wwTable_Project.value(QStringLiteral("AdresId")));
}

// False whenever there is no current project. Otherwise it returns the project's own Locatie
// setting, not the mode currently in use.
bool TDm_Begroten::projectLocatie() const
{
    return currentProjectId() != 0 && wwTable_Project.value(QStringLiteral("Locatie")).toBool();
}

// ---- New records ---------------------------------------------------------------

QString TDm_Begroten::nextProjectNumber(const QVariant &projectNr)
{
    // A numeric text, spaces ignored, is raised by one: " 2041 " gives "2042". Any other text,
    // including the empty one from an unset setting, is proposed unchanged.
    const QString text = projectNr.toString();
    bool isNumber = false;
    const qint64 number = text.trimmed().toLongLong(&isNumber);
    return isNumber ? QString::number(number + 1) : text;
}

void TDm_Begroten::wwTable_ProjectNewRecord(Table &table)
{
    table.setValue(QStringLiteral("Norm"), 0);
    for (const char *field : {"BtwId", "BtwIdMa", "BtwIdMe", "BtwIdDe"})
        table.setValue(QLatin1String(field), defaultVatCode);
    table.setValue(QStringLiteral("Status"), 0);
    table.setValue(QStringLiteral("ProjectDatum"), QDate::currentDate());
    table.setValue(QStringLiteral("AdresId"), wwTable_Klanten.value(QStringLiteral("AdresId")));
    // A new project starts in location mode when the system setting Locaties is on.
    table.setValue(QStringLiteral("Locatie"), m_system.setting(QStringLiteral("Locaties")).toBool());
    table.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Nieuw project"));
    table.setValue(QStringLiteral("Contactpersoon"), wwTable_Klanten.value(QStringLiteral("Contactpersoon")));
    table.setValue(QStringLiteral("Projectnummer"), nextProjectNumber(m_system.setting(QStringLiteral("ProjectNr"))));
    table.setValue(QStringLiteral("AanhefTekst"), m_system.setting(QStringLiteral("OfferteAanhef")));
    table.setValue(QStringLiteral("SlotTekst"), m_system.setting(QStringLiteral("OfferteSlot")));
    table.setValue(QStringLiteral("FacAanhefTekst"), m_system.setting(QStringLiteral("OffFactAanhef")));
    table.setValue(QStringLiteral("FacSlotTekst"), m_system.setting(QStringLiteral("OffFactSlot")));
    // The post gives the project its ProjectId. The wage rates copied next are appended to
    // wwTable_Uurloon, whose master is this project, so they need that key.
    table.post();
    // m_nieuwProject is true only during startNewProject's append. An insert begun anywhere else
    // gets no standard wage rates.
    if (m_nieuwProject)
        copyStandardWageRates();
    table.edit();
}

// Copies each standard wage rate's description and rate into the current project. When the
// system's wage table is not open, the project keeps no rates. Ending on the first rate gives new
// lines that rate by default.
void TDm_Begroten::copyStandardWageRates()
{
    const Table &standard = m_system.wwTable_loon;
    if (!standard.isOpen())
        return;
    const int description = standard.fieldIndex(QStringLiteral("Omschrijving"));
    const int rate = standard.fieldIndex(QStringLiteral("Uurloon"));
    for (int row = 0; row < standard.recordCount(); ++row) {
        wwTable_Uurloon.append();
        wwTable_Uurloon.setValue(QStringLiteral("Omschrijving"), standard.valueAt(row, description));
        wwTable_Uurloon.setValue(QStringLiteral("Uurloon"), standard.valueAt(row, rate));
        wwTable_Uurloon.post();
    }
    wwTable_Uurloon.first();
}

void TDm_Begroten::wwTable_ProGrpNewRecord(Table &table)
{
    postWithLinks(table, [&] {
        table.setValue(QStringLiteral("AdresId"), currentAdresId());
        table.setValue(QStringLiteral("ProjectId"), currentProjectId());
    });
}

void TDm_Begroten::wwTable_ProLocNewRecord(Table &table)
{
    postWithLinks(table, [&] {
        table.setValue(QStringLiteral("AdresId"), currentAdresId());
        table.setValue(QStringLiteral("ProjectId"), currentProjectId());
    });
}

void TDm_Begroten::wwTable_LocGrpNewRecord(Table &table)
{
    postWithLinks(table, [&] {
        table.setValue(QStringLiteral("AdresId"), currentAdresId());
        table.setValue(QStringLiteral("ProjectId"), currentProjectId());
        // The location group belongs to the location currently shown, which is its master view.
        table.setValue(QStringLiteral("ProLocId"), wwTable_ProLoc.value(QStringLiteral("ProLocId")));
    });
}

void TDm_Begroten::wwTable_ProWerkBeforeInsert(Table &table)
{
    requireMasterRecord(table, QStringLiteral("een groep"));
}

// Never a group of another number, never none.
TDm_Begroten::LineGroups TDm_Begroten::groupsForNewLine()
{
    const Table &groups = m_locatieModus ? wwTable_LocGrp : wwTable_ProGrp;
    // The same check as requireMasterRecord, but on the groups of the current mode. It runs inside
    // the new-record fill, so a throw stops before anything is posted.
    if (!groups.isOpen() || groups.isEmpty() || groups.state() == Table::State::Insert)
        throw EngineError(EngineError::InvalidState, QStringLiteral("Kies eerst een groep."));
    const int groepNr = groups.value(QStringLiteral("GroepNr")).toInt();
    LineGroups keys;
    if (m_locatieModus) {
        keys.locGrpId = keyOf(groups.value(QStringLiteral("LocGrpId")));
        keys.proGrpId = findOrCreateProjectGroup(groepNr);
    } else {
        keys.proGrpId = keyOf(groups.value(QStringLiteral("ProGrpId")));
        // Outside location mode the line still needs a location group: it uses the current
        // location, or location number 0, which is created when missing.
        keys.locGrpId = findOrCreateLocationGroup(locationWhileLocationsOff(), groepNr);
    }
    return keys;
}

void TDm_Begroten::wwTable_ProWerkNewRecord(Table &table)
{
    postWithLinks(table, [&] {
        // Moving to the first wage rate makes it the default rate of every new line.
        wwTable_Uurloon.first();
        // May throw or create group rows. Either way it happens before the post, so a line is
        // never posted without both group keys.
        const LineGroups keys = groupsForNewLine();
        table.setValue(QStringLiteral("AdresId"), currentAdresId());
        table.setValue(QStringLiteral("ProjectId"), currentProjectId());
        table.setValue(QStringLiteral("LocGrpId"), keys.locGrpId);
        table.setValue(QStringLiteral("ProGrpId"), keys.proGrpId);
        // Lines take the project's four VAT codes, which applyVatCodeToLines can later change for
        // all lines at once.
        table.setValue(QStringLiteral("BtwLoon"), wwTable_Project.value(QStringLiteral("BtwId")));
        table.setValue(QStringLiteral("BtwMateriaal"), wwTable_Project.value(QStringLiteral("BtwIdMa")));
        table.setValue(QStringLiteral("BtwMaterieel"), wwTable_Project.value(QStringLiteral("BtwIdMe")));
        table.setValue(QStringLiteral("BtwDerden"), wwTable_Project.value(QStringLiteral("BtwIdDe")));
        table.setValue(QStringLiteral("Uurloon"),
                       wwTable_Uurloon.isEmpty() ? 0 : keyOf(wwTable_Uurloon.value(QStringLiteral("LoonId"))));
        table.setValue(QStringLiteral("StelPost"), false);
    });
}

void TDm_Begroten::wwTable_ProUitNewRecord(Table &table)
{
    postWithLinks(table, [&] {
        // Measurements and details take both their keys from the current work line, not from the
        // project view.
        table.setValue(QStringLiteral("ProWerkId"), wwTable_ProWerk.value(QStringLiteral("WerkId")));
        table.setValue(QStringLiteral("ProjectId"), wwTable_ProWerk.value(QStringLiteral("ProjectId")));
    });
}

void TDm_Begroten::wwTable_ProDetNewRecord(Table &table)
{
    postWithLinks(table, [&] {
        table.setValue(QStringLiteral("ProWerkId"), wwTable_ProWerk.value(QStringLiteral("WerkId")));
        table.setValue(QStringLiteral("ProjectId"), wwTable_ProWerk.value(QStringLiteral("ProjectId")));
    });
}

// ---- The project being entered ----------------------------------------------------

bool TDm_Begroten::startNewProject()
{
    if (!m_ready)
        return false;
    // A project that was started earlier but never confirmed has its number stored before another
    // one is made.
    settleNewProject();
    // Raised only around the append, so wwTable_ProjectNewRecord copies the standard wage rates
    // just for this insert.
    m_nieuwProject = true;
    try {
        wwTable_Project.checkBrowseMode();
        wwTable_Project.append();
    } catch (const EngineError &error) {
        m_nieuwProject = false;
        // A failure after the append began leaves a half-made insert, which is cancelled so the
        // view is usable again.
        if (wwTable_Project.state() == Table::State::Insert)
            wwTable_Project.cancel();
        Dlg::error(QStringLiteral("Er is geen nieuw project gemaakt.\r\n") + error.message());
        return false;
    }
    m_nieuwProject = false;
    m_newProjectId = currentProjectId();
    return m_newProjectId != 0;
}

// Returns false when there is no project or its edits cannot be posted. For the project started by
// startNewProject, its number becomes the last project number and the pending key is cleared.
bool TDm_Begroten::confirmProject()
{
    const qint64 project = currentProjectId();
    if (project == 0)
        return false;
    try {
        wwTable_Project.checkBrowseMode();
    } catch (const EngineError &error) {
        Dlg::error(error.message());
        return false;
    }
    if (isNewProject(project)) {
        m_newProjectId = 0;
        storeProjectNumber(wwTable_Project.value(QStringLiteral("Projectnummer")).toString());
    }
    return true;
}

// Stores the number of a pending new project as it is in the file. It is read through the
// refreshed helper table, so the stored value counts even when the view has already moved to
// another project.
void TDm_Begroten::settleNewProject()
{
    const qint64 project = m_newProjectId;
    if (project == 0)
        return;
    // Cleared before any work, so a failure below cannot make the same project be settled twice.
    m_newProjectId = 0;
    if (currentProjectId() == project) {
        try {
            wwTable_Project.checkBrowseMode();
        } catch (const EngineError &error) {
            // The number stays as typed last; the record keeps what was stored.
            Dlg::error(error.message());
            if (wwTable_Project.isEditing())
                wwTable_Project.cancel();
        }
    }
    TbProjctHlp.refresh();
    const QVariant number = TbProjctHlp.lookup(QStringLiteral("ProjectId"), {project}, QStringLiteral("Projectnummer"));
    if (number.isValid())
        storeProjectNumber(number.toString());
}

// The last project number only moves forward: with 120 stored, a project numbered 95 leaves 120,
// while 121 replaces it. When either text is not a number, the new text is stored as it is.
void TDm_Begroten::storeProjectNumber(const QString &number)
{
    bool newIsNumber = false, oldIsNumber = false;
    const qint64 next = number.trimmed().toLongLong(&newIsNumber);
    const qint64 last = m_system.setting(QStringLiteral("ProjectNr")).toString().trimmed().toLongLong(&oldIsNumber);
    if (newIsNumber && oldIsNumber && next < last)
        return;
    Table &settings = m_system.wwTable_System;
    try {
        settings.edit();
        settings.setValue(QStringLiteral("ProjectNr"), number);
        settings.post();
    } catch (const EngineError &error) {
        if (settings.isEditing())
            settings.cancel();
        Dlg::error(QStringLiteral("Het laatste projectnummer is niet opgeslagen.\r\n") + error.message());
    }
}

// ---- Default VAT codes ------------------------------------------------------------

int TDm_Begroten::applyVatCodeToLines(VatCategory category, const QString &code)
{
    const qint64 project = currentProjectId();
    if (project == 0)
        return 0;
    // The column comes from this list, the code and the project are bound values.
    static const char *const columns[] = {"BtwLoon", "BtwMateriaal", "BtwMaterieel", "BtwDerden"};
    const QString statement = QStringLiteral("UPDATE w.records SET %1 = ? WHERE ProjectId = ?")
                                  .arg(QLatin1String(columns[static_cast<int>(category)]));
    int changed = -1;
    try {
        // Edits pending in the view are posted before the file is changed underneath it.
        wwTable_ProWerk.checkBrowseMode();
        LocalSql sql;
        sql.attach(QStringLiteral("w"), wwTable_ProWerk.filePath());
        changed = sql.execute(statement, {code, project});
        // The view is re-read so it shows the new codes.
        wwTable_ProWerk.refresh();
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("De BTW-codes van de regels zijn niet gewijzigd.\r\n") + error.message());
    }
    return changed;
}

// ---- Line fields -----------------------------------------------------------------

double TDm_Begroten::lineTotal(double loon, double norm, double materiaal, double materieel, double derden, double aantal)
{
    return (loon * norm + materiaal + materieel + derden) * aantal;
}

void TDm_Begroten::wwTable_ProWerkCalcFields(Table &table)
{
    const auto number = [&](const char *field) { return table.value(QLatin1String(field)).toDouble(); };
    // Loon here is the look-up field holding the rate of the line's wage key; the line itself
    // stores only the key.
    table.setValue(QStringLiteral("Totaal"), lineTotal(number("Loon"), number("Norm"), number("Materiaal"), number("Materieel"),
                                                       number("Derden"), number("Aantal")));
    table.setValue(QStringLiteral("Det"), table.value(QStringLiteral("LkDet")).isNull() ? noPicture : detailPicture);
    table.setValue(QStringLiteral("Opm"), table.value(QStringLiteral("LkOpm")).isNull() ? noPicture : measurementPicture);
}

double TDm_Begroten::measurementTotal(const QVariant &aantal, const QVariant &lengte, const QVariant &breedte,
                                      const QVariant &hoogteDiepte, const QVariant &stEenheid)
{
    // With Aantal 3, Lengte 2.5 and the other three empty: 3 × 2.5 × 1 × 1 × 1 = 7.5.
    return aantal.toDouble() * dimensionOrOne(lengte) * dimensionOrOne(breedte) * dimensionOrOne(hoogteDiepte)
           * dimensionOrOne(stEenheid);
}

void TDm_Begroten::wwTable_ProUitAantalChange(Table &table)
{
    table.setValue(QStringLiteral("Totaal"),
                   measurementTotal(table.value(QStringLiteral("Aantal")), table.value(QStringLiteral("Lengte")),
                                    table.value(QStringLiteral("Breedte")), table.value(QStringLiteral("HoogteDiepte")),
                                    table.value(QStringLiteral("StEenheid"))));
}

// A change of Bedrag alone leaves Totaal to whoever set the price.
void TDm_Begroten::wwTable_ProDetAantalChange(Table &table)
{
    // The product of Aantal and Bedrag, for example 3 × 12.5 = 37.5, is passed through
    // Money::round with 4.
    const double total = table.value(QStringLiteral("Aantal")).toDouble() * table.value(QStringLiteral("Bedrag")).toDouble();
    table.setValue(QStringLiteral("Totaal"), Money::round(total, 4));
}

// Views are recognised by address, so only this module's own views get a format. Field names match
// in any case. An empty result means the field has no format of its own.
QString TDm_Begroten::displayFormat(const Table &table, const QString &field) const
{
    const auto is = [&](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (&table == &wwTable_ProWerk) {
        if (is({"Aantal"}))
            return m_quantityFormat;
        if (is({"Norm"}))
            return NumberFormats::normFormat;
        if (is({"Materiaal", "Materieel", "Derden", "Totaal"}))
            return NumberFormats::amountFormat;
    } else if (&table == &wwTable_ProUit) {
        if (is({"Aantal"}))
            return m_quantityFormat;
        if (is({"Lengte", "Breedte", "HoogteDiepte", "StEenheid", "Totaal"}))
            return NumberFormats::normFormat;
    } else if (&table == &wwTable_ProDet) {
        if (is({"Aantal"}))
            return m_quantityFormat;
    }
    return {};
}

QString TDm_Begroten::caption(const QString &field)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("Det"), QStringLiteral("D")},
        {QStringLiteral("Opm"), QStringLiteral("O")},
        {QStringLiteral("HoogteDiepte"), QStringLiteral("Hoogte of Diepte")},
        {QStringLiteral("StEenheid"), QStringLiteral("St/Eenheid")},
    };
    // Fields without an entry are shown under their own name.
    return captions.value(field, field);
}

// ---- Line delete -------------------------------------------------------------------

void TDm_Begroten::deleteRowsOfLine(Table &table, qint64 werkId)
{
    table.setIndexName(QStringLiteral("ProWerk_Id"));
    table.setRange({werkId}, {werkId});
    ViewRemoval::removeAll(table);
    table.cancelRange();
}

void TDm_Begroten::wwTable_ProWerkBeforeDelete(Table &table)
{
    // Runs before the line itself goes. The rows are removed through the unlinked helpers, so this
    // does not depend on which line the detail views show.
    const qint64 werkId = keyOf(table.value(QStringLiteral("WerkId")));
    deleteRowsOfLine(TbProDetHlp, werkId);
    deleteRowsOfLine(TbProUitHlp, werkId);
}

void TDm_Begroten::wwTable_ProWerkAfterDelete(Table &table)
{
    // The rows were deleted through other cursors, so the detail views are re-read.
    wwTable_ProDet.refresh();
    wwTable_ProUit.refresh();
    // When the group has no lines left, empty groups are removed. CascadesOff switches this off
    // while runDeletion runs.
    if (m_cascades && table.isEmpty())
        RuimLegeGroepenOp();
}

// ---- Location mode -------------------------------------------------------------------

bool TDm_Begroten::ZetLocatieModus(bool on)
{
    // Does nothing when the mode is already set or the tables are not ready. Switching closes the
    // work lines, points them at the other group view and reopens them.
    if (on != m_locatieModus && m_ready) {
        wwTable_ProWerk.checkBrowseMode();
        wwTable_ProWerk.close();
        wwTable_ProWerk.setMasterSource(nullptr, QString());
        // Groups of the other hierarchy may have been made meanwhile through other cursors.
        if (on) {
            wwTable_ProLoc.refresh();
            wwTable_LocGrp.refresh();
            wwTable_ProWerk.setIndexName(QStringLiteral("LocGrp_Id"));
            wwTable_ProWerk.setMasterSource(&wwTable_LocGrp, QStringLiteral("LocGrpId"), QStringLiteral("LocGrpId"));
        } else {
            wwTable_ProGrp.refresh();
            wwTable_ProWerk.setIndexName(QStringLiteral("ProGrp_Id"));
            wwTable_ProWerk.setMasterSource(&wwTable_ProGrp, QStringLiteral("ProGrpId"), QStringLiteral("ProGrpId"));
        }
        wwTable_ProWerk.open();
        m_locatieModus = on;
    }
    // Returns the current project's own setting, not the mode that is now in use.
    return projectLocatie();
}

// ---- Navigation ----------------------------------------------------------------------

bool TDm_Begroten::goToProject(qint64 projectId)
{
    const QVariant adresId = TbProjctHlp.lookup(QStringLiteral("ProjectId"), {projectId}, QStringLiteral("AdresId"));
    if (!adresId.isValid())
        return false;
    wwTable_Klanten.refresh();
    if (!wwTable_Klanten.locate(QStringLiteral("AdresId"), {adresId}))
        return false;
    wwTable_Project.refresh();
    return wwTable_Project.locate(QStringLiteral("ProjectId"), {projectId});
}

bool TDm_Begroten::goToProjectNumber(const QString &projectnummer)
{
    const QVariant projectId = TbProjctHlp.lookup(QStringLiteral("Projectnummer"), {projectnummer}, QStringLiteral("ProjectId"));
    return projectId.isValid() && goToProject(projectId.toLongLong());
}

bool TDm_Begroten::goToLocation(qint64 proLocId)
{
    wwTable_ProLoc.refresh();
    return wwTable_ProLoc.locate(QStringLiteral("ProLocId"), {proLocId});
}

bool TDm_Begroten::goToLocationGroup(qint64 locGrpId)
{
    // The location is located first, because the location groups view shows only the current
    // location's groups.
    const QVariant proLocId = TbLocGrpHlp.lookup(QStringLiteral("LocGrpId"), {locGrpId}, QStringLiteral("ProLocId"));
    if (!proLocId.isValid() || !goToLocation(proLocId.toLongLong()))
        return false;
    wwTable_LocGrp.refresh();
    return wwTable_LocGrp.locate(QStringLiteral("LocGrpId"), {locGrpId});
}

bool TDm_Begroten::goToProjectGroup(qint64 proGrpId)
{
    wwTable_ProGrp.refresh();
    return wwTable_ProGrp.locate(QStringLiteral("ProGrpId"), {proGrpId});
}

// Each view is re-read and put back on its record, from the customers down, so every detail
// follows its master again.
void TDm_Begroten::refreshViews()
{
    if (!m_ready)
        return;
    struct Position {
        Table *view;
        const char *key;
        QVariant value;
    };
    QList<Position> positions{
        {&wwTable_Klanten, "AdresId", {}}, {&wwTable_Project, "ProjectId", {}}, {&wwTable_Uurloon, "LoonId", {}},
        {&wwTable_ProLoc, "ProLocId", {}}, {&wwTable_LocGrp, "LocGrpId", {}},   {&wwTable_ProGrp, "ProGrpId", {}},
        {&wwTable_ProWerk, "WerkId", {}},  {&wwTable_ProDet, "DetailId", {}},   {&wwTable_ProUit, "UittrekId", {}},
    };
    // Pending edits are posted from the deepest detail up.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        it->view->checkBrowseMode();
    // All positions are read before any refresh, because re-reading a master moves its details.
    for (Position &position : positions)
        position.value = position.view->isEmpty() ? QVariant() : position.view->value(QLatin1String(position.key));
    // Top-down, so each detail's range already follows its restored master when it is located. A
    // record that no longer exists leaves the view where the refresh put it.
    for (const Position &position : positions) {
        position.view->refresh();
        if (position.value.isValid())
            position.view->locate(QLatin1String(position.key), {position.value});
    }
    wwTable_Overzicht.refresh();
}

// ---- Find or create ----------------------------------------------------------------

qint64 TDm_Begroten::requiredProjectId() const
{
    const qint64 project = currentProjectId();
    if (project == 0)
        throw EngineError(EngineError::InvalidState, QStringLiteral("Kies eerst een project."));
    return project;
}

// keyFields names several fields separated by semicolons, matched against keys in order. A new row
// gets the current customer and project, then fill's fields, and its id is read after the post
// gives it one.
qint64 TDm_Begroten::findOrAppendProjectRow(Table &table, const QString &keyFields, const QVariantList &keys,
                                           const QString &idField, const std::function<void(Table &)> &fill)
{
    const QVariant found = table.lookup(keyFields, keys, idField);
    if (found.isValid())
        return found.toLongLong();
    table.append();
    table.setValue(QStringLiteral("AdresId"), currentAdresId());
    table.setValue(QStringLiteral("ProjectId"), currentProjectId());
    fill(table);
    table.post();
    return keyOf(table.value(idField));
}

qint64 TDm_Begroten::findOrCreateLocation(int locatieNr)
{
    const qint64 project = requiredProjectId();
    return findOrAppendProjectRow(
        TbProLocHlp, QStringLiteral("ProjectId;LocatieNr"), {project, locatieNr}, QStringLiteral("ProLocId"),
        [&](Table &location) {
            location.setValue(QStringLiteral("LocatieNr"), locatieNr);
            // The standard location with the same number gives LocatieId; when there is none, the
            // key is 0.
            location.setValue(QStringLiteral("LocatieId"),
                              keyOf(TbLocHlp.lookup(QStringLiteral("LocatieNummer"), {locatieNr}, QStringLiteral("LocatieId"))));
        });
}

qint64 TDm_Begroten::findOrCreateLocationGroup(qint64 proLocId, int groepNr)
{
    // Called only for its check: it throws when no project is current.
    requiredProjectId();
    return findOrAppendProjectRow(
        TbLocGrpHlp, QStringLiteral("ProLocId;GroepNr"), {proLocId, groepNr}, QStringLiteral("LocGrpId"),
        [&](Table &group) {
            group.setValue(QStringLiteral("ProLocId"), proLocId);
            group.setValue(QStringLiteral("GroepNr"), groepNr);
            group.setValue(QStringLiteral("GroepId"), groupKey(groepNr));
        });
}

qint64 TDm_Begroten::findOrCreateProjectGroup(int groepNr)
{
    const qint64 project = requiredProjectId();
    return findOrAppendProjectRow(TbProGrpHlp, QStringLiteral("ProjectId;GroepNr"), {project, groepNr},
                                  QStringLiteral("ProGrpId"), [&](Table &group) {
                                      group.setValue(QStringLiteral("GroepNr"), groepNr);
                                      group.setValue(QStringLiteral("GroepId"), groupKey(groepNr));
                                  });
}

qint64 TDm_Begroten::groupKey(int groepNr) const
{
    // 0 when no standard group has this number.
    return keyOf(TbGrpHlp.lookup(QStringLiteral("GroepNummer"), {groepNr}, QStringLiteral("GroepId")));
}

// Outside location mode every line still needs a location. The current one is used unless the view
// is empty or in Insert mode; otherwise location number 0 is found or created.
qint64 TDm_Begroten::locationWhileLocationsOff()
{
    if (!wwTable_ProLoc.isEmpty() && wwTable_ProLoc.state() != Table::State::Insert)
        return keyOf(wwTable_ProLoc.value(QStringLiteral("ProLocId")));
    return findOrCreateLocation(0);
}

// ---- Deleting and cleaning up ------------------------------------------------------

QString TDm_Begroten::nacalculatieAanwezigText()
{
    return QStringLiteral("Er is een nacalculatie van dit project aanwezig,\r\nprojectgegevens zijn niet gewist!");
}

// Runs a deletion over the estimate's files in one transaction with the busy indicator shown
// and cascades off; afterwards (also after a failure) every view is read afresh. A failure is
// shown with what, and changes nothing.
bool TDm_Begroten::runDeletion(const QString &failureText, bool withPostCalculation,
                               const std::function<void(EstimateDeletion &)> &work)
{
    // Returns false when nothing was changed.
    if (!m_ready)
        return false;
    BusyScope busy(busyIndicator);
    CascadesOff cascades(*this);
    bool done = false;
    try {
        // Every view leaves edit mode before the files are changed underneath it.
        for (Table *view : {&wwTable_ProUit, &wwTable_ProDet, &wwTable_ProWerk, &wwTable_ProGrp, &wwTable_LocGrp,
                            &wwTable_ProLoc, &wwTable_Uurloon, &wwTable_Project})
            view->checkBrowseMode();
        EstimateDeletion::Files files{wwTable_Project.filePath(), wwTable_Uurloon.filePath(), wwTable_ProLoc.filePath(),
                                      wwTable_LocGrp.filePath(),  wwTable_ProGrp.filePath(),  wwTable_ProWerk.filePath(),
                                      wwTable_ProDet.filePath(),  wwTable_ProUit.filePath(),  QString()};
        if (withPostCalculation) {
            // Post-calculation groups are opened only when the deletion asks for them. A failed
            // open returns at once; the two scopes still restore the indicator and the cascades.
            if (!m_dbf.OpenTable(TbNacGrp, TableId::PostCalcGroups))
                return false;
            files.postCalculationGroups = TbNacGrp.filePath();
        }
        EstimateDeletion deletion(files);
        // The work runs inside one transaction, so a failure in it changes nothing.
        deletion.inTransaction([&] { work(deletion); });
        done = true;
    } catch (const EngineError &error) {
        Dlg::error(failureText + QStringLiteral("\r\n") + error.message());
    }
    // Closed after every run, whether or not it was opened.
    TbNacGrp.close();
    try {
        // Runs after a failure too, because the views may have been read while the files were
        // changing.
        refreshViews();
    } catch (const EngineError &error) {
        Dlg::error(error.message());
    }
    return done;
}

bool TDm_Begroten::RuimLegeGroepenOp()
{
    const qint64 project = currentProjectId();
    // With no project there is nothing to clean, which counts as success.
    if (project == 0)
        return true;
    return runDeletion(QStringLiteral("De lege groepen zijn niet opgeruimd; er is niets gewijzigd."), false,
                       [&](EstimateDeletion &deletion) { deletion.removeEmptyGroups(project); });
}

TDm_Begroten::ProjectWissen TDm_Begroten::VerwijderProject()
{
    const qint64 project = currentProjectId();
    if (project == 0)
        return ProjectWissen::Mislukt;
    bool projectGone = false;
    const bool done = runDeletion(QStringLiteral("Het project is niet verwijderd; er is niets gewijzigd."), true,
                                  [&](EstimateDeletion &deletion) { projectGone = deletion.deleteProject(project); });
    if (!done)
        return ProjectWissen::Mislukt;
    if (!projectGone) {
        Dlg::information(nacalculatieAanwezigText());
        return ProjectWissen::ProjectBewaard;
    }
    return ProjectWissen::Gewist;
}

bool TDm_Begroten::VerwijderLocatie()
{
    const qint64 project = currentProjectId();
    if (project == 0 || wwTable_ProLoc.isEmpty())
        return false;
    const qint64 location = keyOf(wwTable_ProLoc.value(QStringLiteral("ProLocId")));
    return runDeletion(QStringLiteral("De locatie is niet verwijderd; er is niets gewijzigd."), false,
                       [&](EstimateDeletion &deletion) {
                           deletion.deleteLocation(location);
                           deletion.removeEmptyGroups(project);
                       });
}

bool TDm_Begroten::VerwijderGroep()
{
    const qint64 project = currentProjectId();
    Table &groups = m_locatieModus ? wwTable_LocGrp : wwTable_ProGrp;
    if (project == 0 || groups.isEmpty())
        return false;
    // The mode and the key are read before runDeletion, whose refresh moves the views.
    const bool byLocation = m_locatieModus;
    const qint64 group = keyOf(groups.value(byLocation ? QStringLiteral("LocGrpId") : QStringLiteral("ProGrpId")));
    return runDeletion(QStringLiteral("De groep is niet verwijderd; er is niets gewijzigd."), false,
                       [&](EstimateDeletion &deletion) {
                           if (byLocation)
                               deletion.deleteLocationGroup(group);
                           else
                               deletion.deleteProjectGroup(group);
                           deletion.removeEmptyGroups(project);
                       });
}

// ---- Project totals ------------------------------------------------------------------

Surcharges TDm_Begroten::projectSurcharges() const
{
    // With no project every surcharge keeps its default value.
    Surcharges s;
    if (currentProjectId() == 0)
        return s;
    const auto number = [this](const char *field) { return wwTable_Project.value(QLatin1String(field)).toDouble(); };
    const auto flag = [this](const char *field) { return wwTable_Project.value(QLatin1String(field)).toBool(); };
    s.Lonen = number("OpslagLonen");
    s.Materiaal = number("OpslagMateriaal");
    s.Materieel = number("OpslagMaterieel");
    s.Derden = number("OpslagDerden");
    s.Car = number("OpslagCar");
    s.AlgemeneKosten = number("OpslagAK");
    s.RisicoWinst = number("OpslagRW");
    s.StelLoon = flag("OpslagStelLoon");
    s.StelMateriaal = flag("OpslagStelMateriaal");
    s.StelMaterieel = flag("OpslagStelMaterieel");
    s.StelDerden = flag("OpslagStelDerden");
    s.StelCar = flag("OpslagStelCar");
    s.StelAlgKosten = flag("OpslagStelAlgKosten");
    s.StelRisicoWinst = flag("OpslagStelRisicoWinst");
    return s;
}

// The lines reachable in the current location mode, summed per provisional flag and VAT codes:
// the accumulators are linear in the amounts, so a few sums give the same totals as the lines one
// by one, with one VAT look-up per code instead of four per line.
QList<QVariantList> TDm_Begroten::projectSums(qint64 projectId) const
{
    LocalSql sql;
    sql.attach(QStringLiteral("w"), wwTable_ProWerk.filePath());
    sql.attach(QStringLiteral("l"), wwTable_Uurloon.filePath());
    // Column order must match the Column enum in BerekenProjectTotalen. TOTAL gives 0.0 over no
    // rows. A line without a wage rate finds no u row, so its labour product is NULL and is
    // skipped, while its hours still count.
    const QString sums = QStringLiteral(
        "SELECT r.StelPost, r.BtwLoon, r.BtwMateriaal, r.BtwMaterieel, r.BtwDerden, TOTAL(r.Norm * r.Aantal),"
        " TOTAL(u.Uurloon * r.Norm * r.Aantal), TOTAL(r.Materiaal * r.Aantal), TOTAL(r.Materieel * r.Aantal),"
        " TOTAL(r.Derden * r.Aantal) ");
    const QString grouping = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5");
    // In location mode the lines are reached through the project's locations and their groups;
    // otherwise through its project groups.
    if (m_locatieModus) {
        sql.attach(QStringLiteral("pl"), wwTable_ProLoc.filePath());
        sql.attach(QStringLiteral("lg"), wwTable_LocGrp.filePath());
        return sql.rows(sums + QStringLiteral(
                            "FROM pl.records p JOIN lg.records g ON g.ProLocId = p.ProLocId"
                            " JOIN w.records r ON r.LocGrpId = g.LocGrpId LEFT JOIN l.records u ON u.LoonId = r.Uurloon"
                            " WHERE p.ProjectId = ?1") + grouping,
                        {projectId});
    }
    sql.attach(QStringLiteral("pg"), wwTable_ProGrp.filePath());
    return sql.rows(sums + QStringLiteral(
                        "FROM pg.records g JOIN w.records r ON r.ProGrpId = g.ProGrpId"
                        " LEFT JOIN l.records u ON u.LoonId = r.Uurloon"
                        " WHERE g.ProjectId = ?1") + grouping,
                    {projectId});
}

void TDm_Begroten::BerekenProjectTotalen(EstimateCalculation &calculation)
{
    // Called before the early return, so the calculation is reset even when there is no project to
    // sum.
    calculation.StartProjectTotalen();
    const qint64 project = currentProjectId();
    if (project == 0 || !m_ready)
        return;
    wwTable_Project.checkBrowseMode();

    enum Column { StelPost, BtwLoon, BtwMateriaal, BtwMaterieel, BtwDerden, Uren, Loon, Materiaal, Materieel, Derden };
    using Bucket = std::tuple<int, bool, QString>;
    // Buckets are keyed by category, provisional flag and VAT code. Rows that share a code in one
    // category merge: labour 100 and 50 under code "H" from two rows with different material codes
    // give one Loon bucket of 150.
    std::map<Bucket, double> raw;
    double uren = 0, loon = 0, materiaal = 0, materieel = 0, derden = 0;
    for (const QVariantList &sum : projectSums(project)) {
        const bool provisional = sum[StelPost].toBool();
        uren += sum[Uren].toDouble();
        loon += sum[Loon].toDouble();
        materiaal += sum[Materiaal].toDouble();
        materieel += sum[Materieel].toDouble();
        derden += sum[Derden].toDouble();
        raw[{int(Category::Loon), provisional, sum[BtwLoon].toString()}] += sum[Loon].toDouble();
        raw[{int(Category::Materiaal), provisional, sum[BtwMateriaal].toString()}] += sum[Materiaal].toDouble();
        raw[{int(Category::Materieel), provisional, sum[BtwMaterieel].toString()}] += sum[Materieel].toDouble();
        raw[{int(Category::Derden), provisional, sum[BtwDerden].toString()}] += sum[Derden].toDouble();
    }
    // std::map hands the buckets over in sorted key order.
    for (const auto &[bucket, amount] : raw)
        calculation.TelProjectBedragOp(Category(std::get<0>(bucket)), std::get<1>(bucket), std::get<2>(bucket), amount);

    // The hour and amount totals are written back into the project record as its Vc fields.
    wwTable_Project.edit();
    wwTable_Project.setValue(QStringLiteral("VcUren"), uren);
    wwTable_Project.setValue(QStringLiteral("VcLoon"), loon);
    wwTable_Project.setValue(QStringLiteral("VcMateriaal"), materiaal);
    wwTable_Project.setValue(QStringLiteral("VcMaterieel"), materieel);
    wwTable_Project.setValue(QStringLiteral("VcDerden"), derden);
    wwTable_Project.post();
}

// The location mode follows the project's own setting. Adjustment, surcharges in prices and prices
// including VAT are switched off, and the VAT breakdown starts empty.
void TDm_Begroten::resetCalculation()
{
    ZetLocatieModus(projectLocatie());
    m_calculation.surcharges = projectSurcharges();
    m_calculation.AanpasFactor = 1.0;
    m_calculation.Aanpassen = false;
    m_calculation.OpslagenInPrijzen = false;
    m_calculation.PrijzenInclBtw = false;
    m_system.clearVatBreakdown();
}

void TDm_Begroten::BerekenProjectTotalen()
{
    // m_missingVat is filled by the calculation's callback during the run. On failure it is left
    // as it is and cleared at the next call.
    m_missingVat.clear();
    m_calculation.surcharges = projectSurcharges();
    try {
        BerekenProjectTotalen(m_calculation);
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("De projecttotalen zijn niet berekend.\r\n") + error.message());
        return;
    }
    if (m_missingVat.isEmpty())
        return;
    QStringList codes(m_missingVat.begin(), m_missingVat.end());
    codes.sort();
    QStringList texts;
    for (const QString &code : codes)
        texts << (code.isEmpty() ? btwNietIngevuldText() : onbekendeBtwText(code));
    m_missingVat.clear();
    Dlg::warning(texts.join(QStringLiteral("\r\n")));
}

QString TDm_Begroten::btwNietIngevuldText() { return QStringLiteral("BTW niet ingevuld"); }

QString TDm_Begroten::onbekendeBtwText(const QString &code)
{
    return QStringLiteral("BTW-code \"%1\" bestaat niet; er is met 0 % BTW gerekend.").arg(code);
}
