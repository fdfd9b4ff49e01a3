#include "registers/adres/TDm_Adres.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "registers/adres/AdresPage.h"
#include "registers/adres/CustomerDeletion.h"
#include "settings/TDm_System.h"

namespace {

const QString searchCodeIndex = QStringLiteral("Naam");
const QString relationNumberField = QStringLiteral("Relnr");
const QString relationCodeField = QStringLiteral("RelatieCode");
constexpr int supplierCode = 1;
constexpr int subcontractorCode = 2;
const QString supplierFilter = QStringLiteral("Relatiecode = 1");
const QString subcontractorFilter = QStringLiteral("Relatiecode = 2");

TDm_Adres *openModule = nullptr;

} // namespace

TDm_Adres::TDm_Adres(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_dbf(databaseFunctions), m_system(system)
{
    wwTable_Klanten.events.onNewRecord = [this](Table &table) { wwTable_KlantenNewRecord(table); };
    wwTable_Klanten.events.beforePost = [this](Table &table) { wwTable_KlantenBeforePost(table); };
    wwTable_Klanten.events.beforeCancel = [this](Table &table) { clearNewCustomerMark(table); };
    wwTable_Klanten.events.beforeDelete = [this](Table &table) { wwTable_KlantenBeforeDelete(table); };
    wwTable_Leverancier.events.beforePost = [](Table &table) { table.setValue(relationCodeField, supplierCode); };
    wwTable_Derden.events.beforePost = [](Table &table) { table.setValue(relationCodeField, subcontractorCode); };
    wwTable_LevGrp.events.beforeDelete = [this](Table &table) { wwTable_LevGrpBeforeDelete(table); };

    for (Table *suppliers : {&wwTable_Leverancier, &wwTable_Derden}) {
        suppliers->addLookupField(QStringLiteral("Groep"), FieldType::Alpha, 25, QStringLiteral("RelatieType"),
                                  &wwTable_LevGrp, QStringLiteral("RelatieType"), QStringLiteral("Omschrijving"));
    }
    wwTable_Leverancier.setFilter(supplierFilter);
    wwTable_Derden.setFilter(subcontractorFilter);

    fillPageList();
    openTables();
    openModule = this;
}

TDm_Adres::~TDm_Adres()
{
    for (Table *table : {&wwTable_Klanten, &wwTable_Werknemers, &wwTable_Leverancier, &wwTable_Derden,
                         &wwTable_LevGrp, &dxMemData}) {
        try {
            table->close();
        } catch (const EngineError &) {
            // Closing does not fail in practice, and a destructor must not throw.
        }
    }
    if (openModule == this)
        openModule = nullptr;
}

TDm_Adres *TDm_Adres::instance()
{
    return openModule;
}

void TDm_Adres::fillPageList()
{
    dxMemData.createInMemory({
        {QStringLiteral("Id"), FieldType::ShortInteger},
        {QStringLiteral("Groep"), FieldType::Alpha, 15},
    });
    for (int page = 0; page < AdresPage::addressPageCount; ++page)
        dxMemData.appendRecord({page, AdresPage::groupName(page)});
    dxMemData.first();
}

// Opens in the documented order and stops at the first table that fails; OpenTable has told
// the user then.
void TDm_Adres::openTables()
{
    m_ready = m_dbf.OpenTable(wwTable_Klanten, TableId::Customers)
              && m_dbf.OpenTable(wwTable_LevGrp, TableId::SupplierGroups)
              && m_dbf.OpenTable(wwTable_Leverancier, TableId::Suppliers)
              && m_dbf.OpenTable(wwTable_Derden, TableId::Suppliers)
              && m_dbf.OpenTable(wwTable_Werknemers, TableId::Employees);
    if (!m_ready)
        return;
    wwTable_Leverancier.setFiltered(true);
    wwTable_Derden.setFiltered(true);
    for (Table *view : {&wwTable_Klanten, &wwTable_Werknemers, &wwTable_Derden, &wwTable_Leverancier})
        view->setIndexName(searchCodeIndex);
}

Table &TDm_Adres::pageTable(int page)
{
    switch (page) {
    case AdresPage::Klanten: return wwTable_Klanten;
    case AdresPage::Werknemers: return wwTable_Werknemers;
    case AdresPage::Leveranciers: return wwTable_Leverancier;
    case AdresPage::Derden: return wwTable_Derden;
    default: return wwTable_LevGrp;
    }
}

QString TDm_Adres::pageGroup(int page) const
{
    if (page < 0 || page >= dxMemData.recordCount())
        return {};
    return dxMemData.valueAt(page, dxMemData.fieldIndex(QStringLiteral("Groep"))).toString();
}

QString TDm_Adres::ownPageFilter(int page)
{
    return page == AdresPage::Leveranciers ? supplierFilter
           : page == AdresPage::Derden     ? subcontractorFilter
                                           : QString();
}

bool TDm_Adres::hasUserFilter(int page)
{
    if (!AdresPage::isAddressPage(page))
        return false;
    const Table &table = pageTable(page);
    return table.isOpen() && table.filtered() && table.filter().trimmed() != ownPageFilter(page);
}

void TDm_Adres::setPageFilter(int page, const QString &expression)
{
    const QString own = ownPageFilter(page);
    QString combined = expression.trimmed();
    if (!own.isEmpty())
        combined = combined.isEmpty() ? own : own + QStringLiteral(" and (") + combined + u')';
    Table &table = pageTable(page);
    const QString previous = table.filter();
    const bool wasFiltered = table.filtered();
    try {
        table.setFilter(combined);
        table.setFiltered(!combined.isEmpty());
    } catch (const EngineError &) {
        table.setFilter(previous);
        table.setFiltered(wasFiltered);
        throw;
    }
}

// ---- Customer numbering ------------------------------------------------------

QString TDm_Adres::nextRelationNumber(const QVariant &lastNumber)
{
    bool isNumber = false;
    const qint64 number = lastNumber.toString().trimmed().toLongLong(&isNumber);
    return QString::number((isNumber ? number : 0) + 1);
}

void TDm_Adres::wwTable_KlantenNewRecord(Table &table)
{
    m_relationNumber = nextRelationNumber(m_system.setting(relationNumberField));
    table.setValue(relationNumberField, m_relationNumber);
    m_newCustomer = true;
}

// The settings receive the number handed out, also when the user typed another one.
void TDm_Adres::wwTable_KlantenBeforePost(Table &table)
{
    if (!m_newCustomer || table.state() != Table::State::Insert)
        return;
    Table &settings = m_system.wwTable_System;
    settings.edit();
    settings.setValue(relationNumberField, m_relationNumber);
    try {
        settings.post();
    } catch (const EngineError &) {
        settings.cancel();
        throw;
    }
    m_newCustomer = false;
}

void TDm_Adres::clearNewCustomerMark(Table &table)
{
    if (table.state() == Table::State::Insert)
        m_newCustomer = false;
}

// ---- Deleting ----------------------------------------------------------------

QString TDm_Adres::confirmDeleteAddressText()
{
    return QStringLiteral("Weet u zeker dat u dit adres wilt verwijderen?");
}

QString TDm_Adres::confirmDeleteGroupText(const QString &group)
{
    return QStringLiteral("Weet u zeker dat u de leveranciersgroep \"%1\" wilt verwijderen?").arg(group);
}

QString TDm_Adres::confirmIrreversibleText()
{
    return QStringLiteral("Dit kan niet ongedaan gemaakt worden weet u het zeker?");
}

void TDm_Adres::wwTable_KlantenBeforeDelete(Table &table)
{
    // Removes the customer record too, inside the same transaction as everything else; the
    // table's own delete then finds nothing left to do.
    CustomerDeletion(m_dbf).run(table.value(QStringLiteral("AdresId")).toLongLong());
}

int TDm_Adres::supplierGroupUsage(qint64 relatieType) const
{
    Table suppliers;
    if (!m_dbf.OpenTable(suppliers, TableId::Suppliers))
        throw EngineError(EngineError::NotFound, QStringLiteral("De leveranciers kunnen niet worden gelezen."));
    suppliers.setFilter(QStringLiteral("RelatieType=") + QString::number(relatieType));
    suppliers.setFiltered(true);
    return suppliers.recordCount();
}

void TDm_Adres::wwTable_LevGrpBeforeDelete(Table &table)
{
    const QString group = table.value(QStringLiteral("Omschrijving")).toString().trimmed();
    const int usage = supplierGroupUsage(table.value(QStringLiteral("RelatieType")).toLongLong());
    if (usage > 0) {
        throw EngineError(EngineError::General,
                          QStringLiteral("De leveranciersgroep \"%1\" wordt nog gebruikt door %2 %3 en kan niet "
                                         "worden verwijderd.\r\nGeef die eerst een andere groep.")
                              .arg(group)
                              .arg(usage)
                              .arg(usage == 1 ? QStringLiteral("leverancier of onderaannemer")
                                              : QStringLiteral("leveranciers en onderaannemers")));
    }
}

bool TDm_Adres::confirmDelete(const QString &firstQuestion) const
{
    return Dlg::ask(firstQuestion, Dlg::captionWarning, Dlg::Answer::No, Dlg::Kind::Warning)
           && Dlg::ask(confirmIrreversibleText(), Dlg::captionWarning, Dlg::Answer::No, Dlg::Kind::Warning);
}

bool TDm_Adres::removeCurrent(Table &table)
{
    try {
        table.remove();
        return true;
    } catch (const EngineError &error) {
        Dlg::error(error.message());
        return false;
    }
}

bool TDm_Adres::deleteAddress(int page)
{
    if (!m_ready || !AdresPage::isAddressPage(page))
        return false;
    Table &table = pageTable(page);
    if (table.isEmpty())
        return false;
    // The question names the address, so the user sees which one goes.
    const QString name = table.value(QStringLiteral("Naam")).toString().simplified();
    if (!confirmDelete(confirmDeleteAddressText() + u'\n' + name))
        return false;
    return removeCurrent(table);
}

bool TDm_Adres::deleteSupplierGroup()
{
    if (!m_ready || wwTable_LevGrp.isEmpty())
        return false;
    try {
        // Asking twice for something that will be refused helps nobody: check first.
        wwTable_LevGrpBeforeDelete(wwTable_LevGrp);
    } catch (const EngineError &error) {
        Dlg::warning(error.message());
        return false;
    }
    if (!confirmDelete(confirmDeleteGroupText(wwTable_LevGrp.value(QStringLiteral("Omschrijving")).toString().trimmed())))
        return false;
    return removeCurrent(wwTable_LevGrp);
}
