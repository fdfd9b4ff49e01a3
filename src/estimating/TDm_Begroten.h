#pragma once

#include "database/Table.h"
#include "estimating/EstimateCalculation.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class EstimateDeletion;
class TDm_DBFuncties;
class TDm_System;

// The estimating data module: customers, their projects with wage rates, locations, location
// groups, project groups, work lines and each line's measurement rows and material details.
//
// Rules it keeps: the new-record defaults of every table (a new record is posted at once with
// its links, so it has its key, and is left in edit mode); the looked-up and
// calculated fields of the tree and the work lines; the measurement-row and material-detail
// totals; the switch between navigating a project by locations or by project groups; the
// removal of empty groups and locations; the deletion of projects, locations and groups, each
// all of it or none of it; the project totals stored on the project. Every post is on disk when
// it returns (the table engine writes through).
//
// A work line always carries both group keys of the same group number: it takes the group of the
// hierarchy being shown and finds or creates the other one by number. The find-or-create helpers
// (findOrCreateLocation, findOrCreateLocationGroup, findOrCreateProjectGroup) are public so the
// insertion of norms and articles uses the same rules; they never move the views.
//
// One instance at a time while the estimating window is open; instance() reaches it.
class TDm_Begroten final : public QObject {
    Q_OBJECT
public:
    TDm_Begroten(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~TDm_Begroten() override;

    TDm_Begroten(const TDm_Begroten &) = delete;
    TDm_Begroten &operator=(const TDm_Begroten &) = delete;

    // The module that is open, or nullptr.
    static TDm_Begroten *instance();

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    TDm_System &system() const { return m_system; }

    // True when every table opened.
    bool isReady() const { return m_ready; }

    // ---- Tables ------------------------------------------------------------
    Table wwTable_Klanten;    // 0Adres by "Naam"; LK
    Table wwTable_Project;    // 0Projct of the customer; LK, BtwLoon..BtwDerden
    Table wwTable_Uurloon;    // 0Loon of the project
    Table wwTable_ProLoc;     // 0ProLoc of the project; Locatie, LK
    Table wwTable_LocGrp;     // 0LocGrp of the location; Groep, LK
    Table wwTable_ProGrp;     // 0ProGrp of the project; Groep, LK
    Table wwTable_ProWerk;    // 0ProWrk of the location group or of the project group
    Table wwTable_ProUit;     // 0ProUit of the work line
    Table wwTable_ProDet;     // 0ProDet of the work line
    Table wwTable_Overzicht;  // 0Overz of the customer

    // Unlinked cursors, for lookups and for the find-or-create helpers.
    Table TbProjctHlp;
    Table TbProLocHlp;
    Table TbLocGrpHlp;
    Table TbProGrpHlp;
    Table TbProWrkHlp;
    Table TbProDetHlp;
    Table TbProUitHlp;
    Table TbLocHlp;  // location register
    Table TbGrpHlp;  // group register
    Table TbArtHlp;  // article register
    Table TbNacGrp;  // post-calculation groups; open only while a project is deleted

    // In-memory tables of the copy dialog and the print window; their users give them fields.
    Table dxMemDataBtw;
    Table dxMemDataHlp;

    // ---- Flags -------------------------------------------------------------
    // Location mode: true when the work lines follow the location groups, false when they follow
    // the project groups.
    bool locatieModus() const { return m_locatieModus; }
    // Switches the mode when it differs; returns the current project's Locatie.
    bool ZetLocatieModus(bool on);
    // The current project's Locatie (false without a project).
    bool projectLocatie() const;

    // Off while a delete operation runs, so deleting a line does not clean up groups each time.
    bool cascadesEnabled() const { return m_cascades; }
    void setCascadesEnabled(bool enabled) { m_cascades = enabled; }

    // Set by the estimating window while the user enters a new project: only then does a new
    // project get the standard wage rates.
    bool nieuwProject() const { return m_nieuwProject; }
    void setNieuwProject(bool on) { m_nieuwProject = on; }

    // ---- The project being entered -------------------------------------------
    // Inserts a project for the current customer with the standard wage rates and keeps its key
    // as the new project; it stays in edit mode. False (after telling the user) when it failed.
    bool startNewProject();
    // The key of the project entered with startNewProject and not yet confirmed, else 0.
    qint64 newProjectId() const { return m_newProjectId; }
    bool isNewProject(qint64 projectId) const { return projectId != 0 && projectId == m_newProjectId; }
    // "Ok": posts the current project; when it is the new project, its number becomes the setting
    // ProjectNr and it is no longer new. False when the post failed (the project stays in edit).
    bool confirmProject();
    // The user leaves the new project without "Ok": it is posted and its number stored as "Ok"
    // would. Call before the views move away from it; does nothing without a new project.
    void settleNewProject();
    // Stores number as the setting ProjectNr, never lowering a numeric setting.
    void storeProjectNumber(const QString &number);

    // ---- Default VAT codes -----------------------------------------------------
    enum class VatCategory { Loon, Materiaal, Materieel, Derden };
    // Gives every line of the current project the VAT code of the category; returns the number of
    // lines changed, -1 (after telling the user) when it failed.
    int applyVatCodeToLines(VatCategory category, const QString &code);

    // The two group keys a new or pasted line of the group shown takes: the group shown and the
    // group of the same number in the other hierarchy, found or created. Throws EngineError
    // without a group.
    struct LineGroups {
        qint64 locGrpId = 0;
        qint64 proGrpId = 0;
    };
    LineGroups groupsForNewLine();

    // Told true when a long operation starts and false when it ends, also after a failure; the
    // window shows the busy cursor meanwhile.
    std::function<void(bool busy)> busyIndicator;

    // ---- Navigation --------------------------------------------------------
    // Shows the project's customer and makes the project current; false (nothing moved) when it
    // does not exist.
    bool goToProject(qint64 projectId);
    bool goToProjectNumber(const QString &projectnummer);
    // Within the current project; false when the key is not one of its locations or groups.
    bool goToLocation(qint64 proLocId);
    bool goToLocationGroup(qint64 locGrpId);  // also makes its location current
    bool goToProjectGroup(qint64 proGrpId);
    // Re-reads every view from the customers down, keeping the current records where they exist.
    void refreshViews();

    // ---- Find or create, for the current project -----------------------------
    // The key of the project's location with this number; created (with the register's
    // LocatieId, 0 when the register lacks the number) when missing. Throws EngineError without a
    // current project.
    qint64 findOrCreateLocation(int locatieNr);
    // The key of the location group with this group number in the location; created when missing.
    qint64 findOrCreateLocationGroup(qint64 proLocId, int groepNr);
    // The key of the project group with this group number; created when missing.
    qint64 findOrCreateProjectGroup(int groepNr);
    // The location whose groups receive lines while locations are off: the current location of
    // the project, or location number 0, created when the project has none.
    qint64 locationWhileLocationsOff();

    // ---- Operations --------------------------------------------------------
    // Removes the project groups without lines, then the location groups without lines and the
    // locations without groups, of the current project; all or nothing. False (after showing the
    // error) when it failed.
    bool RuimLegeGroepenOp();

    enum class ProjectWissen { Gewist, ProjectBewaard, Mislukt };
    // Deletes the current project with its wage rates, locations, groups, lines, details and
    // measurement rows (also rows of the project that hang under no group of it). When a
    // post-calculation group refers to the project, the project record stays and the user is
    // told so. All of it or none of it; a failure is shown and changes nothing.
    ProjectWissen VerwijderProject();
    // Deletes the current location with its groups and their lines, then cleans up empty groups.
    // All or nothing; false (after showing the error) when it failed.
    bool VerwijderLocatie();
    // Deletes the current group of the mode shown (location group or project group) with its
    // lines, then cleans up empty groups and locations. All or nothing.
    bool VerwijderGroep();

    static QString nacalculatieAanwezigText();

    // ---- Project totals ----------------------------------------------------
    // The module's calculation context: VAT rates from the settings, priced amounts into the
    // settings' VAT breakdown, lines with an empty or unknown VAT code collected and reported
    // after BerekenProjectTotalen().
    EstimateCalculation &calculation() { return m_calculation; }
    // The surcharge percentages and provisional-sum flags of the current project.
    Surcharges projectSurcharges() const;
    // Starts the module's context afresh for the current project, as the print window opens:
    // its location mode and surcharges, factor 1, no print options, an empty VAT breakdown.
    void resetCalculation();
    // Fills the six project accumulators of calculation from every line reachable in the current
    // location mode and stores VcUren, VcLoon, VcMateriaal, VcMaterieel, VcDerden on the current
    // project. Empty or unknown VAT codes count as 0 % and reach calculation's missing-VAT handler.
    void BerekenProjectTotalen(EstimateCalculation &calculation);
    // The same with the module's context, after taking the project's surcharges into it;
    // reports the missing VAT codes once.
    void BerekenProjectTotalen();
    // The codes collected by the module's context since the last report; "" stands for empty.
    QSet<QString> ontbrekendeBtwCodes() const { return m_missingVat; }
    static QString btwNietIngevuldText();
    static QString onbekendeBtwText(const QString &code);

    // ---- Rules, also used by the windows ------------------------------------
    // ProjectNr plus one when it reads as an integer, otherwise unchanged.
    static QString nextProjectNumber(const QVariant &projectNr);
    // Aantal × L × B × H × S where an empty or zero dimension counts as 1 (Aantal does not).
    static double measurementTotal(const QVariant &aantal, const QVariant &lengte, const QVariant &breedte,
                                   const QVariant &hoogteDiepte, const QVariant &stEenheid);
    // (Loon × Norm + Materiaal + Materieel + Derden) × Aantal.
    static double lineTotal(double loon, double norm, double materiaal, double materieel, double derden, double aantal);

    // Display format of a number field of one of the views ("" when it has none) and the caption
    // of a field (its name when it has none of its own).
    QString displayFormat(const Table &table, const QString &field) const;
    static QString caption(const QString &field);


private:
    void declareFields();
    void openTables();
    void linkTables();
    void closeTables();

    void wwTable_ProjectNewRecord(Table &table);
    void wwTable_ProGrpNewRecord(Table &table);
    void wwTable_ProLocNewRecord(Table &table);
    void wwTable_LocGrpNewRecord(Table &table);
    void wwTable_ProWerkBeforeInsert(Table &table);
    void wwTable_ProWerkNewRecord(Table &table);
    void wwTable_ProWerkBeforeDelete(Table &table);
    void wwTable_ProWerkAfterDelete(Table &table);
    void wwTable_ProWerkCalcFields(Table &table);
    void wwTable_ProUitNewRecord(Table &table);
    void wwTable_ProDetNewRecord(Table &table);
    void wwTable_ProUitAantalChange(Table &table);
    void wwTable_ProDetAantalChange(Table &table);
    void copyStandardWageRates();
    void deleteRowsOfLine(Table &table, qint64 werkId);
    bool runDeletion(const QString &failureText, bool withPostCalculation,
                     const std::function<void(EstimateDeletion &)> &work);
    QList<QVariantList> projectSums(qint64 projectId) const;

    qint64 currentProjectId() const;
    // The current project's key; throws when there is no project to add rows to.
    qint64 requiredProjectId() const;
    // The idField of the row keyFields finds; else of a new row with the project's keys, the
    // rest filled by fill.
    qint64 findOrAppendProjectRow(Table &table, const QString &keyFields, const QVariantList &keys,
                                  const QString &idField, const std::function<void(Table &)> &fill);
    // The key of the group with number groepNr in the norms' group register; 0 when unknown.
    qint64 groupKey(int groepNr) const;
    qint64 currentAdresId() const;

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    bool m_ready = false;
    bool m_locatieModus = true;
    bool m_cascades = true;
    bool m_nieuwProject = false;
    qint64 m_newProjectId = 0;
    QString m_quantityFormat;
    QSet<QString> m_missingVat;
    EstimateCalculation m_calculation;
};
