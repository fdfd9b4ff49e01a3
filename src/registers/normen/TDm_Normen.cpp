#include "registers/normen/TDm_Normen.h"

#include "core/Dlg.h"
#include "core/Money.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "database/ViewRemoval.h"
#include "settings/TDm_System.h"

#include <QDate>
#include <QHash>

#include <vector>

namespace {

const QString groupNumberIndex = QStringLiteral("GroepNr");
const QString groupNameIndex = QStringLiteral("GroepNm");
const QString workGroupIndex = QStringLiteral("WerkGrp");
const QString normIdIndex = QStringLiteral("NormId");
const QString locationNumberIndex = QStringLiteral("LocatieNr");

// The fields whose change dates the norm.
const QStringList valueFields = {
    QStringLiteral("Norm_1"),    QStringLiteral("Norm_2"),    QStringLiteral("Norm_3"),
    QStringLiteral("Norm_4"),    QStringLiteral("Norm_5"),    QStringLiteral("Materiaal"),
    QStringLiteral("Materieel"), QStringLiteral("Derden"),
};

// What a pasted norm takes over from its copy, the change date last so it stays.
const QStringList pastedNormFields = {
    QStringLiteral("Omschrijving"), QStringLiteral("Eenheid"),   QStringLiteral("Norm_1"),
    QStringLiteral("Norm_2"),       QStringLiteral("Norm_3"),    QStringLiteral("Norm_4"),
    QStringLiteral("Norm_5"),       QStringLiteral("Materiaal"), QStringLiteral("Materieel"),
    QStringLiteral("Derden"),       QStringLiteral("LaatstePrWijziging"),
};

TDm_Normen *openModule = nullptr;

void reportError(const EngineError &error)
{
    if (error.isKeyViolation())
        Dlg::warning(TDm_Normen::duplicateNumberText());
    else
        Dlg::error(error.message());
}

// True when the work ran without an engine error; the error is shown otherwise.
bool runReported(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const EngineError &error) {
        reportError(error);
        return false;
    }
}

QString keyFilter(const QString &field, qint64 key)
{
    return QStringLiteral("%1 = %2").arg(field).arg(key);
}

// A record being inserted is cancelled rather than deleted; true when the view's current record
// is a stored one to delete.
bool hasStoredRecordToDelete(Table &table)
{
    if (table.state() == Table::State::Insert) {
        table.cancel();
        return false;
    }
    return !table.isEmpty();
}

FieldDefs bufferFields(const Table &view)
{
    FieldDefs fields;
    for (int i = 0; i < view.fieldCount(); ++i) {
        FieldDef field = view.fieldDef(i);
        if (field.type == FieldType::AutoInc)
            field.type = FieldType::Integer;  // the buffer keeps the copied keys
        field.required = false;
        fields.push_back(field);
    }
    return fields;
}

QVariantList currentValues(const Table &view, const Table &buffer)
{
    QVariantList values;
    for (int i = 0; i < buffer.storedFieldCount(); ++i)
        values << view.value(buffer.fieldDef(i).name);
    return values;
}

} // namespace

