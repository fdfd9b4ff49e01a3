#pragma once

#include "database/Table.h"

#include <QObject>
#include <QString>

class TDm_DBFuncties;
class TDm_System;

// The address data module: customers, employees, suppliers and subcontractors (two filtered
// views of one table) and the supplier groups, with the page list of the addresses window.
//
// Rules it keeps: a new customer gets the settings' last relation number plus one, and only
// posting that customer stores the number in the settings; each supplier view forces its
// relation code on every post; deleting a customer removes everything that refers to it in
// one transaction; a supplier group still in use cannot be deleted. Every post is on disk when
// it returns (the table engine writes through), so no table needs saving afterwards.
//
// One instance at a time: windows reach it through AdresModuleRef.
class TDm_Adres final : public QObject {
    Q_OBJECT
public:
    TDm_Adres(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~TDm_Adres() override;

    TDm_Adres(const TDm_Adres &) = delete;
    TDm_Adres &operator=(const TDm_Adres &) = delete;

    // The module that is open, or nullptr.
    static TDm_Adres *instance();

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    TDm_System &system() const { return m_system; }

    Table wwTable_Klanten;     // 0Adres
    Table wwTable_Werknemers;  // 0Werkn
    Table wwTable_Leverancier; // 0Lever, "Relatiecode = 1"
    Table wwTable_Derden;      // 0Lever, "Relatiecode = 2"
    Table wwTable_LevGrp;      // 0LevGrp
    Table dxMemData;           // page list: Id, Groep

    // True when every table opened.
    bool isReady() const { return m_ready; }

    // The view of an address page (0 to 3) or the supplier groups (4).
    Table &pageTable(int page);
    // The page list's group of the page, as the window tree shows it.
    QString pageGroup(int page) const;
    // A filter the user sets on a page comes on top of the view's own, so the supplier views
    // keep their relation code; an empty expression shows the whole view again. Throws
    // EngineError (and leaves the view as it was) when the expression is refused.
    void setPageFilter(int page, const QString &expression);
    // Whether the page shows fewer rows than its own filter allows.
    bool hasUserFilter(int page);

    // The number a new customer gets from the settings' Relnr: that number plus one, where a
    // text that is not a number counts as 0.
    static QString nextRelationNumber(const QVariant &lastNumber);
    // The number handed to the customer being entered; empty when none is being entered.
    QString handedOutRelationNumber() const { return m_newCustomer ? m_relationNumber : QString(); }

    // Deletes the current address of a page after asking twice; shows why when it fails.
    // True when the record is gone.
    bool deleteAddress(int page);
    // Deletes the current supplier group after asking twice. Refused with a message while
    // suppliers or subcontractors refer to it.
    bool deleteSupplierGroup();
    // How many suppliers and subcontractors belong to the group.
    int supplierGroupUsage(qint64 relatieType) const;

    static QString confirmDeleteAddressText();
    static QString confirmDeleteGroupText(const QString &group);
    static QString confirmIrreversibleText();

private:
    void openTables();
    void fillPageList();
    void wwTable_KlantenNewRecord(Table &table);
    void wwTable_KlantenBeforePost(Table &table);
    void wwTable_KlantenBeforeDelete(Table &table);
    void wwTable_LevGrpBeforeDelete(Table &table);
    void clearNewCustomerMark(Table &table);
    static QString ownPageFilter(int page);
    bool confirmDelete(const QString &firstQuestion) const;
    bool removeCurrent(Table &table);

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    bool m_ready = false;
    bool m_newCustomer = false;
    QString m_relationNumber;
};
