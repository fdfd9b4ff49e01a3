#include "postcalc/TDm_Nacalc.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "database/ViewRemoval.h"
#include "postcalc/PostcalcKinds.h"
#include "settings/TDm_System.h"

#include <QHash>
#include <QMap>
#include <QScopedValueRollback>

#include <cmath>
#include <map>
#include <tuple>

const QString TDm_Nacalc::formatBedrag = QStringLiteral("0.00;-0.00;#.##");

namespace {

const QString defaultVatCode = QStringLiteral("H");
const QString notFinished = QStringLiteral("NacalStatus <> 1 or NacalStatus is null");

TDm_Nacalc *openModule = nullptr;

qint64 keyOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : 0; }

// Tells the busy indicator for as long as it lives.
class BusyScope {
public:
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

} // namespace

TDm_Nacalc::TDm_Nacalc(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_dbf(databaseFunctions), m_system(system)
{
    wwTable_Project.events.beforeInsert = [this](Table &) {
        if (currentKlantId() == 0)
            throw EngineError(EngineError::InvalidState, QStringLiteral("Kies eerst een klant."));
    };
    wwTable_Project.events.onNewRecord = [this](Table &table) { wwTable_ProjectNewRecord(table); };
    wwTable_NacGrp.events.beforePost = [this](Table &table) { wwTable_NacGrpBeforePost(table); };
    wwTable_Nacalc.events.onCalcFields = [this](Table &table) { wwTable_NacalcCalcFields(table); };
    wwTable_Nacalc.events.beforeInsert = [this](Table &table) { guardLine(table); };
    wwTable_Nacalc.events.beforeEdit = [this](Table &table) { guardLine(table); };
    wwTable_Nacalc.events.beforePost = [this](Table &table) { guardLine(table); };
    wwTable_Nacalc.events.beforeDelete = [this](Table &table) { guardLine(table); };
    connect(&wwTable_Project, &Table::currentChanged, this, [this] { onProjectMoved(); });

    declareFields();
    openTables();
    if (m_ready)
        linkTables();
    openModule = this;
}

TDm_Nacalc::~TDm_Nacalc()
{
    closeTables();
    if (openModule == this)
        openModule = nullptr;
}

TDm_Nacalc *TDm_Nacalc::instance() { return openModule; }

// ---- Tables ------------------------------------------------------------------

void TDm_Nacalc::declareFields()
{
    const auto lk = [](Table &view, const QString &key, Table *target, const QString &targetKey, const QString &result) {
        view.addLookupField(QStringLiteral("LK"), FieldType::Integer, 0, key, target, targetKey, result);
    };
    const auto vat = [this](Table &view, const QString &name, const QString &code) {
        view.addLookupField(name, FieldType::Alpha, 10, code, &m_system.wwTable_Btw, QStringLiteral("BtwId"),
                            QStringLiteral("Btw"));
    };

    lk(wwTable_Klanten, QStringLiteral("AdresId"), &TbProjHlp, QStringLiteral("AdresId"), QStringLiteral("ProjectId"));

    lk(wwTable_Project, QStringLiteral("ProjectId"), &TbNacHlp, QStringLiteral("ProjectId"), QStringLiteral("NacalId"));
    vat(wwTable_Project, QStringLiteral("BtwLoon"), QStringLiteral("BtwId"));
    vat(wwTable_Project, QStringLiteral("BtwMateriaal"), QStringLiteral("BtwIdMa"));
    vat(wwTable_Project, QStringLiteral("BtwMaterieel"), QStringLiteral("BtwIdMe"));
    vat(wwTable_Project, QStringLiteral("BtwDerden"), QStringLiteral("BtwIdDe"));

    wwTable_NacGrp.addLookupField(QStringLiteral("Groep"), FieldType::Alpha, 50, QStringLiteral("GroepId"), &TbGrpHlp,
                                  QStringLiteral("GroepId"), QStringLiteral("Omschrijving"));
    lk(wwTable_NacGrp, QStringLiteral("NacGrpId"), &TbNacHlp, QStringLiteral("NacGrpId"), QStringLiteral("NacalId"));

    wwTable_Nacalc.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"), &m_system.wwTable_Eh,
                                  QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    vat(wwTable_Nacalc, QStringLiteral("BTW"), QStringLiteral("BTWCode"));
    for (int kind = 0; kind < PostcalcKind::count; ++kind)
        wwTable_Nacalc.addCalculatedField(PostcalcKind::info(kind).column, FieldType::Money);
    wwTable_Nacalc.addCalculatedField(QStringLiteral("Totaal"), FieldType::Money);
    wwTable_Nacalc.addCalculatedField(QStringLiteral("Naam"), FieldType::Alpha, 40);
}

// Opens in the documented order and stops at the first table that fails; OpenTable has told
// the user then.
void TDm_Nacalc::openTables()
{
    m_ready = m_dbf.OpenTable(TbNacHlp, TableId::PostCalcLines)
              && m_dbf.OpenTable(TbProjHlp, TableId::Projects)
              && m_dbf.OpenTable(TbGrpHlp, TableId::WorkGroups)
              && m_dbf.OpenTable(TbKlntHlp, TableId::Customers)
              && m_dbf.OpenTable(TbPrjHlp, TableId::Projects)
              && m_dbf.OpenTable(wwTable_Derden, TableId::Suppliers)
              && m_dbf.OpenTable(wwTable_Lever, TableId::Suppliers)
              && m_dbf.OpenTable(wwTable_Werkn, TableId::Employees)
              && m_dbf.OpenTable(wwTable_Groep, TableId::WorkGroups)
              && m_dbf.OpenTable(wwTable_Artik, TableId::Articles)
              && m_dbf.OpenTable(wwTable_Overzicht, TableId::InvoiceOverview)
              && m_dbf.OpenTable(wwTable_Klanten, TableId::Customers)
              && m_dbf.OpenTable(wwTable_Project, TableId::Projects)
              && m_dbf.OpenTable(wwTable_NacGrp, TableId::PostCalcGroups)
              && m_dbf.OpenTable(wwTable_Nacalc, TableId::PostCalcLines);
}

void TDm_Nacalc::linkTables()
{
    wwTable_Klanten.setIndexName(QStringLiteral("Naam"));
    wwTable_Project.setIndexName(QStringLiteral("Adres_Id"));
    wwTable_Project.setMasterSource(&wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("AdresId"));
    wwTable_NacGrp.setIndexName(QStringLiteral("NacGrp_Id"));
    wwTable_NacGrp.setMasterSource(&wwTable_Project, QStringLiteral("ProjectId"), QStringLiteral("ProjectId"));
    wwTable_Nacalc.setIndexName(QStringLiteral("NacGrp_Id"));
    wwTable_Nacalc.setMasterSource(&wwTable_NacGrp, QStringLiteral("NacGrpId"), QStringLiteral("NacGrpId"));
    wwTable_Overzicht.setIndexName(QStringLiteral("KlantId"));
    wwTable_Overzicht.setMasterSource(&wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("KlantId"));

    TbPrjHlp.setIndexName(QStringLiteral("Adres_Id"));
    TbPrjHlp.setMasterSource(&TbKlntHlp, QStringLiteral("AdresId"), QStringLiteral("AdresId"));
    TbPrjHlp.setFilter(notFinished);
    TbPrjHlp.setFiltered(true);

    wwTable_Lever.setFilter(QStringLiteral("RelatieCode = 1"));
    wwTable_Lever.setFiltered(true);
    wwTable_Derden.setFilter(QStringLiteral("RelatieCode = 2"));
    wwTable_Derden.setFiltered(true);
    wwTable_Artik.setIndexName(QStringLiteral("ArtikelNummer"));
}

void TDm_Nacalc::closeTables()
{
    for (Table *table : {&wwTable_Nacalc, &wwTable_NacGrp, &wwTable_Project, &wwTable_Klanten, &wwTable_Overzicht,
                         &wwTable_Artik, &wwTable_Groep, &wwTable_Werkn, &wwTable_Lever, &wwTable_Derden, &TbPrjHlp,
                         &TbKlntHlp, &TbGrpHlp, &TbProjHlp, &TbNacHlp, &TbProGrp, &dxMemDataBtw}) {
        try {
            table->close();
        } catch (const EngineError &) {
            // Closing does not fail in practice, and a destructor must not throw.
        }
    }
}

QString TDm_Nacalc::quantityFormat() const { return m_system.quantityFormat(); }

// ---- Status --------------------------------------------------------------------

bool TDm_Nacalc::isFinished(const QVariant &nacalStatus)
{
    return !nacalStatus.isNull() && nacalStatus.toInt() == 1;
}

bool TDm_Nacalc::projectFinished(qint64 projectId) const
{
    if (projectId == 0 || !TbProjHlp.isOpen())
        return false;
    return isFinished(TbProjHlp.lookup(QStringLiteral("ProjectId"), {projectId}, QStringLiteral("NacalStatus")));
}

bool TDm_Nacalc::currentProjectFinished() const { return projectFinished(currentProjectId()); }

QString TDm_Nacalc::finishedText()
{
    return QStringLiteral("Dit project is afgerond; er kunnen geen regels worden ingevoerd, gewijzigd of gewist.");
}

qint64 TDm_Nacalc::currentKlantId() const
{
    if (!wwTable_Klanten.isOpen() || wwTable_Klanten.isEmpty())
        return 0;
    return keyOf(wwTable_Klanten.value(QStringLiteral("AdresId")));
}

qint64 TDm_Nacalc::currentProjectId() const
{
    if (!wwTable_Project.isOpen() || wwTable_Project.isEmpty())
        return 0;
    return keyOf(wwTable_Project.value(QStringLiteral("ProjectId")));
}

qint64 TDm_Nacalc::currentGroepId() const
{
    if (!wwTable_NacGrp.isOpen() || wwTable_NacGrp.isEmpty())
        return 0;
    return keyOf(wwTable_NacGrp.value(QStringLiteral("NacGrpId")));
}

// Every path to a line of a finished project ends here: the grid, the change dialog, deletes.
void TDm_Nacalc::guardLine(Table &table)
{
    const qint64 project = table.state() == Table::State::Insert || table.isEmpty()
                               ? currentProjectId()
                               : keyOf(table.value(QStringLiteral("ProjectId")));
    if (projectFinished(project))
        throw EngineError(EngineError::InvalidState, finishedText());
}

// ---- Projects ----------------------------------------------------------------------

QString TDm_Nacalc::nextProjectNumber(const QVariant &projectNr)
{
    const QString text = projectNr.toString();
    bool isNumber = false;
    const qint64 number = text.trimmed().toLongLong(&isNumber);
    return isNumber ? QString::number(number + 1) : text;
}

// The customer and every default are set before the one insert, so no row without its
// customer is ever written.
void TDm_Nacalc::wwTable_ProjectNewRecord(Table &table)
{
    for (const char *field : {"BtwId", "BtwIdMa", "BtwIdMe", "BtwIdDe"})
        table.setValue(QLatin1String(field), defaultVatCode);
    table.setValue(QStringLiteral("NacalStatus"), 0);
    table.setValue(QStringLiteral("AdresId"), currentKlantId());
    table.setValue(QStringLiteral("Projectnummer"), nextProjectNumber(m_system.setting(QStringLiteral("ProjectNr"))));
    table.post();
    table.edit();
}

bool TDm_Nacalc::insertProject()
{
    if (!m_ready)
        return false;
    try {
        wwTable_Project.checkBrowseMode();
        wwTable_Project.append();
        m_newProjectId = currentProjectId();
        TbProjHlp.refresh();
        return true;
    } catch (const EngineError &error) {
        if (wwTable_Project.isEditing())
            wwTable_Project.cancel();
        Dlg::error(QStringLiteral("Het project is niet ingevoerd.\r\n") + error.message());
        return false;
    }
}

void TDm_Nacalc::onProjectMoved()
{
    if (m_newProjectId != 0 && !m_refreshing && currentProjectId() != m_newProjectId)
        m_newProjectId = 0;
}

bool TDm_Nacalc::saveProject()
{
    try {
        const bool nieuw = isNewProject();
        if (wwTable_Project.isEditing())
            wwTable_Project.post();
        if (nieuw && m_system.hasSettingsRecord()) {
            m_system.wwTable_System.edit();
            m_system.wwTable_System.setValue(QStringLiteral("ProjectNr"), wwTable_Project.value(QStringLiteral("Projectnummer")));
            m_system.wwTable_System.post();
        }
        m_newProjectId = 0;
        return true;
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("Het project is niet opgeslagen.\r\n") + error.message());
        return false;
    }
}