TDm_Normen::TDm_Normen(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_dbf(databaseFunctions), m_system(system)
{
    m_salesPrices = m_system.setting(QStringLiteral("MateriaalVerk")).toBool();
    wwTable_Norm.events.onCalcFields = [this](Table &table) { wwTable_NormCalcFields(table); };
    wwTable_Detail.events.onCalcFields = [this](Table &table) { wwTable_DetailCalcFields(table); };
    wwTable_Groep.events.beforeDelete = [this](Table &table) {
        deleteNormsOfGroup(table.value(QStringLiteral("GroepId")).toLongLong());
    };
    wwTable_Norm.events.beforeDelete = [this](Table &table) {
        deleteDetailsOfNorm(table.value(QStringLiteral("AutoId")).toLongLong());
    };
    declareFields();
    openTables();
    openModule = this;
}

TDm_Normen::~TDm_Normen()
{
    if (openModule == this)
        openModule = nullptr;
    closeTables();
}

TDm_Normen *TDm_Normen::instance() { return openModule; }

void TDm_Normen::closeTables()
{
    for (Table *table : {&wwTable_Detail, &wwTable_Norm, &wwTable_Groep, &wwTable_Locatie, &wwTable_NormHulp,
                         &wwTable_DetHulp, &wwTable_ArtHulp}) {
        try {
            table->close();
        } catch (const EngineError &) {
            // Closing does not fail in practice, and a destructor must not throw.
        }
    }
}

void TDm_Normen::declareFields()
{
    wwTable_Groep.addLookupField(QStringLiteral("LkUpWrkNr"), FieldType::Integer, 0, QStringLiteral("GroepId"),
                                 &wwTable_NormHulp, QStringLiteral("GroepId"), QStringLiteral("Werknummer"));

    wwTable_Norm.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"),
                                &m_system.wwTable_Eh, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    wwTable_Norm.addLookupField(QStringLiteral("LkDet"), FieldType::Integer, 0, QStringLiteral("AutoId"),
                                &wwTable_DetHulp, QStringLiteral("NormId"), QStringLiteral("Id"));
    wwTable_Norm.addCalculatedField(QStringLiteral("Detail"), FieldType::Integer);

    const QString article = QStringLiteral("ArtikelId");
    const QString articleKey = QStringLiteral("AutoId");
    wwTable_Detail.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, article, &wwTable_ArtHulp, articleKey,
                                  QStringLiteral("Eenheid"));
    wwTable_Detail.addLookupField(QStringLiteral("Omschrijving"), FieldType::Alpha, 70, article, &wwTable_ArtHulp,
                                  articleKey, QStringLiteral("OmschrijvingLang"));
    wwTable_Detail.addLookupField(QStringLiteral("Prijs"), FieldType::Money, 0, article, &wwTable_ArtHulp, articleKey,
                                  m_salesPrices ? QStringLiteral("Verkoop") : QStringLiteral("Inkoop"));
    wwTable_Detail.addLookupField(QStringLiteral("Norm"), FieldType::Number, 0, article, &wwTable_ArtHulp, articleKey,
                                  QStringLiteral("Tijdsduur"));
    wwTable_Detail.addLookupField(QStringLiteral("Artikelnr"), FieldType::Alpha, 25, article, &wwTable_ArtHulp,
                                  articleKey, QStringLiteral("Artikelnr"));
    // The unit's abbreviation goes through the article's unit, a lookup of a lookup.
    wwTable_Detail.addCalculatedField(QStringLiteral("Eenheid"), FieldType::Alpha, 10);
    wwTable_Detail.addCalculatedField(QStringLiteral("Totaal"), FieldType::Money);
}

// Opens in the documented order and stops at the first table that fails; OpenTable has told
// the user then.
void TDm_Normen::openTables()
{
    m_ready = m_dbf.OpenTable(wwTable_ArtHulp, TableId::Articles)
              && m_dbf.OpenTable(wwTable_DetHulp, TableId::NormDetails)
              && m_dbf.OpenTable(wwTable_NormHulp, TableId::Norms)
              && m_dbf.OpenTable(wwTable_Groep, TableId::WorkGroups)
              && m_dbf.OpenTable(wwTable_Norm, TableId::Norms)
              && m_dbf.OpenTable(wwTable_Detail, TableId::NormDetails)
              && m_dbf.OpenTable(wwTable_Locatie, TableId::StandardLocations);
    if (!m_ready)
        return;
    wwTable_Groep.setIndexName(groupNumberIndex);
    wwTable_Norm.setIndexName(workGroupIndex);
    wwTable_Norm.setMasterSource(&wwTable_Groep, QStringLiteral("GroepId"), QStringLiteral("GroepId"));
    wwTable_Detail.setIndexName(normIdIndex);
    wwTable_Detail.setMasterSource(&wwTable_Norm, QStringLiteral("AutoId"), QStringLiteral("NormId"));
    wwTable_Locatie.setIndexName(locationNumberIndex);
    for (const QString &field : valueFields)
        wwTable_Norm.setFieldChangeHandler(field, [this](Table &table, int) { valueFieldChange(table); });
}

// ---- Events ----------------------------------------------------------------

