#pragma once

#include "database/Table.h"
#include "invoicing/InvoiceRules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LocalSql;
class TDm_DBFuncties;
class TDm_System;

// The invoicing data module: the customers, their invoice lines and their booked invoices.
//
// Rules it keeps: a new line is dated with the last line posted and gets the first VAT code;
// before every post a line's total follows from its quantity, sales price and discount (a
// discount above 100 % is refused); the overview shows the open amount in cents and the days an
// invoice is or was open; the lines are shown as open (status 0 and 1) or as history (status 2),
// the invoices as all, paid, open or not yet exported, and the customers know whether they have
// records in that selection; payments are booked all together or not at all. Every post is on
// disk when it returns (the table engine writes through).
//
// One instance at a time while the invoicing window is open; instance() reaches it.
class TDm_Factuur final : public QObject {
    Q_OBJECT
public:
    TDm_Factuur(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~TDm_Factuur() override;

    TDm_Factuur(const TDm_Factuur &) = delete;
    TDm_Factuur &operator=(const TDm_Factuur &) = delete;

    // The module that is open, or nullptr.
    static TDm_Factuur *instance();

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    TDm_System &system() const { return m_system; }
    // True when every table opened.
    bool isReady() const { return m_ready; }

    // ---- Tables ------------------------------------------------------------
    Table wwTable_Klanten;       // 0Adres by "Naam"; LK: the customer has records in the tree's selection
    Table wwTable_Historie;      // 0Histor of the customer by "Datum"; Eh
    Table wwTable_Overzicht;     // 0Overz of the customer; Open, OpenDagen, DagBoekNaam
    Table wwTable_HistorHulp;    // 0Histor of all customers by "Adres_Id"
    Table wwTable_OverzchtHulp;  // 0Overz of all customers by FactNr; Open, OpenDagen
    Table wwTable_KlantHulp;     // 0Adres, unlinked
    Table wwTable_ArtGrpHulp;    // 0ArtGrp, unlinked
    Table dxMemDataBtw;          // VAT breakdown of the invoice being printed

    // ---- Selections ----------------------------------------------------------
    enum class LinesView { Open, History };  // status 0 and 1, or status 2
    enum class OverviewFilter { All, Paid, Open, NotExported };
    enum class TreeSource { Lines, Overview };

    // On both line cursors, and on both overview cursors.
    void setLinesView(LinesView view);
    LinesView linesView() const { return m_linesView; }
    void setOverviewFilter(OverviewFilter filter);
    OverviewFilter overviewFilter() const { return m_overviewFilter; }
    // Which selection the customers' LK reflects; re-reads which customers have records.
    void setTreeSource(TreeSource source);
    TreeSource treeSource() const { return m_treeSource; }
    bool customerHasRecords(qint64 adresId) const { return m_customersWithRecords.contains(adresId); }
    // Re-reads the customers and which of them have records, keeping the current customer.
    void refreshCustomers();

    // ---- Line arithmetic -------------------------------------------------------
    // On the line being edited in wwTable_Historie.
    void BerekenVerkoop();
    void BerekenTotaal();

    // The date a new line gets: that of the last line posted, at first today.
    QDate lastLineDate() const { return m_lastLineDate.date(); }

    // Appends one line per row of an article buffer (the fields of the article register plus
    // the quantity in Tydelyk) to the current customer, in one transaction. Returns the count.
    int appendArticleLines(const Table &buffer);
    // The line text of an article: the long description and its trimmed plant attributes.
    static QString articleLineText(const QString &omschrijvingLang, const QStringList &attributes);

    // The first unit whose abbreviation starts with "u" (hours); 0 when there is none.
    qint64 hourUnit() const;
    // Fills the line being edited with the work time from van to tot: hours, text and hour unit.
    void applyWorkTime(const QTime &van, const QTime &tot);

    // Sets the status of these lines back to 0 ("Opnieuw"), in one transaction; numbers and
    // dates stay. Returns the number of lines changed.
    int reopenLines(const QList<qint64> &historIds);

    // ---- Sums ------------------------------------------------------------------
    // The customer's lines with status 0 and 1.
    double openLinesTotal(qint64 klantId) const;
    struct OverviewSums {
        double totaal = 0;
        double betaald = 0;
        double open() const { return totaal - betaald; }
    };
    OverviewSums overviewSums(qint64 klantId) const;

    // ---- VAT breakdown ---------------------------------------------------------
    void clearVatBreakdown();
    // Adds a line amount excluding VAT to the row of its code (percentage from the VAT table).
    void addToVatBreakdown(const QString &code, double amount);
    // The rows with their VAT = percentage × amount × 0.01, in the breakdown's order.
    QList<InvoiceRules::VatRow> vatBreakdown() const;
    // The breakdown of the customer's lines in the current lines view.
    QList<InvoiceRules::VatRow> vatBreakdownOfLines(qint64 klantId);

    // ---- Payments --------------------------------------------------------------
    struct Payment {
        qint64 overzichtId = 0;  // the invoice, as chosen in the lookup
        QString factNr;          // its number, checked against the invoice
        QDate datum;
        double bedrag = 0;
        int dagBoek = 0;
    };
    // Books every payment in one transaction: Betaald grows by the amount, Datum and DagBoek
    // become those of the payment. When one cannot be booked nothing is, and the returned list
    // holds a Dutch reason per refused payment; empty on success.
    QStringList bookPayments(const QList<Payment> &payments);
    // The overview rows with this invoice number (numbers need not be unique).
    QList<qint64> invoicesNumbered(const QString &factNr) const;

    // The date of today, replaceable for tests.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    static FieldDefs vatBreakdownFields();

private:
    void declareFields();
    void openTables();
    void closeTables();
    void wwTable_HistorieNewRecord(Table &table);
    void wwTable_HistorieBeforePost(Table &table);
    void wwTable_OverzichtCalcFields(Table &table);
    void wwTable_KlantenCalcFields(Table &table);
    void applyLinesView();
    void applyOverviewFilter();
    QSet<qint64> customerSet() const;
    void readCustomersWithRecords();
    QString paymentProblem(const Payment &payment, Table &invoices) const;
    LocalSql &sums() const;
    QString defaultVatCode() const;

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    bool m_ready = false;
    QDateTime m_lastLineDate = QDateTime::currentDateTime();
    LinesView m_linesView = LinesView::Open;
    OverviewFilter m_overviewFilter = OverviewFilter::All;
    TreeSource m_treeSource = TreeSource::Lines;
    QSet<qint64> m_customersWithRecords;
    mutable std::unique_ptr<LocalSql> m_sums;
};