void TDm_Nacalc::cancelProject()
{
    try {
        const bool nieuw = isNewProject();
        if (wwTable_Project.isEditing())
            wwTable_Project.cancel();
        m_newProjectId = 0;
        if (nieuw && currentProjectId() != 0) {
            wwTable_Project.remove();
            TbProjHlp.refresh();
        }
    } catch (const EngineError &error) {
        Dlg::error(error.message());
    }
}

QString TDm_Nacalc::estimateExistsText()
{
    return QStringLiteral("Er is een voorcalculatie van dit project aanwezig,\r\nprojectgegevens zijn niet gewist!");
}

void TDm_Nacalc::runBusy(const std::function<void()> &work)
{
    BusyScope busy(busyIndicator);
    work();
}

TDm_Nacalc::DeleteResult TDm_Nacalc::ProjectWissen()
{
    const qint64 project = currentProjectId();
    if (!m_ready || project == 0)
        return DeleteResult::Failed;
    DeleteResult result = DeleteResult::Failed;
    runBusy([&] {
        try {
            wwTable_Nacalc.checkBrowseMode();
            wwTable_NacGrp.checkBrowseMode();
            if (wwTable_Project.isEditing())
                wwTable_Project.cancel();
            Table projects, wages, groups, lines;
            if (!m_dbf.OpenTable(projects, TableId::Projects) || !m_dbf.OpenTable(wages, TableId::WageRates)
                || !m_dbf.OpenTable(groups, TableId::PostCalcGroups) || !m_dbf.OpenTable(lines, TableId::PostCalcLines)
                || !m_dbf.OpenTable(TbProGrp, TableId::ProjectGroups))
                return;
            TableTransaction transaction({&projects, &wages, &groups, &lines});
            lines.setIndexName(QStringLiteral("Uitvoering"));
            lines.setRange({project}, {project});
            ViewRemoval::removeAll(lines);
            groups.setIndexName(QStringLiteral("NacGrp_Id"));
            groups.setRange({project}, {project});
            ViewRemoval::removeAll(groups);
            const bool estimated = TbProGrp.lookup(QStringLiteral("ProjectId"), {project}, QStringLiteral("ProGrpId")).isValid();
            if (!estimated) {
                wages.setIndexName(QStringLiteral("Project"));
                wages.setRange({project}, {project});
                ViewRemoval::removeAll(wages);
                if (projects.locate(QStringLiteral("ProjectId"), {project}))
                    projects.remove();
            }
            transaction.commit();
            result = estimated ? DeleteResult::ProjectKept : DeleteResult::Deleted;
        } catch (const EngineError &error) {
            Dlg::error(QStringLiteral("Het project is niet verwijderd; er is niets gewijzigd.\r\n") + error.message());
        }
    });
    TbProGrp.close();
    m_newProjectId = 0;
    refreshViews();
    if (result == DeleteResult::ProjectKept)
        Dlg::information(estimateExistsText());
    return result;
}