void TDm_Normen::wwTable_NormCalcFields(Table &table)
{
    table.setValue(QStringLiteral("Detail"), table.value(QStringLiteral("LkDet")).isNull() ? -1 : 1);
}

void TDm_Normen::wwTable_DetailCalcFields(Table &table)
{
    const QVariant unit = table.value(QStringLiteral("Eh"));
    if (!unit.isNull() && m_system.wwTable_Eh.isOpen())
        table.setValue(QStringLiteral("Eenheid"), m_system.wwTable_Eh.lookup(QStringLiteral("EenheidId"), {unit},
                                                                             QStringLiteral("EhAfkorting")));
    table.setValue(QStringLiteral("Totaal"),
                   table.value(QStringLiteral("Aantal")).toDouble() * table.value(QStringLiteral("Prijs")).toDouble());
}

void TDm_Normen::valueFieldChange(Table &table)
{
    table.setValue(QStringLiteral("LaatstePrWijziging"), QDate::currentDate());
}

// ---- Views -----------------------------------------------------------------

void TDm_Normen::setGroupOrder(GroupOrder order)
{
    wwTable_Groep.setIndexName(order == GroupOrder::Alfabet ? groupNameIndex : groupNumberIndex);
}

bool TDm_Normen::showGroup(int groepNummer)
{
    return wwTable_Groep.locate(QStringLiteral("GroepNummer"), {groepNummer});
}

bool TDm_Normen::showLocation(int locatieNummer)
{
    return wwTable_Locatie.locate(QStringLiteral("LocatieNummer"), {locatieNummer});
}

bool TDm_Normen::showNorm(qint64 autoId)
{
    const QVariant group = wwTable_NormHulp.lookup(QStringLiteral("AutoId"), {autoId}, QStringLiteral("GroepId"));
    if (!group.isValid())
        return false;
    if (wwTable_Groep.value(QStringLiteral("GroepId")) != group
        && !wwTable_Groep.locate(QStringLiteral("GroepId"), {group}))
        return false;
    return wwTable_Norm.locate(QStringLiteral("AutoId"), {autoId});
}

std::optional<qint64> TDm_Normen::findNorm(int groepNummer, int werknummer) const
{
    const QVariant group = wwTable_Groep.lookup(QStringLiteral("GroepNummer"), {groepNummer}, QStringLiteral("GroepId"));
    if (!group.isValid())
        return std::nullopt;
    const QVariant norm =
        wwTable_NormHulp.lookup(QStringLiteral("GroepId;Werknummer"), {group, werknummer}, QStringLiteral("AutoId"));
    if (!norm.isValid())
        return std::nullopt;
    return norm.toLongLong();
}

QList<qint64> TDm_Normen::normKeysAt(const QList<int> &rows) const
{
    QList<qint64> keys;
    const int keyField = wwTable_Norm.fieldIndex(QStringLiteral("AutoId"));
    for (int row : rows) {
        if (row >= 0 && row < wwTable_Norm.recordCount())
            keys << wwTable_Norm.valueAt(row, keyField).toLongLong();
    }
    return keys;
}

// Keeps the current group and norm where they are.
void TDm_Normen::refreshViews()
{
    wwTable_NormHulp.refresh();
    wwTable_DetHulp.refresh();
    wwTable_ArtHulp.refresh();
    const qint64 group = wwTable_Groep.bookmark();
    const qint64 norm = wwTable_Norm.bookmark();
    wwTable_Groep.refresh();
    wwTable_Groep.gotoBookmark(group);
    wwTable_Norm.refresh();
    wwTable_Norm.gotoBookmark(norm);
    wwTable_Detail.refresh();
}

// ---- Posting ---------------------------------------------------------------

bool TDm_Normen::post(Table &table)
{
    if (!table.isEditing())
        return true;
    return runReported([&table] { table.post(); });
}

bool TDm_Normen::prepareMaterialTab()
{
    Table &norms = wwTable_Norm;
    if (norms.state() == Table::State::Insert) {
        if (!post(norms))
            return false;
        return runReported([&norms] { norms.edit(); });
    }
    return norms.isEditing() || !norms.isEmpty();
}

void TDm_Normen::openCursor(Table &table, int identifier)
{
    m_dbf.SetTable(table, identifier);
    table.open();
}

