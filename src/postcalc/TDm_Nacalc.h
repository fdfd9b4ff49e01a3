#pragma once

#include "database/Table.h"
#include "postcalc/PostcalcEntry.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class TDm_DBFuncties;
class TDm_System;

// The post-calculation data module: customers, their projects (the project table is shared with
// estimating), the projects' post-calculation groups and the groups' lines, with the registers
// that name a line's performer.
//
// Rules it keeps: a project made here is inserted whole with its defaults; within a project
// there is at most one group per group number; a finished project ("Afgerond", NacalStatus 1,
// an empty status counting as 0) takes no new, changed or deleted lines by any path; an entry
// batch is booked whole or not at all, with the stock of picked articles lowered in the same
// transaction; deleting a project or a group is all of it or none of it. Every post is on disk
// when it returns (the table engine writes through).
//
// One instance at a time while the post-calculation window is open; instance() reaches it.
class TDm_Nacalc final : public QObject {
    Q_OBJECT
public:
    TDm_Nacalc(TDm_DBFuncties &databaseFunctions, TDm_System &system);
    ~TDm_Nacalc() override;

    TDm_Nacalc(const TDm_Nacalc &) = delete;
    TDm_Nacalc &operator=(const TDm_Nacalc &) = delete;

    // The module that is open, or nullptr.
    static TDm_Nacalc *instance();

    TDm_DBFuncties &databaseFunctions() const { return m_dbf; }
    TDm_System &system() const { return m_system; }
    // True when every table opened.
    bool isReady() const { return m_ready; }

    // ---- Tables ------------------------------------------------------------
    Table wwTable_Klanten;    // 0Adres by "Naam"; LK
    Table wwTable_Project;    // 0Projct of the customer; LK, BtwLoon..BtwDerden
    Table wwTable_NacGrp;     // 0NacGrp of the project; Groep, LK
    Table wwTable_Nacalc;     // 0Nacal of the group; Uurloon, Materiaal, Derden, Materieel, Totaal, Naam, Eh, BTW
    Table TbNacHlp;           // 0Nacal, all lines
    Table TbProjHlp;          // 0Projct, all projects
    Table TbKlntHlp;          // 0Adres by AdresId, customer choice of the entry dialog
    Table TbPrjHlp;           // 0Projct of TbKlntHlp's customer, not finished
    Table TbGrpHlp;           // 0Groep, work groups
    Table wwTable_Groep;      // 0Groep, work groups
    Table wwTable_Werkn;      // 0Werkn, employees
    Table wwTable_Lever;      // 0Lever, suppliers (Relatiecode 1)
    Table wwTable_Derden;     // 0Lever, subcontractors (Relatiecode 2)
    Table wwTable_Artik;      // 0Artik by "ArtikelNummer"
    Table wwTable_Overzicht;  // 0Overz of the customer
    Table TbProGrp;           // 0ProGrp; open only while a project is deleted
    Table dxMemDataBtw;       // VAT breakdown of a report; its user gives it fields

    // Told true when a long operation starts and false when it ends, also after a failure.
    std::function<void(bool busy)> busyIndicator;

    // ---- Status ------------------------------------------------------------
    // NacalStatus 1; an empty status (projects made in estimating, converted tables) is 0.
    static bool isFinished(const QVariant &nacalStatus);
    bool currentProjectFinished() const;
    bool projectFinished(qint64 projectId) const;
    static QString finishedText();

    qint64 currentKlantId() const;
    qint64 currentProjectId() const;
    qint64 currentGroepId() const;  // NacGrpId

    // ---- Projects ----------------------------------------------------------
    // ProjectNr plus one when it reads as a whole number, otherwise the text unchanged.
    static QString nextProjectNumber(const QVariant &projectNr);
    // Inserts a project of the current customer with its defaults and leaves it in edit mode,
    // marked as new. False (after telling the user) without a customer or on failure.
    bool insertProject();
    bool isNewProject() const { return m_newProjectId != 0 && m_newProjectId == currentProjectId(); }
    // "Ok": posts the project; for the new project the settings' ProjectNr becomes its number.
    bool saveProject();
    // Cancels the project's edits; a new project that was never confirmed goes again.
    void cancelProject();

    enum class DeleteResult { Deleted, ProjectKept, Failed };
    // Deletes the current project's groups with their lines; then the project with its wage
    // rates unless it has estimate data, which the user is told. All of it or none of it.
    DeleteResult ProjectWissen();
    static QString estimateExistsText();
    // Deletes the current group with its lines, all of it or none of it. Refused for a
    // finished project.
    bool GroepWissen();

    // ---- Lines -------------------------------------------------------------
    struct BookingResult {
        int booked = 0;     // lines written
        int failedRow = -1;  // index into the batch of the row that failed; -1 when none did
        QString error;        // what failed, in Dutch, naming the row
        bool ok() const { return failedRow < 0 && error.isEmpty(); }
    };
    // Books the rows whose ID is above 0, in their order: finds or makes the group of each
    // row's project and work group, inserts the line and lowers the stock of its article. One
    // transaction: a row that fails (unknown or finished project, project of another customer,
    // unknown work group, customer or performer, invalid date or kind) books nothing at all.
    // Views are refreshed afterwards.
    BookingResult bookBatch(const QList<EntryRow> &rows);
    // Why the row cannot be booked; empty when it can.
    QString checkRow(const EntryRow &row) const;

    // Whether the performer exists in the register of the kind.
    bool performerExists(int kind, qint64 adresId) const;
    // The performer's name in the register of the kind; empty when unknown.
    QString performerName(int kind, qint64 adresId) const;
    // The register cursor of a kind: employees, suppliers or subcontractors.
    Table &performers(int kind);

    // The first unit whose abbreviation starts with "u" (hours); 0 when there is none.
    qint64 hourUnit() const;
    // The project's default VAT code of a kind (BtwId, BtwIdMa, BtwIdDe, BtwIdMe).
    QString projectVatCode(qint64 projectId, int kind) const;

    // Deletes the lines at these rows of wwTable_Nacalc (refused for a finished project).
    bool deleteLines(const QList<int> &rows);

    // ---- Sums --------------------------------------------------------------
    struct FooterSums {
        double hours = 0;                    // Σ Aantal of labour
        std::array<double, 4> costs{};    // Σ Aantal × Inkoop per kind
        double totaal() const { return costs[0] + costs[1] + costs[2] + costs[3]; }
    };
    // The footer of a group: one sum per kind over the line table file.
    FooterSums groupSums(qint64 nacGrpId) const;
    // The same over all lines of a project.
    FooterSums projectSums(qint64 projectId) const;

    // Re-reads the views from the customers down, keeping the current records where they exist.
    void refreshViews();
    // Shows the project's customer and makes the project current.
    bool goToProject(qint64 projectId);
    bool goToProjectNumber(const QString &projectnummer);

    static const QString formatBedrag;  // "0.00;-0.00;#.##"
    QString quantityFormat() const;

private:
    void declareFields();
    void openTables();
    void linkTables();
    void closeTables();
    void wwTable_ProjectNewRecord(Table &table);
    void wwTable_NacGrpBeforePost(Table &table);
    void wwTable_NacalcCalcFields(Table &table);
    void guardLine(Table &table);
    void onProjectMoved();
    FooterSums sums(const QString &condition, qint64 key) const;
    static QString rowError(const EntryRow &row);
    QString referenceError(const EntryRow &row) const;
    void runBusy(const std::function<void()> &work);

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    bool m_ready = false;
    qint64 m_newProjectId = 0;
    bool m_refreshing = false;  // views are re-read: moving through them is no choice of the user
};