bool TDm_Nacalc::GroepWissen()
{
    const qint64 group = currentGroepId();
    if (!m_ready || group == 0)
        return false;
    if (currentProjectFinished()) {
        Dlg::warning(finishedText());
        return false;
    }
    bool done = false;
    runBusy([&] {
        try {
            wwTable_Nacalc.checkBrowseMode();
            Table groups, lines;
            if (!m_dbf.OpenTable(groups, TableId::PostCalcGroups) || !m_dbf.OpenTable(lines, TableId::PostCalcLines))
                return;
            TableTransaction transaction({&groups, &lines});
            lines.setIndexName(QStringLiteral("NacGrp_Id"));
            lines.setRange({group}, {group});
            ViewRemoval::removeAll(lines);
            if (groups.locate(QStringLiteral("NacGrpId"), {group}))
                groups.remove();
            transaction.commit();
            done = true;
        } catch (const EngineError &error) {
            Dlg::error(QStringLiteral("De groep is niet verwijderd; er is niets gewijzigd.\r\n") + error.message());
        }
    });
    refreshViews();
    return done;
}

// ---- Lines -----------------------------------------------------------------------------

void TDm_Nacalc::wwTable_NacGrpBeforePost(Table &table)
{
    if (table.state() != Table::State::Insert)
        return;
    table.setValue(QStringLiteral("AdresId"), currentKlantId());
    if (!wwTable_Groep.isEmpty())
        table.setValue(QStringLiteral("GroepNr"), wwTable_Groep.value(QStringLiteral("GroepNummer")));
}