// ---- Deleting --------------------------------------------------------------

void TDm_Normen::deleteDetailsOfNorm(qint64 normId)
{
    ViewRemoval::removeMatching(m_dbf, TableId::NormDetails, keyFilter(QStringLiteral("NormId"), normId));
}

void TDm_Normen::deleteNormsOfGroup(qint64 groupId)
{
    ViewRemoval::removeMatching(m_dbf, TableId::Norms, keyFilter(QStringLiteral("GroepId"), groupId), [this](Table &norm) {
        deleteDetailsOfNorm(norm.value(QStringLiteral("AutoId")).toLongLong());
    });
}

// The outer file's commit comes last: should it fail after the inner ones, what is left is
// a record whose contents are gone, and deleting it again finishes the job.
void TDm_Normen::deleteInTransaction(const std::function<void()> &work)
{
    wwTable_Detail.checkBrowseMode();
    wwTable_Norm.checkBrowseMode();
    wwTable_Groep.checkBrowseMode();
    try {
        TableTransaction::run({&wwTable_Groep, &wwTable_Norm, &wwTable_Detail}, work);
    } catch (...) {
        refreshViews();
        throw;
    }
    refreshViews();
}

bool TDm_Normen::GroepWissen()
{
    if (wwTable_Groep.isEmpty())
        return false;
    if (!Dlg::ask(QStringLiteral("Weet u zeker dat u deze groep met inhoud wilt verwijderen?"), Dlg::captionWarning,
                  Dlg::Answer::No, Dlg::Kind::Warning)
        || !Dlg::ask(QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?"), Dlg::captionWarning,
                     Dlg::Answer::No, Dlg::Kind::Warning))
        return false;
    return runReported([this] { deleteGroup(); });
}

void TDm_Normen::deleteGroup()
{
    if (wwTable_Groep.isEmpty())
        return;
    deleteInTransaction([this] { wwTable_Groep.remove(); });
}

bool TDm_Normen::askAndDeleteNorms(const QList<qint64> &normIds)
{
    if (normIds.isEmpty())
        return false;
    if (!Dlg::ask(QStringLiteral("Weet u zeker dat u deze regel(s) wilt wissen?"), Dlg::captionWarning, Dlg::Answer::No))
        return false;
    return runReported([&] { deleteNorms(normIds); });
}

void TDm_Normen::deleteNorms(const QList<qint64> &normIds)
{
    if (normIds.isEmpty())
        return;
    deleteInTransaction([&] {
        Table norms;
        openCursor(norms, TableId::Norms);
        for (const qint64 id : normIds) {
            if (!norms.locate(QStringLiteral("AutoId"), {id}))
                continue;
            deleteDetailsOfNorm(id);
            norms.remove();
        }
    });
}

void TDm_Normen::deleteNorm()
{
    if (!hasStoredRecordToDelete(wwTable_Norm))
        return;
    deleteNorms({wwTable_Norm.value(QStringLiteral("AutoId")).toLongLong()});
}

void TDm_Normen::deleteDetail()
{
    if (!hasStoredRecordToDelete(wwTable_Detail))
        return;
    wwTable_Detail.remove();
    refreshMaterialFlag();
}

// The norm view's Detail and LkDet follow its material rows; a norm being edited keeps its
// view until it is posted.
void TDm_Normen::refreshMaterialFlag()
{
    wwTable_DetHulp.refresh();
    if (wwTable_Norm.isEditing())
        return;
    const qint64 norm = wwTable_Norm.bookmark();
    wwTable_Norm.refresh();
    wwTable_Norm.gotoBookmark(norm);
}

// ---- Material list ---------------------------------------------------------

TDm_Normen::DetailTotals TDm_Normen::detailTotals() const
{
    if (wwTable_Norm.isEmpty() && wwTable_Norm.state() != Table::State::Insert)
        return {};
    const QVariant id = wwTable_Norm.value(QStringLiteral("AutoId"));
    if (id.isNull())
        return {};
    return detailTotals(id.toLongLong());
}

