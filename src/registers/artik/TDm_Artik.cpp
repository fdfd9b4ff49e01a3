#include "registers/artik/TDm_Artik.h"

#include "core/Money.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "database/ViewRemoval.h"
#include "registers/artik/PriceRounding.h"
#include "settings/TDm_System.h"

#include <QHash>

#include <functional>

namespace {

constexpr int shortDescriptionSize = 50;
constexpr int bufferMemoSize = 500;

const QString groupIndex = QStringLiteral("Groep");

double factorOf(double percentage) { return (percentage + 100) * 0.01; }

} // namespace

TDm_Artik::TDm_Artik(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_dbf(databaseFunctions), m_system(system)
{
    wwTable_Artikel.events.onNewRecord = [this](Table &table) { wwTable_ArtikelNewRecord(table); };
    wwTable_Artikel.events.beforePost = [this](Table &table) { wwTable_ArtikelBeforePost(table); };
    wwTable_Artikel.events.onCalcFields = [this](Table &table) { wwTable_ArtikelCalcFields(table); };
    wwTable_ArtGroep.events.beforeDelete = [this](Table &table) {
        deleteArticlesOfGroup(table.value(QStringLiteral("Id")).toLongLong());
    };
    declareFields();
    openTables();
}

TDm_Artik::~TDm_Artik()
{
    for (Table *table : {&wwTable_Artikel, &wwTable_ArtGroep, &wwTable_ArtHulp, &wwTable_LevHulp, &wwTable_ArtGrpHulp,
                         &wwTable_Bloei, &wwTable_Hoogte, &wwTable_Kleur}) {
        try {
            table->close();
        } catch (const EngineError &) {
            // Closing does not fail in practice, and a destructor must not throw.
        }
    }
}

void TDm_Artik::declareFields()
{
    wwTable_ArtGroep.addLookupField(QStringLiteral("LkUpArtNr"), FieldType::Integer, 0, QStringLiteral("Id"),
                                    &wwTable_ArtHulp, QStringLiteral("OpslagCode"), QStringLiteral("AutoId"));
    wwTable_Artikel.addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"),
                                   &m_system.wwTable_Eh, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    wwTable_Artikel.addLookupField(QStringLiteral("Btw"), FieldType::Alpha, 10, QStringLiteral("BtwCode"),
                                   &m_system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
    wwTable_Artikel.addLookupField(QStringLiteral("BtwPerc"), FieldType::Number, 0, QStringLiteral("BtwCode"),
                                   &m_system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Percentage"));
    wwTable_Artikel.addLookupField(QStringLiteral("Lever"), FieldType::Alpha, 40, QStringLiteral("IdLeverancier"),
                                   &wwTable_LevHulp, QStringLiteral("AdresId"), QStringLiteral("Naam"));
    wwTable_Artikel.addCalculatedField(QStringLiteral("Inclusief"), FieldType::Money);
}

// Opens in the documented order and stops at the first table that fails; OpenTable has told
// the user then.
void TDm_Artik::openTables()
{
    m_ready = m_dbf.OpenTable(wwTable_Kleur, TableId::Colours)
              && m_dbf.OpenTable(wwTable_Hoogte, TableId::Heights)
              && m_dbf.OpenTable(wwTable_Bloei, TableId::FloweringTimes)
              && m_dbf.OpenTable(wwTable_ArtGrpHulp, TableId::ArticleGroups)
              && m_dbf.OpenTable(wwTable_LevHulp, TableId::Suppliers)
              && m_dbf.OpenTable(wwTable_ArtHulp, TableId::Articles)
              && m_dbf.OpenTable(wwTable_ArtGroep, TableId::ArticleGroups)
              && m_dbf.OpenTable(wwTable_Artikel, TableId::Articles);
    if (!m_ready)
        return;
    wwTable_ArtGroep.setIndexName(groupIndex);
    wwTable_Artikel.setIndexName(articleNumberIndex());
    wwTable_Artikel.setMasterSource(&wwTable_ArtGroep, QStringLiteral("Id"), QStringLiteral("OpslagCode"));
    wwTable_Artikel.setFieldChangeHandler(QStringLiteral("Inkoop"), [this](Table &table, int) { wwTable_ArtikelInkoopChange(table); });
    wwTable_Artikel.setFieldChangeHandler(QStringLiteral("Verkoop"), [this](Table &table, int) { wwTable_ArtikelVerkoopChange(table); });
    wwTable_Artikel.setFieldChangeHandler(QStringLiteral("Tydelyk"), [this](Table &table, int) { wwTable_ArtikelTydelykChange(table); });
}

// ---- Article rules ---------------------------------------------------------

void TDm_Artik::wwTable_ArtikelNewRecord(Table &table)
{
    table.setValue(QStringLiteral("LaatstePrWijziging"), QDate::currentDate());
    table.setValue(QStringLiteral("BtwCode"), QStringLiteral("H"));
}

void TDm_Artik::wwTable_ArtikelBeforePost(Table &table)
{
    const QString description = table.value(QStringLiteral("OmschrijvingLang")).toString();
    table.setValue(QStringLiteral("Omschrijving"), description.left(shortDescriptionSize));
}

void TDm_Artik::wwTable_ArtikelCalcFields(Table &table)
{
    const double percentage = table.value(QStringLiteral("BtwPerc")).toDouble();
    table.setValue(QStringLiteral("Inclusief"), table.value(QStringLiteral("Verkoop")).toDouble() * factorOf(percentage));
}

bool TDm_Artik::autoSalesPrice() const
{
    return m_system.setting(QStringLiteral("AutoVerkoop")).toBool();
}

// The margin of the article's own group, not of whichever group a window shows: with all
// groups in view the two differ.
std::optional<double> TDm_Artik::marginFactor(double opslag, qint64 groupId) const
{
    if (opslag != 0)
        return factorOf(opslag);
    const QVariant margin = wwTable_ArtGrpHulp.lookup(QStringLiteral("Id"), {groupId}, QStringLiteral("WinstPercentage"));
    if (!margin.isValid())
        return std::nullopt;
    return factorOf(margin.toDouble());
}

void TDm_Artik::wwTable_ArtikelInkoopChange(Table &table)
{
    if (autoSalesPrice()) {
        const std::optional<double> factor = marginFactor(table.value(QStringLiteral("Opslag")).toDouble(),
                                                          table.value(QStringLiteral("OpslagCode")).toLongLong());
        // Rounded to the cent: a price is shown, summed and invoiced as whole cents.
        if (factor)
            table.setValue(QStringLiteral("Verkoop"), Money::round(table.value(QStringLiteral("Inkoop")).toDouble() * *factor));
    }
    table.setValue(QStringLiteral("LaatstePrWijziging"), QDate::currentDate());
}

void TDm_Artik::wwTable_ArtikelVerkoopChange(Table &table)
{
    table.setValue(QStringLiteral("LaatstePrWijziging"), QDate::currentDate());
}

void TDm_Artik::wwTable_ArtikelTydelykChange(Table &table)
{
    const double received = table.value(QStringLiteral("Tydelyk")).toDouble();
    if (received == 0)
        return;
    table.setValue(QStringLiteral("Voorraad"), table.value(QStringLiteral("Voorraad")).toDouble() + received);
    table.setValue(QStringLiteral("Tydelyk"), 0.0);
}

// ---- Finding ---------------------------------------------------------------

bool TDm_Artik::showArticle(qint64 autoId)
{
    const QVariant group = wwTable_ArtHulp.lookup(QStringLiteral("AutoId"), {autoId}, QStringLiteral("OpslagCode"));
    if (!group.isValid() || !wwTable_ArtGrpHulp.lookup(QStringLiteral("Id"), {group}, QStringLiteral("Id")).isValid())
        return false;
    wwTable_Artikel.checkBrowseMode();
    if (!wwTable_ArtGroep.locate(QStringLiteral("Id"), {group}))
        return false;
    return wwTable_Artikel.locate(QStringLiteral("AutoId"), {autoId});
}

bool TDm_Artik::openGroupList(Table &table) const
{
    if (!m_dbf.OpenTable(table, TableId::ArticleGroups))
        return false;
    table.setIndexName(groupIndex);
    return true;
}

bool TDm_Artik::openSupplierList(Table &table) const
{
    if (!m_dbf.OpenTable(table, TableId::Suppliers))
        return false;
    table.setIndexName(QStringLiteral("Naam"));  // on Zoekcode
    return true;
}

// ---- Group delete ----------------------------------------------------------

void TDm_Artik::deleteArticlesOfGroup(qint64 groupId)
{
    ViewRemoval::removeMatching(m_dbf, TableId::Articles, QStringLiteral("OpslagCode = %1").arg(groupId));
}

// The group's file is the outer transaction: should its commit fail after the articles went,
// the empty group is still there and deleting it again finishes the job.
void TDm_Artik::deleteGroup()
{
    if (wwTable_ArtGroep.isEmpty())
        return;
    wwTable_Artikel.checkBrowseMode();
    TableTransaction::run({&wwTable_ArtGroep, &wwTable_Artikel}, [this] { wwTable_ArtGroep.remove(); });
    wwTable_Artikel.refresh();
    wwTable_ArtHulp.refresh();
}

// ---- Copy buffer -----------------------------------------------------------

void TDm_Artik::prepareCopyBuffer()
{
    FieldDefs fields;
    for (int i = 0; i < wwTable_Artikel.fieldCount(); ++i) {
        FieldDef field = wwTable_Artikel.fieldDef(i);
        if (field.type == FieldType::AutoInc) {
            field.type = FieldType::Integer;
        } else if (field.type == FieldType::Memo) {
            field.type = FieldType::Alpha;
            field.size = bufferMemoSize;
        }
        fields.push_back(field);
    }
    m_system.dxCopy.createInMemory(fields);
}

void TDm_Artik::copyRows(const QList<int> &rows)
{
    Table &buffer = m_system.dxCopy;
    for (int row : rows) {
        if (row < 0 || row >= wwTable_Artikel.recordCount())
            continue;
        QVariantList values;
        for (int i = 0; i < buffer.storedFieldCount(); ++i)
            values << wwTable_Artikel.valueAt(row, wwTable_Artikel.fieldIndex(buffer.fieldDef(i).name));
        buffer.appendRecord(values);
    }
}

// Each article is found by its key on a cursor of its own, never taken from whatever row the
// view shows; an article deleted meanwhile is skipped. All stock changes or none.
void TDm_Artik::closeCopyMode(CloseKind kind, bool stockDeduction)
{
    Table &buffer = m_system.dxCopy;
    if (!buffer.isOpen())
        return;
    buffer.checkBrowseMode();
    if (kind != CloseKind::Sluiten) {
        buffer.emptyTable();
        return;
    }
    if (!stockDeduction)
        return;
    Table articles;
    m_dbf.SetTable(articles, TableId::Articles);
    articles.open();
    const int keyField = buffer.fieldIndex(QStringLiteral("AutoId"));
    const int quantityField = buffer.fieldIndex(QStringLiteral("Tydelyk"));
    articles.transaction([&] {
        for (int row = 0; row < buffer.recordCount(); ++row) {
            if (!articles.locate(QStringLiteral("AutoId"), {buffer.valueAt(row, keyField)}))
                continue;
            articles.edit();
            articles.setValue(QStringLiteral("Voorraad"), articles.value(QStringLiteral("Voorraad")).toDouble()
                                                              - buffer.valueAt(row, quantityField).toDouble());
            articles.post();
        }
    });
    wwTable_Artikel.refresh();
}

// ---- Bulk price change -----------------------------------------------------

// Reads and writes through one connection of its own in one transaction, so 200,000 articles
// cost two statements each and an interruption leaves every price as it was.
int TDm_Artik::changePrices(const PriceChangeOptions &options)
{
    wwTable_Artikel.checkBrowseMode();
    const double purchaseFactor = factorOf(options.purchasePercentage);
    const double salesFactor = factorOf(options.salesPercentage);
    const bool automaticSales = options.automaticSales && !options.sales;
    const bool autoVerkoop = autoSalesPrice();

    QHash<qint64, double> margins;
    const int idField = wwTable_ArtGrpHulp.fieldIndex(QStringLiteral("Id"));
    const int marginField = wwTable_ArtGrpHulp.fieldIndex(QStringLiteral("WinstPercentage"));
    wwTable_ArtGrpHulp.refresh();
    for (int row = 0; row < wwTable_ArtGrpHulp.recordCount(); ++row)
        margins.insert(wwTable_ArtGrpHulp.valueAt(row, idField).toLongLong(),
                       wwTable_ArtGrpHulp.valueAt(row, marginField).toDouble());

    LocalSql sql;
    sql.attach(QStringLiteral("a"), wwTable_Artikel.filePath());
    QString select = QStringLiteral("SELECT AutoId, Inkoop, Verkoop, Opslag, OpslagCode FROM a.records");
    QVariantList params;
    if (!options.allGroups) {
        if (wwTable_ArtGroep.isEmpty())
            return 0;
        select += QStringLiteral(" WHERE OpslagCode = ?");
        params << wwTable_ArtGroep.value(QStringLiteral("Id"));
    }

    int changed = 0;
    {
        Sqlite::Transaction transaction(sql.connection());
        const QList<QVariantList> articles = sql.rows(select, params);
        const QString date = options.effectiveDate.toString(Qt::ISODate);
        for (const QVariantList &article : articles) {
            const auto margin = margins.constFind(article[4].toLongLong());
            if (margin == margins.cend())
                continue;  // an article without a group keeps its prices
            const double opslag = article[3].toDouble();
            const double fa = factorOf(opslag != 0 ? opslag : *margin);
            double inkoop = article[1].toDouble();
            double verkoop = article[2].toDouble();
            if (options.purchase) {
                inkoop = PriceRounding::round(inkoop * purchaseFactor);
                if (autoVerkoop)
                    verkoop = Money::round(inkoop * fa);
            }
            if (options.sales)
                verkoop = PriceRounding::round(verkoop * salesFactor);
            else if (automaticSales)
                verkoop = PriceRounding::round(inkoop * fa);
            sql.execute(QStringLiteral("UPDATE a.records SET Inkoop = ?, Verkoop = ?, LaatstePrWijziging = ? "
                                       "WHERE AutoId = ?"),
                        {inkoop, verkoop, date, article[0]});
            ++changed;
        }
        transaction.commit();
    }
    const qint64 current = wwTable_Artikel.bookmark();
    wwTable_Artikel.refresh();
    wwTable_Artikel.gotoBookmark(current);
    wwTable_ArtHulp.refresh();
    return changed;
}