void TDm_Nacalc::wwTable_NacalcCalcFields(Table &table)
{
    const int kind = table.value(QStringLiteral("RelatieCode")).toInt();
    const double cost = table.value(QStringLiteral("Inkoop")).toDouble();
    for (int k = 0; k < PostcalcKind::count; ++k)
        table.setValue(PostcalcKind::info(k).column, k == kind ? QVariant(cost) : QVariant());
    table.setValue(QStringLiteral("Totaal"), cost * table.value(QStringLiteral("Aantal")).toDouble());
    table.setValue(QStringLiteral("Naam"), performerName(kind, keyOf(table.value(QStringLiteral("Uitvoerende")))));
}

Table &TDm_Nacalc::performers(int kind)
{
    switch (PostcalcKind::isValid(kind) ? PostcalcKind::info(kind).performers : PostcalcKind::Register::Employees) {
    case PostcalcKind::Register::Suppliers:
        return wwTable_Lever;
    case PostcalcKind::Register::Subcontractors:
        return wwTable_Derden;
    case PostcalcKind::Register::Employees:
        break;
    }
    return wwTable_Werkn;
}

QString TDm_Nacalc::performerName(int kind, qint64 adresId) const
{
    if (!PostcalcKind::isValid(kind) || adresId == 0 || !m_ready)
        return {};
    const PostcalcKind::Register performers = PostcalcKind::info(kind).performers;
    if (performers == PostcalcKind::Register::Employees)
        return wwTable_Werkn.lookup(QStringLiteral("AdresId"), {adresId}, QStringLiteral("Naam")).toString();
    return wwTable_Lever
        .lookup(QStringLiteral("AdresId;RelatieCode"), {adresId, PostcalcKind::relationCode(performers)}, QStringLiteral("Naam"))
        .toString();
}