TDm_Normen::DetailTotals TDm_Normen::detailTotals(qint64 normId) const
{
    LocalSql sql;
    sql.attach(QStringLiteral("d"), wwTable_DetHulp.filePath());
    sql.attach(QStringLiteral("a"), wwTable_ArtHulp.filePath());
    const QString price = m_salesPrices ? QStringLiteral("Verkoop") : QStringLiteral("Inkoop");
    const QList<QVariantList> rows = sql.rows(
        QStringLiteral("SELECT SUM(T1.Aantal * T2.%1) AS Detailtotaal, SUM(T1.Aantal * T2.Tijdsduur) AS Tijdtotaal "
                       "FROM d.records T1, a.records T2 WHERE T1.NormId = ? AND T2.AutoId = T1.ArtikelId")
            .arg(price),
        {normId});
    DetailTotals totals;
    if (!rows.isEmpty()) {
        totals.Detailtotaal = rows.first().value(0).toDouble();
        totals.Tijdtotaal = rows.first().value(1).toDouble();
    }
    return totals;
}

bool TDm_Normen::takeDetailTotals(int chosenNorm)
{
    if (chosenNorm < 1 || chosenNorm > 5)
        chosenNorm = 1;
    const DetailTotals totals = detailTotals();
    if (totals.Detailtotaal == 0 && totals.Tijdtotaal == 0)
        return false;
    return runReported([&] {
        wwTable_Norm.edit();
        if (totals.Detailtotaal != 0)
            wwTable_Norm.setValue(QStringLiteral("Materiaal"), Money::round(totals.Detailtotaal));
        if (totals.Tijdtotaal != 0)
            wwTable_Norm.setValue(QStringLiteral("Norm_%1").arg(chosenNorm), totals.Tijdtotaal);
    });
}

bool TDm_Normen::materialLocked() const
{
    const QVariant id = wwTable_Norm.value(QStringLiteral("AutoId"));
    if (id.isNull())
        return false;
    return wwTable_DetHulp.lookup(QStringLiteral("NormId"), {id}, QStringLiteral("Id")).isValid();
}

int TDm_Normen::addArticlesFromCopyBuffer()
{
    Table &buffer = m_system.dxCopy;
    if (!buffer.isOpen())
        return 0;
    int added = 0;
    const int keyField = buffer.fieldIndex(QStringLiteral("AutoId"));
    const int quantityField = buffer.fieldIndex(QStringLiteral("Tydelyk"));
    if (keyField >= 0 && quantityField >= 0 && !wwTable_Norm.value(QStringLiteral("AutoId")).isNull()) {
        buffer.checkBrowseMode();
        runReported([&] {
            for (int row = 0; row < buffer.recordCount(); ++row) {
                wwTable_Detail.append();
                wwTable_Detail.setValue(QStringLiteral("Aantal"), buffer.valueAt(row, quantityField));
                wwTable_Detail.setValue(QStringLiteral("ArtikelId"), buffer.valueAt(row, keyField));
                wwTable_Detail.post();
                ++added;
            }
        });
        if (wwTable_Detail.isEditing())
            wwTable_Detail.cancel();
    }
    buffer.close();
    refreshMaterialFlag();
    return added;
}

// ---- Copy to the estimate --------------------------------------------------

// Each norm is made current in the views, so the buffers get the values the grid shows,
// lookups included; the current group and norm are current again afterwards.
int TDm_Normen::fillCopyBuffers(const QList<qint64> &normIds)
{
    Table &norms = m_system.dxCopy;
    Table &details = m_system.dxCopy2;
    norms.createInMemory(bufferFields(wwTable_Norm));
    details.createInMemory(bufferFields(wwTable_Detail));

    wwTable_Norm.checkBrowseMode();
    const qint64 group = wwTable_Groep.bookmark();
    const qint64 norm = wwTable_Norm.bookmark();
    int copied = 0;
    for (const qint64 id : normIds) {
        if (!showNorm(id))
            continue;
        norms.appendRecord(currentValues(wwTable_Norm, norms));
        ++copied;
        for (wwTable_Detail.first(); !wwTable_Detail.eof(); wwTable_Detail.next())
            details.appendRecord(currentValues(wwTable_Detail, details));
    }
    wwTable_Groep.gotoBookmark(group);
    wwTable_Norm.gotoBookmark(norm);
    norms.first();
    details.first();
    return copied;
}

