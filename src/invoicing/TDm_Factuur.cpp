#include "invoicing/TDm_Factuur.h"

#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "settings/TDm_System.h"

#include <QHash>

namespace {

const QString linesIndex = QStringLiteral("Datum");      // KlantId, Datum, VolgNr
const QString allLinesIndex = QStringLiteral("Adres_Id"); // KlantId
const QString overviewIndex = QStringLiteral("KlantId");
const QString invoiceNumberIndex = QStringLiteral("FactNr");
const QString customerIndex = QStringLiteral("Naam");

// The selections in portable SQL over the stored fields; the values are bound.
const QString openLinesCondition = QStringLiteral("COALESCE(Status, 0) < 2");
const QString historyCondition = QStringLiteral("Status = 2");
const QString paidCondition = QStringLiteral("ABS(COALESCE(Totaal, 0) - COALESCE(Betaald, 0)) < ?");
const QString openCondition = QStringLiteral("ABS(COALESCE(Totaal, 0) - COALESCE(Betaald, 0)) >= ?");
const QString notExportedCondition = QStringLiteral("COALESCE(Exported, 0) = 0");

TDm_Factuur *openModule = nullptr;

struct Condition {
    QString sql;
    QVariantList params;
};

Condition linesCondition(TDm_Factuur::LinesView view)
{
    return {view == TDm_Factuur::LinesView::Open ? openLinesCondition : historyCondition, {}};
}

Condition overviewCondition(TDm_Factuur::OverviewFilter filter)
{
    using Filter = TDm_Factuur::OverviewFilter;
    switch (filter) {
    case Filter::Paid: return {paidCondition, {InvoiceRules::paidTolerance}};
    case Filter::Open: return {openCondition, {InvoiceRules::paidTolerance}};
    case Filter::NotExported: return {notExportedCondition, {}};
    case Filter::All: break;
    }
    return {};
}

double number(const Table &table, const QString &field) { return table.value(field).toDouble(); }

} // namespace

TDm_Factuur::TDm_Factuur(TDm_DBFuncties &databaseFunctions, TDm_System &system)
    : m_dbf(databaseFunctions), m_system(system)
{
    wwTable_Historie.events.onNewRecord = [this](Table &table) { wwTable_HistorieNewRecord(table); };
    wwTable_Historie.events.beforePost = [this](Table &table) { wwTable_HistorieBeforePost(table); };
    wwTable_Overzicht.events.onCalcFields = [this](Table &table) { wwTable_OverzichtCalcFields(table); };
    wwTable_OverzchtHulp.events.onCalcFields = [this](Table &table) { wwTable_OverzichtCalcFields(table); };
    wwTable_Klanten.events.onCalcFields = [this](Table &table) { wwTable_KlantenCalcFields(table); };
    declareFields();
    openTables();
    openModule = this;
}

TDm_Factuur::~TDm_Factuur()
{
    closeTables();
    if (openModule == this)
        openModule = nullptr;
}

TDm_Factuur *TDm_Factuur::instance() { return openModule; }

FieldDefs TDm_Factuur::vatBreakdownFields()
{
    return {
        {QStringLiteral("BtwCode"), FieldType::Alpha, 1},
        {QStringLiteral("Percentage"), FieldType::Number, 0},
        {QStringLiteral("Bedrag"), FieldType::Number, 0},
        {QStringLiteral("BtwBedrag"), FieldType::Number, 0},
    };
}

// ---- Tables ------------------------------------------------------------------