bool TDm_Nacalc::performerExists(int kind, qint64 adresId) const
{
    if (!PostcalcKind::isValid(kind) || adresId == 0 || !m_ready)
        return false;
    const PostcalcKind::Register performers = PostcalcKind::info(kind).performers;
    if (performers == PostcalcKind::Register::Employees)
        return wwTable_Werkn.lookup(QStringLiteral("AdresId"), {adresId}, QStringLiteral("AdresId")).isValid();
    return wwTable_Lever
        .lookup(QStringLiteral("AdresId;RelatieCode"), {adresId, PostcalcKind::relationCode(performers)},
                QStringLiteral("AdresId"))
        .isValid();
}

// What a row says by itself: date, kind and numbers.
QString TDm_Nacalc::rowError(const EntryRow &row)
{
    if (!row.Datum.isValid())
        return QStringLiteral("de datum is ongeldig.");
    if (!PostcalcKind::isValid(row.Relatiecode))
        return QStringLiteral("onbekende soort %1.").arg(row.Relatiecode);
    if (!std::isfinite(row.Aantal) || !std::isfinite(row.Inkoop) || !std::isfinite(row.Verkoop))
        return QStringLiteral("het aantal of de prijs is ongeldig.");
    if (row.BTWCode.trimmed().isEmpty())
        return QStringLiteral("de BTW-code is niet ingevuld.");
    return {};
}