TDm_Normen::CopyResult TDm_Normen::copyToEstimate(const QList<qint64> &normIds, bool withLocation)
{
    CopyResult result;
    runReported([&] { result.norms = fillCopyBuffers(normIds); });
    if (withLocation && !wwTable_Locatie.isEmpty())
        result.locatieNummer = wwTable_Locatie.value(QStringLiteral("LocatieNummer")).toInt();
    if (!wwTable_Groep.isEmpty())
        result.groepNummer = wwTable_Groep.value(QStringLiteral("GroepNummer")).toInt();
    return result;
}

// ---- Copy and paste within the register ------------------------------------

// Both copies start empty every time, so material rows of an earlier copy never come along.
// The norm copy keeps the norms' own keys, by which its material rows find them.
bool TDm_Normen::copyRows(const QList<qint64> &normIds)
{
    m_pasteReady = false;
    if (normIds.isEmpty())
        return false;
    Table copiedNorms;
    Table copiedDetails;
    const bool done = runReported([&] {
        wwTable_Norm.checkBrowseMode();
        for (auto [table, identifier] : {std::pair{&copiedNorms, TableId::copyOf(TableId::Norms)},
                                         std::pair{&copiedDetails, TableId::copyOf(TableId::NormDetails)}}) {
            m_dbf.SetTable(*table, identifier);
            if (table->exists())
                table->deleteTable();
            if (!m_dbf.CreateTable(*table, identifier))
                throw EngineError(EngineError::General,
                                  QStringLiteral("De tijdelijke tabel %1 kan niet gemaakt worden.").arg(table->tableName()));
        }
        // CreateTable leaves both closed and set to open exclusively.
        m_dbf.SetKeyAutoIncrement(copiedNorms, QStringLiteral("AutoId"), false);
        m_dbf.SetLanguageDriver(copiedNorms);
        copiedNorms.open();
        copiedDetails.open();

        Table norms;
        openCursor(norms, TableId::Norms);
        Table details;
        openCursor(details, TableId::NormDetails);
        copiedNorms.transaction([&] {
            copiedDetails.transaction([&] {
                for (const qint64 id : normIds) {
                    if (!norms.locate(QStringLiteral("AutoId"), {id}))
                        continue;
                    copiedNorms.append();
                    for (int i = 0; i < copiedNorms.storedFieldCount(); ++i) {
                        const QString name = copiedNorms.fieldDef(i).name;
                        if (norms.hasField(name))
                            copiedNorms.setValue(i, norms.value(name));
                    }
                    copiedNorms.post();
                    details.setFilter(keyFilter(QStringLiteral("NormId"), id));
                    details.setFiltered(true);
                    copiedDetails.batchMove(details, Table::BatchMode::Append);
                }
            });
        });
    });
    copiedNorms.close();
    copiedDetails.close();
    m_pasteReady = done;
    return done;
}

