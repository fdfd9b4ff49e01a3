#pragma once

#include "database/Table.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TDm_DBFuncties;
class TDm_System;

// The norms data module: work groups, norms with their material lists, and the standard
// locations, with the auxiliary views the lookups and bulk work use.
//
// Rules it keeps: a change of any of the five norms or the three amounts dates the norm
// today; a post refused for a duplicate number reads "Dit nummer bestaat al!" and leaves the
// record in edit; deleting a group deletes its norms and deleting a norm its material rows,
// all of it or none of it. Every post is on disk when it returns (the table engine writes
// through). It also fills the copy buffers for the estimate, copies and pastes norms within
// the register through the temporary tables and brings material amounts up to date from the
// article prices.
//
// One instance at a time: windows reach it through NormenModuleRef.
class TDm_Normen final : public QObject {
    Q_OBJECT
public:
    TDm_Normen(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~TDm_Normen() override;

    TDm_Normen(const TDm_Normen &) = delete;
    TDm_Normen &operator=(const TDm_Normen &) = delete;

    // The module that is open, or nullptr.
    static TDm_Normen *instance();

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    TDm_System &system() const { return m_system; }

    Table wwTable_Groep;     // 0Groep; lookup LkUpWrkNr
    Table wwTable_Norm;      // 0Norm, the norms of the current group; lookups Eh, LkDet; calculated Detail
    Table wwTable_Detail;    // 0Detail, the material rows of the current norm; article lookups, calculated Totaal
    Table wwTable_Locatie;   // 0Locat by LocatieNummer
    Table wwTable_NormHulp;  // 0Norm, unlinked
    Table wwTable_DetHulp;   // 0Detail, unlinked
    Table wwTable_ArtHulp;   // 0Artik, unlinked

    // Display formats of the five norms and of the three amounts.
    // Display label of the norm view's field Derden.
    static QString derdenLabel() { return QStringLiteral("Onderaannemer"); }
    static QString duplicateNumberText() { return QStringLiteral("Dit nummer bestaat al!"); }

    // True when every table opened.
    bool isReady() const { return m_ready; }
    // True when the detail lookup Prijs shows the sales price (settings flag MateriaalVerk).
    bool salesPrices() const { return m_salesPrices; }

    // ---- Views ------------------------------------------------------------------------

    // "Alfabet" orders the groups by Omschrijving, "Nummer" by GroepNummer.
    enum class GroupOrder { Alfabet, Nummer };
    void setGroupOrder(GroupOrder order);
    // Makes the group with this number current; false when there is none.
    bool showGroup(int groepNummer);
    // Makes the location with this number current; false when there is none.
    bool showLocation(int locatieNummer);
    // Makes the norm current (its group first); false when it does not exist.
    bool showNorm(qint64 autoId);
    // The key of the norm with this work number in the group with this number, if any.
    std::optional<qint64> findNorm(int groepNummer, int werknummer) const;
    // The keys of the norms at these rows of the norm view (a grid's selection).
    QList<qint64> normKeysAt(const QList<int> &rows) const;
    // Refreshes the norm and detail views and the auxiliary views behind the lookups.
    void refreshViews();

    // ---- Posting ----------------------------------------------------------------------

    // Posts the record when it is being edited or inserted; true when it is stored (or there
    // was nothing to post). A duplicate number shows "Dit nummer bestaat al!" (warning), other
    // engine errors their own message; the record then stays in edit mode.
    bool post(Table &table);
    // Entering the material tab: a new, unposted norm is posted and put back in edit, so its
    // material rows can refer to its key. False when it could not be posted: the tab must not
    // be entered then (nothing may be added to a norm that does not exist).
    bool prepareMaterialTab();

    // ---- Deleting ---------------------------------------------------------------------

    // Asks "Weet u zeker dat u deze groep met inhoud wilt verwijderen?" and then "Dit kan niet
    // ongedaan gemaakt worden weet u het zeker?"; on two Yes answers deletes the current group
    // with its norms and their material rows. True when deleted.
    bool GroepWissen();
    // Deletes the current group with its norms and their material rows, all or nothing;
    // throws EngineError on failure (as the other Delete calls do).
    void deleteGroup();
    // Asks "Weet u zeker dat u deze regel(s) wilt wissen?" and on Yes deletes the norms with
    // their material rows. True when deleted.
    bool askAndDeleteNorms(const QList<qint64> &normIds);
    // Deletes the norms with their material rows, all or nothing.
    void deleteNorms(const QList<qint64> &normIds);
    // Deletes the current norm with its material rows, all or nothing.
    void deleteNorm();
    // Deletes the current material row.
    void deleteDetail();

    // ---- Material list ----------------------------------------------------------------

    struct DetailTotals {
        double Detailtotaal = 0;  // sum of Aantal x price (purchase, or sales with MateriaalVerk)
        double Tijdtotaal = 0;    // sum of Aantal x the article's Tijdsduur
    };
    // The totals over the material rows of a norm (the current norm without an argument).
    DetailTotals detailTotals() const;
    DetailTotals detailTotals(qint64 normId) const;
    // Leaving the material tab: when a total is not zero, puts the current norm in edit and
    // sets Materiaal to Detailtotaal and Norm_<chosenNorm> (1 to 5, the "Norm" radio group) to
    // Tijdtotaal, each only when its total is not zero. The norm is left in edit for the
    // window to post. True when the norm was changed.
    bool takeDetailTotals(int chosenNorm);
    // True when the current norm has material rows: its Materiaal is then read-only.
    bool materialLocked() const;
    // "Invoeren" on the material tab, after the articles window closed in copy mode: one
    // material row per row of dxCopy (Aantal from Tydelyk, ArtikelId from AutoId), then closes
    // dxCopy. Returns the number of rows added.
    int addArticlesFromCopyBuffer();

    // ---- Copy to the estimate -----------------------------------------------------------

    struct CopyResult {
        int groepNummer = 0;    // the current group's number
        int locatieNummer = 0;  // the current location's number, 0 without the location chooser
        int norms = 0;          // norms put in dxCopy
    };
    // Builds dxCopy (norm view fields) and dxCopy2 (detail view fields) anew and fills them
    // with these norms and their material rows; a key that is no norm is skipped. Callable
    // without a window. Returns the number of norms copied; throws EngineError on failure.
    int fillCopyBuffers(const QList<qint64> &normIds);
    // Action_Kopieer: fills the buffers and returns the group and location numbers; a failure
    // is shown and leaves norms at 0.
    CopyResult copyToEstimate(const QList<qint64> &normIds, bool withLocation);

    // ---- Copy and paste within the register ------------------------------------------------

    // "Kopieren": the norms and their material rows go to the temporary tables (307, 308),
    // both made empty first. True when done ("Plakken" may be enabled then).
    bool copyRows(const QList<qint64> &normIds);
    // True while copied norms wait to be pasted.
    bool canPaste() const { return m_pasteReady; }
    // "Plakken": appends the copied norms to the current group with minus their work number
    // and their own change date, with their material rows, in one transaction; then removes
    // the two temporary tables. A duplicate work number pastes nothing and shows "Dit nummer
    // bestaat al!" (the copy stays for another try). Returns the number of norms pasted, or -1
    // on failure.
    int pasteRows();

    // ---- Price update -------------------------------------------------------------------------

    static QString updatePricesQuestion();
    static QString updatePricesCaption() { return QStringLiteral("Detailstaten aanpassen?"); }
    // "Update prijzen": asks, and on OK runs updatePrices. Returns the number of norms changed,
    // or -1 when the user cancelled or it failed.
    int askAndUpdatePrices();
    // Sets Materiaal of every norm with material rows to the sum of Aantal x the article's
    // purchase price, skipping rows without a known article; a zero sum leaves the norm alone.
    // In one transaction. Returns the number of norms changed.
    int updatePrices();

private:
    void declareFields();
    void openTables();
    void closeTables();
    void wwTable_NormCalcFields(Table &table);
    void wwTable_DetailCalcFields(Table &table);
    void valueFieldChange(Table &table);
    void deleteNormsOfGroup(qint64 groupId);
    // A cursor of the module's own on a table, outside its views; throws when the file cannot be
    // opened.
    void openCursor(Table &table, int identifier);
    void deleteDetailsOfNorm(qint64 normId);
    void deleteInTransaction(const std::function<void()> &work);
    void refreshMaterialFlag();

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    bool m_ready = false;
    bool m_salesPrices = false;
    bool m_pasteReady = false;
};

// A window's hold on the norms module: the module that is open when the hold is taken, or a
// new one that the hold owns and destroys with itself.
class NormenModuleRef {
public:
    NormenModuleRef(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~NormenModuleRef();

    NormenModuleRef(const NormenModuleRef &) = delete;
    NormenModuleRef &operator=(const NormenModuleRef &) = delete;

    TDm_Normen &module() const { return *m_module; }
    TDm_Normen *operator->() const { return m_module; }
    bool ownsModule() const { return m_owned != nullptr; }

private:
    std::unique_ptr<TDm_Normen> m_owned;
    TDm_Normen *m_module = nullptr;
};