// What the row refers to: customer, its project, the work group and the performer.
QString TDm_Nacalc::referenceError(const EntryRow &row) const
{
    if (!TbKlntHlp.lookup(QStringLiteral("AdresId"), {row.KlantId}, QStringLiteral("AdresId")).isValid())
        return QStringLiteral("de klant bestaat niet.");
    const QVariant projectKlant = TbProjHlp.lookup(QStringLiteral("ProjectId"), {row.ProjectId}, QStringLiteral("AdresId"));
    if (!projectKlant.isValid() || keyOf(projectKlant) != row.KlantId)
        return QStringLiteral("het project bestaat niet bij deze klant.");
    if (projectFinished(row.ProjectId))
        return QStringLiteral("het project is afgerond.");
    if (!TbGrpHlp.lookup(QStringLiteral("GroepId"), {row.GroepId}, QStringLiteral("GroepNummer")).isValid())
        return QStringLiteral("de groep bestaat niet.");
    if (!performerExists(row.Relatiecode, row.Uitvoerende))
        return QStringLiteral("de %1 bestaat niet.")
            .arg(row.Relatiecode == PostcalcKind::Arbeid   ? QStringLiteral("werknemer")
                 : row.Relatiecode == PostcalcKind::Derden ? QStringLiteral("onderaannemer")
                                                           : QStringLiteral("leverancier"));
    return {};
}

QString TDm_Nacalc::checkRow(const EntryRow &row) const
{
    const QString error = rowError(row);
    return error.isEmpty() ? referenceError(row) : error;
}