// All norms with their material rows or none: a duplicate work number leaves the group as it
// was, and the copy waits for another try.
int TDm_Normen::pasteRows()
{
    if (!m_pasteReady)
        return -1;
    Table copiedNorms;
    Table copiedDetails;
    m_dbf.SetTable(copiedNorms, TableId::copyOf(TableId::Norms));
    m_dbf.SetTable(copiedDetails, TableId::copyOf(TableId::NormDetails));
    if (!copiedNorms.exists() || !copiedDetails.exists()) {
        m_pasteReady = false;
        Dlg::warning(QStringLiteral("De gekopieerde normen zijn er niet meer; kopieer ze opnieuw."));
        return -1;
    }
    if (wwTable_Groep.isEmpty()) {
        Dlg::warning(QStringLiteral("Kies eerst een groep om de normen in te plakken."));
        return -1;
    }
    const QVariant groupId = wwTable_Groep.value(QStringLiteral("GroepId"));
    int pasted = 0;
    const bool done = runReported([&] {
        wwTable_Norm.checkBrowseMode();
        copiedNorms.open();
        copiedDetails.open();
        copiedDetails.setIndexName(normIdIndex);
        Table norms;
        openCursor(norms, TableId::Norms);
        Table details;
        openCursor(details, TableId::NormDetails);
        TableTransaction::run({&norms, &details}, [&] {
            for (copiedNorms.first(); !copiedNorms.eof(); copiedNorms.next()) {
                norms.append();
                norms.setValue(QStringLiteral("GroepId"), groupId);
                norms.setValue(QStringLiteral("Werknummer"), -copiedNorms.value(QStringLiteral("Werknummer")).toInt());
                for (const QString &field : pastedNormFields)
                    norms.setValue(field, copiedNorms.value(field));
                norms.post();
                const QVariant newId = norms.value(QStringLiteral("AutoId"));
                const QVariant copiedId = copiedNorms.value(QStringLiteral("AutoId"));
                copiedDetails.setRange({copiedId}, {copiedId});
                for (copiedDetails.first(); !copiedDetails.eof(); copiedDetails.next()) {
                    details.append();
                    details.setValue(QStringLiteral("NormId"), newId);
                    details.setValue(QStringLiteral("Aantal"), copiedDetails.value(QStringLiteral("Aantal")));
                    details.setValue(QStringLiteral("ArtikelId"), copiedDetails.value(QStringLiteral("ArtikelId")));
                    details.post();
                }
                ++pasted;
            }
        });
    });
    copiedNorms.close();
    copiedDetails.close();
    refreshViews();
    if (!done)
        return -1;
    runReported([&] {
        copiedNorms.deleteTable();
        copiedDetails.deleteTable();
    });
    m_pasteReady = false;
    return pasted;
}

// ---- Price update ----------------------------------------------------------

QString TDm_Normen::updatePricesQuestion()
{
    return QStringLiteral("Hiermee update u de detailstaten met de prijzen uit het artikelbestand, u wordt\n\r"
                          "DRINGEND aangeraden om EERST een volledige backup te maken alvorens u verder gaat");
}

int TDm_Normen::askAndUpdatePrices()
{
    Dlg::Message message;
    message.kind = Dlg::Kind::Warning;
    message.caption = updatePricesCaption();
    message.text = updatePricesQuestion();
    message.buttons = Dlg::Buttons::OkCancel;
    message.defaultAnswer = Dlg::Answer::Cancel;
    if (Dlg::show(message) != Dlg::Answer::Ok)
        return -1;
    int changed = -1;
    runReported([&] { changed = updatePrices(); });
    return changed;
}

// Always the purchase price, whatever the material list shows.
int TDm_Normen::updatePrices()
{
    wwTable_Norm.checkBrowseMode();
    QHash<qint64, double> totals;
    {
        LocalSql sql;
        sql.attach(QStringLiteral("d"), wwTable_DetHulp.filePath());
        sql.attach(QStringLiteral("a"), wwTable_ArtHulp.filePath());
        const QList<QVariantList> rows =
            sql.rows(QStringLiteral("SELECT T1.NormId, SUM(T1.Aantal * T2.Inkoop) FROM d.records T1 "
                                    "JOIN a.records T2 ON T2.AutoId = T1.ArtikelId "
                                    "WHERE T1.ArtikelId <> 0 GROUP BY T1.NormId"));
        for (const QVariantList &row : rows)
            totals.insert(row.value(0).toLongLong(), row.value(1).toDouble());
    }
    Table norms;
    openCursor(norms, TableId::Norms);
    int changed = 0;
    norms.transaction([&] {
        for (norms.first(); !norms.eof(); norms.next()) {
            const double total = totals.value(norms.value(QStringLiteral("AutoId")).toLongLong());
            if (total == 0)
                continue;
            norms.edit();
            norms.setValue(QStringLiteral("Materiaal"), Money::round(total));
            norms.post();
            ++changed;
        }
    });
    refreshViews();
    return changed;
}

// ---- Module hold -----------------------------------------------------------

NormenModuleRef::NormenModuleRef(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_module(TDm_Normen::instance())
{
    if (!m_module) {
        m_owned = std::make_unique<TDm_Normen>(databaseFunctions, system);
        m_module = m_owned.get();
    }
}

NormenModuleRef::~NormenModuleRef() = default;