void TDm_Factuur::declareFields()
{
    wwTable_Klanten.addCalculatedField(QStringLiteral("LK"), FieldType::Integer);
    for (Table *lines : {&wwTable_Historie, &wwTable_HistorHulp})
        lines->addLookupField(QStringLiteral("Eh"), FieldType::Alpha, 5, QStringLiteral("Eenheid"), &m_system.wwTable_Eh,
                              QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    for (Table *overview : {&wwTable_Overzicht, &wwTable_OverzchtHulp}) {
        overview->addCalculatedField(QStringLiteral("Open"), FieldType::Money);
        overview->addCalculatedField(QStringLiteral("OpenDagen"), FieldType::Integer);
        overview->addCalculatedField(QStringLiteral("DagBoekNaam"), FieldType::Alpha, 10);
    }
}

// Order, links and selections are set before the tables open, so each view is read once. The
// auxiliary cursors open first: the customers then show from their first read which of them
// have lines. Stops at the first table that fails; OpenTable has told the user then.
void TDm_Factuur::openTables()
{
    wwTable_Klanten.setIndexName(customerIndex);
    wwTable_Historie.setIndexName(linesIndex);
    wwTable_Historie.setMasterSource(&wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("KlantId"));
    wwTable_Overzicht.setIndexName(overviewIndex);
    wwTable_Overzicht.setMasterSource(&wwTable_Klanten, QStringLiteral("AdresId"), QStringLiteral("KlantId"));
    wwTable_HistorHulp.setIndexName(allLinesIndex);
    wwTable_OverzchtHulp.setIndexName(invoiceNumberIndex);
    applyLinesView();
    applyOverviewFilter();

    m_ready = m_dbf.OpenTable(wwTable_HistorHulp, TableId::InvoiceLines)
              && m_dbf.OpenTable(wwTable_OverzchtHulp, TableId::InvoiceOverview);
    if (m_ready)
        m_customersWithRecords = customerSet();
    m_ready = m_ready && m_dbf.OpenTable(wwTable_Klanten, TableId::Customers)
              && m_dbf.OpenTable(wwTable_Overzicht, TableId::InvoiceOverview)
              && m_dbf.OpenTable(wwTable_Historie, TableId::InvoiceLines)
              && m_dbf.OpenTable(wwTable_KlantHulp, TableId::Customers)
              && m_dbf.OpenTable(wwTable_ArtGrpHulp, TableId::ArticleGroups);
    dxMemDataBtw.createInMemory(vatBreakdownFields());
    if (!m_ready)
        return;
    wwTable_Historie.setFieldChangeHandler(QStringLiteral("Inkoop"), [this](Table &, int) { BerekenVerkoop(); });
    wwTable_Historie.setFieldChangeHandler(QStringLiteral("Toeslag"), [this](Table &, int) { BerekenVerkoop(); });
    for (const char *field : {"Aantal", "Korting", "Verkoop"})
        wwTable_Historie.setFieldChangeHandler(QLatin1String(field), [this](Table &, int) { BerekenTotaal(); });
}

void TDm_Factuur::closeTables()
{
    for (Table *table : {&wwTable_ArtGrpHulp, &wwTable_OverzchtHulp, &wwTable_Overzicht, &wwTable_HistorHulp,
                         &wwTable_Historie, &wwTable_KlantHulp, &wwTable_Klanten, &dxMemDataBtw}) {
        try {
            table->close();
        } catch (const EngineError &) {
            // Closing does not fail in practice, and a destructor must not throw.
        }
    }
}

// ---- Selections ----------------------------------------------------------------

// A selection that does not change is not applied again: each application reads the views.
void TDm_Factuur::setLinesView(LinesView view)
{
    if (view == m_linesView)
        return;
    m_linesView = view;
    applyLinesView();
    if (m_treeSource == TreeSource::Lines)
        readCustomersWithRecords();
}

void TDm_Factuur::applyLinesView()
{
    const Condition condition = linesCondition(m_linesView);
    for (Table *lines : {&wwTable_Historie, &wwTable_HistorHulp})
        lines->setRecordFilter(condition.sql, condition.params);
}

void TDm_Factuur::setOverviewFilter(OverviewFilter filter)
{
    if (filter == m_overviewFilter)
        return;
    m_overviewFilter = filter;
    applyOverviewFilter();
    if (m_treeSource == TreeSource::Overview)
        readCustomersWithRecords();
}

void TDm_Factuur::applyOverviewFilter()
{
    const Condition condition = overviewCondition(m_overviewFilter);
    for (Table *overview : {&wwTable_Overzicht, &wwTable_OverzchtHulp})
        overview->setRecordFilter(condition.sql, condition.params);
}

void TDm_Factuur::setTreeSource(TreeSource source)
{
    if (source == m_treeSource)
        return;
    m_treeSource = source;
    readCustomersWithRecords();
}

void TDm_Factuur::refreshCustomers()
{
    if (!m_ready)
        return;
    m_customersWithRecords = customerSet();
    const qint64 current = wwTable_Klanten.bookmark();
    wwTable_Klanten.refresh();
    if (current)
        wwTable_Klanten.gotoBookmark(current);
}

// One query for all customers, so the tree's pictures cost nothing per customer.
QSet<qint64> TDm_Factuur::customerSet() const
{
    const bool lines = m_treeSource == TreeSource::Lines;
    const Condition condition = lines ? linesCondition(m_linesView) : overviewCondition(m_overviewFilter);
    QString sql = QStringLiteral("SELECT DISTINCT KlantId FROM %1.records").arg(lines ? QLatin1String("h") : QLatin1String("o"));
    if (!condition.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    QSet<qint64> customers;
    for (const QVariantList &row : sums().rows(sql, condition.params))
        customers.insert(row.value(0).toLongLong());
    return customers;
}

// The customers are read again only when the set changed, so LK follows without the views
// below them being read for nothing.
void TDm_Factuur::readCustomersWithRecords()
{
    if (!m_ready)
        return;
    QSet<qint64> customers = customerSet();
    if (customers == m_customersWithRecords)
        return;
    m_customersWithRecords = std::move(customers);
    const qint64 current = wwTable_Klanten.bookmark();
    wwTable_Klanten.refresh();
    if (current)
        wwTable_Klanten.gotoBookmark(current);
}

void TDm_Factuur::wwTable_KlantenCalcFields(Table &table)
{
    const QVariant id = table.value(QStringLiteral("AdresId"));
    table.setValue(QStringLiteral("LK"), !id.isNull() && m_customersWithRecords.contains(id.toLongLong()) ? id : QVariant());
}

// ---- Lines ---------------------------------------------------------------------

QString TDm_Factuur::defaultVatCode() const
{
    const Table &vat = m_system.wwTable_Btw;
    if (!vat.isOpen() || vat.isEmpty())
        return {};
    return vat.valueAt(0, vat.fieldIndex(QStringLiteral("BtwId"))).toString();
}

void TDm_Factuur::wwTable_HistorieNewRecord(Table &table)
{
    table.setValue(QStringLiteral("Datum"), m_lastLineDate.date());
    table.setValue(QStringLiteral("BtwCode"), defaultVatCode());
    table.setValue(QStringLiteral("Status"), 0);
}

void TDm_Factuur::wwTable_HistorieBeforePost(Table &table)
{
    if (number(table, QStringLiteral("Korting")) > InvoiceRules::maximumDiscount)
        throw EngineError(EngineError::General, QStringLiteral("De korting mag niet meer dan 100% zijn."));
    table.setValue(QStringLiteral("Totaal"), InvoiceRules::lineTotal(number(table, QStringLiteral("Aantal")),
                                                                      number(table, QStringLiteral("Verkoop")),
                                                                      number(table, QStringLiteral("Korting"))));
    const QDate datum = table.value(QStringLiteral("Datum")).toDate();
    if (datum.isValid())
        m_lastLineDate = QDateTime(datum, QTime::currentTime());
}

void TDm_Factuur::BerekenVerkoop()
{
    Table &line = wwTable_Historie;
    if (!line.isEditing())
        return;
    line.setValue(QStringLiteral("Verkoop"),
                  InvoiceRules::PrijsMetToeslag(number(line, QStringLiteral("Inkoop")), number(line, QStringLiteral("Toeslag"))));
}

void TDm_Factuur::BerekenTotaal()
{
    Table &line = wwTable_Historie;
    if (!line.isEditing())
        return;
    line.setValue(QStringLiteral("Totaal"),
                  InvoiceRules::lineTotal(number(line, QStringLiteral("Aantal")), number(line, QStringLiteral("Verkoop")),
                                          number(line, QStringLiteral("Korting"))));
}

QString TDm_Factuur::articleLineText(const QString &omschrijvingLang, const QStringList &attributes)
{
    QStringList parts;
    for (const QString &attribute : attributes) {
        const QString trimmed = attribute.simplified();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.isEmpty() ? omschrijvingLang : omschrijvingLang + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

int TDm_Factuur::appendArticleLines(const Table &buffer)
{
    if (!m_ready || !buffer.isOpen() || buffer.isEmpty())
        return 0;
    if (wwTable_Klanten.isEmpty())
        throw EngineError(EngineError::InvalidState, QStringLiteral("Kies eerst een klant."));
    Table &lines = wwTable_Historie;
    lines.checkBrowseMode();
    const QVariant klantId = wwTable_Klanten.value(QStringLiteral("AdresId"));
    const auto value = [&](int row, const char *field) { return buffer.valueAt(row, buffer.fieldIndex(QLatin1String(field))); };
    int appended = 0;
    try {
        TableTransaction transaction({&lines});
        for (int row = 0; row < buffer.recordCount(); ++row) {
            lines.append();
            lines.setValue(QStringLiteral("KlantId"), klantId);
            lines.setValue(QStringLiteral("ArtikelId"), value(row, "AutoId"));
            lines.setValue(QStringLiteral("ArtikelNr"), value(row, "Artikelnr"));
            lines.setValue(QStringLiteral("Aantal"), value(row, "Tydelyk"));
            lines.setValue(QStringLiteral("Eenheid"), value(row, "Eenheid"));
            lines.setValue(QStringLiteral("Omschrijving"),
                           articleLineText(value(row, "OmschrijvingLang").toString(),
                                           {value(row, "Maat").toString(), value(row, "Soort").toString(),
                                            value(row, "Kleur").toString(), value(row, "Hoogte").toString(),
                                            value(row, "Bloei").toString()}));
            lines.setValue(QStringLiteral("Inkoop"), value(row, "Inkoop"));
            lines.setValue(QStringLiteral("Verkoop"), value(row, "Verkoop"));
            lines.setValue(QStringLiteral("BtwCode"), value(row, "BtwCode"));
            lines.setValue(QStringLiteral("OpslagCode"), value(row, "OpslagCode"));
            lines.setValue(QStringLiteral("IdLeverancier"), value(row, "IdLeverancier"));
            lines.post();
            ++appended;
        }
        transaction.commit();
    } catch (...) {
        lines.cancel();
        lines.refresh();
        throw;
    }
    lines.refresh();
    readCustomersWithRecords();
    return appended;
}

qint64 TDm_Factuur::hourUnit() const
{
    const Table &units = m_system.wwTable_Eh;
    if (!units.isOpen())
        return 0;
    const int abbreviation = units.fieldIndex(QStringLiteral("EhAfkorting"));
    const int id = units.fieldIndex(QStringLiteral("EenheidId"));
    for (int row = 0; row < units.recordCount(); ++row) {
        if (units.valueAt(row, abbreviation).toString().startsWith(QLatin1Char('u'), Qt::CaseInsensitive))
            return units.valueAt(row, id).toLongLong();
    }
    return 0;
}

void TDm_Factuur::applyWorkTime(const QTime &van, const QTime &tot)
{
    Table &line = wwTable_Historie;
    if (!line.isEditing())
        line.edit();
    line.setValue(QStringLiteral("Aantal"), InvoiceRules::workHours(van, tot));
    line.setValue(QStringLiteral("Omschrijving"), InvoiceRules::workTimeText(van, tot));
    if (const qint64 unit = hourUnit())
        line.setValue(QStringLiteral("Eenheid"), unit);
}

int TDm_Factuur::reopenLines(const QList<qint64> &historIds)
{
    if (!m_ready || historIds.isEmpty())
        return 0;
    Table lines;
    m_dbf.SetTable(lines, TableId::InvoiceLines);
    lines.open();
    int changed = 0;
    {
        TableTransaction transaction({&lines});
        for (const qint64 id : historIds) {
            if (!lines.locate(QStringLiteral("HistorId"), {id}))
                continue;
            lines.edit();
            lines.setValue(QStringLiteral("Status"), 0);
            lines.post();
            ++changed;
        }
        transaction.commit();
    }
    wwTable_Historie.refresh();
    wwTable_HistorHulp.refresh();
    readCustomersWithRecords();
    return changed;
}

// ---- Overview ------------------------------------------------------------------

void TDm_Factuur::wwTable_OverzichtCalcFields(Table &table)
{
    const double totaal = number(table, QStringLiteral("Totaal"));
    const double betaald = number(table, QStringLiteral("Betaald"));
    table.setValue(QStringLiteral("Open"), InvoiceRules::openAmount(totaal, betaald));
    const std::optional<int> days =
        InvoiceRules::openDays(totaal, betaald, table.value(QStringLiteral("FactDatum")).toDate(),
                               table.value(QStringLiteral("Datum")).toDate(), today());
    table.setValue(QStringLiteral("OpenDagen"), days ? QVariant(*days) : QVariant());
    table.setValue(QStringLiteral("DagBoekNaam"), InvoiceRules::journalName(table.value(QStringLiteral("DagBoek")).toInt()));
}

// ---- Sums ----------------------------------------------------------------------

LocalSql &TDm_Factuur::sums() const
{
    if (!m_sums) {
        auto sql = std::make_unique<LocalSql>();
        sql->attach(QStringLiteral("h"), wwTable_HistorHulp.filePath());
        sql->attach(QStringLiteral("o"), wwTable_OverzchtHulp.filePath());
        m_sums = std::move(sql);
    }
    return *m_sums;
}

double TDm_Factuur::openLinesTotal(qint64 klantId) const
{
    if (!m_ready)
        return 0;
    return sums()
        .value(QStringLiteral("SELECT SUM(T1.Totaal) AS Totaalbedrag FROM h.records T1 WHERE T1.KlantId = ? AND ")
                   + QStringLiteral("COALESCE(T1.Status, 0) < 2"),
               {klantId})
        .toDouble();
}

TDm_Factuur::OverviewSums TDm_Factuur::overviewSums(qint64 klantId) const
{
    if (!m_ready)
        return {};
    const QList<QVariantList> rows = sums().rows(
        QStringLiteral("SELECT SUM(T1.Totaal) AS Totaalbedrag, SUM(T1.Betaald) AS TotaalBetaald FROM o.records T1 "
                       "WHERE T1.KlantId = ?"),
        {klantId});
    if (rows.isEmpty())
        return {};
    return {rows[0].value(0).toDouble(), rows[0].value(1).toDouble()};
}

// ---- VAT breakdown ---------------------------------------------------------------

void TDm_Factuur::clearVatBreakdown()
{
    dxMemDataBtw.emptyTable();
}

void TDm_Factuur::addToVatBreakdown(const QString &code, double amount)
{
    Table &breakdown = dxMemDataBtw;
    if (breakdown.locate(QStringLiteral("BtwCode"), {code})) {
        breakdown.edit();
        breakdown.setValue(QStringLiteral("Bedrag"), number(breakdown, QStringLiteral("Bedrag")) + amount);
    } else {
        breakdown.append();
        breakdown.setValue(QStringLiteral("BtwCode"), code);
        breakdown.setValue(QStringLiteral("Percentage"), m_system.vatPercentage(code).value_or(0.0));
        breakdown.setValue(QStringLiteral("Bedrag"), amount);
    }
    breakdown.setValue(QStringLiteral("BtwBedrag"), InvoiceRules::vatOf(number(breakdown, QStringLiteral("Percentage")),
                                                                         number(breakdown, QStringLiteral("Bedrag"))));
    breakdown.post();
}

QList<InvoiceRules::VatRow> TDm_Factuur::vatBreakdown() const
{
    const Table &breakdown = dxMemDataBtw;
    QList<InvoiceRules::VatRow> rows;
    const int code = breakdown.fieldIndex(QStringLiteral("BtwCode"));
    const int percentage = breakdown.fieldIndex(QStringLiteral("Percentage"));
    const int amount = breakdown.fieldIndex(QStringLiteral("Bedrag"));
    for (int row = 0; row < breakdown.recordCount(); ++row) {
        const double p = breakdown.valueAt(row, percentage).toDouble();
        const double a = breakdown.valueAt(row, amount).toDouble();
        rows << InvoiceRules::VatRow{breakdown.valueAt(row, code).toString(), p, a, InvoiceRules::vatOf(p, a)};
    }
    return rows;
}

QList<InvoiceRules::VatRow> TDm_Factuur::vatBreakdownOfLines(qint64 klantId)
{
    clearVatBreakdown();
    if (!m_ready)
        return {};
    const Condition condition = linesCondition(m_linesView);
    QVariantList params{klantId};
    params << condition.params;
    const QList<QVariantList> rows = sums().rows(
        QStringLiteral("SELECT BtwCode, Totaal FROM h.records WHERE KlantId = ? AND ") + condition.sql
            + QStringLiteral(" ORDER BY Datum, VolgNr, HistorId"),
        params);
    for (const QVariantList &row : rows)
        addToVatBreakdown(row.value(0).toString(), row.value(1).toDouble());
    return vatBreakdown();
}

// ---- Payments --------------------------------------------------------------------

QList<qint64> TDm_Factuur::invoicesNumbered(const QString &factNr) const
{
    QList<qint64> ids;
    if (!m_ready)
        return ids;
    for (const QVariantList &row :
         sums().rows(QStringLiteral("SELECT OverzichtId FROM o.records WHERE FactNr = ? ORDER BY OverzichtId"), {factNr}))
        ids << row.value(0).toLongLong();
    return ids;
}

QString TDm_Factuur::paymentProblem(const Payment &payment, Table &invoices) const
{
    const QString number = payment.factNr.isEmpty() ? QString::number(payment.overzichtId) : payment.factNr;
    if (payment.overzichtId <= 0 || !invoices.locate(QStringLiteral("OverzichtId"), {payment.overzichtId}))
        return QStringLiteral("Factuur %1 bestaat niet (meer) in het factuuroverzicht.").arg(number);
    if (!payment.factNr.isEmpty() && invoices.value(QStringLiteral("FactNr")).toString() != payment.factNr)
        return QStringLiteral("Factuur %1 is intussen gewijzigd; kies het factuurnummer opnieuw.").arg(number);
    if (!payment.datum.isValid())
        return QStringLiteral("Betaling op factuur %1 heeft geen betaaldatum.").arg(number);
    if (payment.bedrag == 0)
        return QStringLiteral("Betaling op factuur %1 heeft geen bedrag.").arg(number);
    if (payment.dagBoek < InvoiceRules::firstJournal || payment.dagBoek > InvoiceRules::lastJournal)
        return QStringLiteral("Betaling op factuur %1 heeft geen geldig dagboek.").arg(number);
    return {};
}

QStringList TDm_Factuur::bookPayments(const QList<Payment> &payments)
{
    if (!m_ready)
        return {QStringLiteral("Het factuuroverzicht is niet geopend.")};
    Table invoices;
    m_dbf.SetTable(invoices, TableId::InvoiceOverview);
    invoices.open();
    QStringList problems;
    {
        TableTransaction transaction({&invoices});
        for (const Payment &payment : payments) {
            const QString problem = paymentProblem(payment, invoices);
            if (!problem.isEmpty()) {
                problems << problem;
                continue;
            }
            invoices.edit();
            invoices.setValue(QStringLiteral("Datum"), payment.datum);
            invoices.setValue(QStringLiteral("Betaald"), number(invoices, QStringLiteral("Betaald")) + payment.bedrag);
            invoices.setValue(QStringLiteral("DagBoek"), payment.dagBoek);
            invoices.post();
        }
        if (problems.isEmpty())
            transaction.commit();
    }
    if (!problems.isEmpty())
        return problems;
    for (Table *overview : {&wwTable_Overzicht, &wwTable_OverzchtHulp}) {
        const qint64 current = overview->bookmark();
        overview->refresh();
        if (current)
            overview->gotoBookmark(current);
    }
    if (m_treeSource == TreeSource::Overview)
        readCustomersWithRecords();
    return {};
}