TDm_Nacalc::BookingResult TDm_Nacalc::bookBatch(const QList<EntryRow> &rows)
{
    BookingResult result;
    if (!m_ready) {
        result.error = QStringLiteral("De bestanden van de nacalculatie zijn niet geopend.");
        return result;
    }
    int current = -1;
    runBusy([&] {
        try {
            Table groups, lines, articles;
            if (!m_dbf.OpenTable(groups, TableId::PostCalcGroups) || !m_dbf.OpenTable(lines, TableId::PostCalcLines)
                || !m_dbf.OpenTable(articles, TableId::Articles)) {
                result.error = QStringLiteral("De bestanden van de nacalculatie zijn niet geopend.");
                return;
            }
            groups.disableControls();
            lines.disableControls();
            TableTransaction transaction({&groups, &lines, &articles});

            // Rows of a batch repeat the same customer, project, group and performer; each
            // combination is checked once.
            using Reference = std::tuple<qint64, qint64, qint64, int, qint64>;
            std::map<Reference, QString> checked;
            QHash<qint64, int> groepNummer;              // GroepId -> GroepNummer
            QHash<QPair<qint64, int>, qint64> groupOf;  // (ProjectId, GroepNr) -> NacGrpId
            QMap<qint64, double> stock;                  // AutoId -> quantity booked
            QHash<qint64, int> stockRow;                 // AutoId -> first row that booked it
            for (current = 0; current < rows.size(); ++current) {
                const EntryRow &row = rows[current];
                if (row.ID <= 0)
                    continue;
                QString error = rowError(row);
                if (error.isEmpty()) {
                    const Reference key{row.KlantId, row.ProjectId, row.GroepId, row.Relatiecode, row.Uitvoerende};
                    auto found = checked.find(key);
                    if (found == checked.end())
                        found = checked.emplace(key, referenceError(row)).first;
                    error = found->second;
                }
                if (!error.isEmpty()) {
                    result.error = error;
                    return;
                }

                auto number = groepNummer.find(row.GroepId);
                if (number == groepNummer.end())
                    number = groepNummer.insert(
                        row.GroepId,
                        TbGrpHlp.lookup(QStringLiteral("GroepId"), {row.GroepId}, QStringLiteral("GroepNummer")).toInt());
                const int groepNr = number.value();
                const QPair<qint64, int> groupKey{row.ProjectId, groepNr};
                qint64 nacGrpId = groupOf.value(groupKey);
                if (nacGrpId == 0) {
                    nacGrpId = keyOf(groups.lookup(QStringLiteral("ProjectId;GroepNr"), {row.ProjectId, groepNr},
                                                   QStringLiteral("NacGrpId")));
                    if (nacGrpId == 0) {
                        groups.append();
                        groups.setValue(QStringLiteral("AdresId"), row.KlantId);
                        groups.setValue(QStringLiteral("ProjectId"), row.ProjectId);
                        groups.setValue(QStringLiteral("GroepNr"), groepNr);
                        groups.setValue(QStringLiteral("GroepId"), row.GroepId);
                        groups.post();
                        nacGrpId = keyOf(groups.value(QStringLiteral("NacGrpId")));
                    }
                    groupOf.insert(groupKey, nacGrpId);
                }

                lines.append();
                lines.setValue(QStringLiteral("KlantId"), row.KlantId);
                lines.setValue(QStringLiteral("ProjectId"), row.ProjectId);
                lines.setValue(QStringLiteral("Datum"), row.Datum);
                lines.setValue(QStringLiteral("NacGrpId"), nacGrpId);
                lines.setValue(QStringLiteral("LocGrpId"), 0);
                lines.setValue(QStringLiteral("Aantal"), row.Aantal);
                lines.setValue(QStringLiteral("Eenheid"), row.Eenheid);
                lines.setValue(QStringLiteral("Omschrijving"), row.Omschrijving);
                lines.setValue(QStringLiteral("Inkoop"), row.Inkoop);
                lines.setValue(QStringLiteral("Verkoop"), row.Verkoop);
                lines.setValue(QStringLiteral("Uitvoerende"), row.Uitvoerende);
                lines.setValue(QStringLiteral("RelatieCode"), row.Relatiecode);
                lines.setValue(QStringLiteral("BTWCode"), row.BTWCode);
                lines.setValue(QStringLiteral("GLoon"), row.GLoon);
                lines.post();
                ++result.booked;

                if (row.ArtikId > 0) {
                    if (!stockRow.contains(row.ArtikId))
                        stockRow.insert(row.ArtikId, current);
                    stock[row.ArtikId] += row.Aantal;
                }
            }

            // Stock falls for what is booked, in the same transaction.
            for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
                current = stockRow.value(it.key());
                if (!articles.locate(QStringLiteral("AutoId"), {it.key()})) {
                    result.error = QStringLiteral("het artikel bestaat niet meer.");
                    return;
                }
                articles.edit();
                articles.setValue(QStringLiteral("Voorraad"),
                                  articles.value(QStringLiteral("Voorraad")).toDouble() - it.value());
                articles.post();
            }
            current = -1;
            transaction.commit();
        } catch (const EngineError &error) {
            result.error = error.message();
        }
    });
    if (!result.error.isEmpty()) {
        result.failedRow = current >= 0 && current < rows.size() ? current : -1;
        result.booked = 0;
    }
    try {
        refreshViews();
        wwTable_Artik.refresh();
    } catch (const EngineError &error) {
        Dlg::error(error.message());
    }
    return result;
}

bool TDm_Nacalc::deleteLines(const QList<int> &rows)
{
    if (!m_ready || rows.isEmpty())
        return false;
    if (currentProjectFinished()) {
        Dlg::warning(finishedText());
        return false;
    }
    try {
        wwTable_Nacalc.checkBrowseMode();
        const int key = wwTable_Nacalc.fieldIndex(QStringLiteral("NacalId"));
        QList<qint64> ids;
        for (int row : rows) {
            if (row >= 0 && row < wwTable_Nacalc.recordCount())
                ids << keyOf(wwTable_Nacalc.valueAt(row, key));
        }
        Table lines;
        if (!m_dbf.OpenTable(lines, TableId::PostCalcLines))
            return false;
        TableTransaction transaction({&lines});
        for (qint64 id : ids) {
            if (lines.locate(QStringLiteral("NacalId"), {id}))
                lines.remove();
        }
        transaction.commit();
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("De regels zijn niet gewist; er is niets gewijzigd.\r\n") + error.message());
        refreshViews();
        return false;
    }
    refreshViews();
    return true;
}

qint64 TDm_Nacalc::hourUnit() const
{
    const Table &units = m_system.wwTable_Eh;
    if (!units.isOpen())
        return 0;
    const int abbreviation = units.fieldIndex(QStringLiteral("EhAfkorting"));
    const int key = units.fieldIndex(QStringLiteral("EenheidId"));
    for (int row = 0; row < units.recordCount(); ++row) {
        if (units.valueAt(row, abbreviation).toString().startsWith(QLatin1Char('u'), Qt::CaseInsensitive))
            return keyOf(units.valueAt(row, key));
    }
    return 0;
}

QString TDm_Nacalc::projectVatCode(qint64 projectId, int kind) const
{
    if (!PostcalcKind::isValid(kind) || !m_ready)
        return {};
    return TbProjHlp.lookup(QStringLiteral("ProjectId"), {projectId}, PostcalcKind::info(kind).projectVatField).toString();
}

// ---- Sums --------------------------------------------------------------------------------

TDm_Nacalc::FooterSums TDm_Nacalc::sums(const QString &condition, qint64 key) const
{
    FooterSums result;
    if (!m_ready)
        return result;
    LocalSql sql;
    sql.attach(QStringLiteral("n"), TbNacHlp.filePath());
    const QList<QVariantList> rows =
        sql.rows(QStringLiteral("SELECT T1.RelatieCode, TOTAL(T1.Aantal), TOTAL(T1.Aantal * T1.Inkoop) FROM n.records T1 WHERE ")
                     + condition + QStringLiteral(" GROUP BY T1.RelatieCode"),
                 {key});
    for (const QVariantList &row : rows) {
        const int kind = row[0].toInt();
        if (!PostcalcKind::isValid(kind))
            continue;
        if (kind == PostcalcKind::Arbeid)
            result.hours = row[1].toDouble();
        result.costs[std::size_t(kind)] = row[2].toDouble();
    }
    return result;
}

TDm_Nacalc::FooterSums TDm_Nacalc::groupSums(qint64 nacGrpId) const
{
    return sums(QStringLiteral("T1.NacGrpId = ?1"), nacGrpId);
}

TDm_Nacalc::FooterSums TDm_Nacalc::projectSums(qint64 projectId) const
{
    return sums(QStringLiteral("T1.ProjectId = ?1"), projectId);
}

// ---- Navigation --------------------------------------------------------------------------

void TDm_Nacalc::refreshViews()
{
    if (!m_ready)
        return;
    struct Position {
        Table *view;
        const char *key;
        QVariant value;
    };
    QList<Position> positions{
        {&wwTable_Klanten, "AdresId", {}},
        {&wwTable_Project, "ProjectId", {}},
        {&wwTable_NacGrp, "NacGrpId", {}},
        {&wwTable_Nacalc, "NacalId", {}},
    };
    const QScopedValueRollback refreshing(m_refreshing, true);
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        it->view->checkBrowseMode();
    for (Position &position : positions)
        position.value = position.view->isEmpty() ? QVariant() : position.view->value(QLatin1String(position.key));
    for (Table *helper : {&TbNacHlp, &TbProjHlp, &TbKlntHlp, &TbPrjHlp})
        helper->refresh();
    for (const Position &position : positions) {
        position.view->refresh();
        if (position.value.isValid())
            position.view->locate(QLatin1String(position.key), {position.value});
    }
}

bool TDm_Nacalc::goToProject(qint64 projectId)
{
    const QVariant adresId = TbProjHlp.lookup(QStringLiteral("ProjectId"), {projectId}, QStringLiteral("AdresId"));
    if (!adresId.isValid())
        return false;
    wwTable_Klanten.refresh();
    if (!wwTable_Klanten.locate(QStringLiteral("AdresId"), {adresId}))
        return false;
    wwTable_Project.refresh();
    return wwTable_Project.locate(QStringLiteral("ProjectId"), {projectId});
}

bool TDm_Nacalc::goToProjectNumber(const QString &projectnummer)
{
    const QVariant projectId = TbProjHlp.lookup(QStringLiteral("Projectnummer"), {projectnummer}, QStringLiteral("ProjectId"));
    return projectId.isValid() && goToProject(projectId.toLongLong());
}
