#pragma once

#include <QList>
#include <QString>

#include <functional>

class TDm_Begroten;
class TDm_DBFuncties;

// Copy and paste of projects, project groups and work lines through the clipboard tables
// (EstimateClipboard), for the estimating data module's current customer, project and group.
//
// A copy reads the rows of the estimate's tables, source keys and all, into the clipboard; a
// project or line copy starts a fresh clipboard, a group copy adds to the groups copied before
// (a project on the clipboard is dropped first, so clipboards never mix). A failed copy drops
// the partial clipboard.
//
// A paste writes new rows with new keys and remapped links in one transaction over the
// estimate's tables; only after the commit are the clipboard tables it consumed removed. Wage
// rates and project groups are remapped through the maps of the paste; a key without a mapping
// takes the target project's first wage rate, or the project group of the line's group number.
// Locations and project groups of the target are reused by number; location groups are always
// added.
//
// Every operation reports a failure to the user and returns false (0); the views of the module
// are refreshed afterwards.
class EstimateCopy {
public:
    explicit EstimateCopy(TDm_Begroten &module);

    bool copyProject();                             // the current project
    bool copyProjectGroup();                        // the current project group
    bool copyLines(const QList<qint64> &werkIds);   // work lines of the current project

    // Pastes the clipboard's project under the current customer with the next project number,
    // which becomes the setting ProjectNr, and makes it current. Its key, 0 on failure.
    qint64 pasteProject();
    // Pastes the clipboard's groups with their lines into the current project.
    bool pasteGroups();
    // Pastes the copied lines into the current group.
    bool pasteLines();

    // What the clipboard in the data directory offers.
    static bool hasProject(const TDm_DBFuncties &dbf);
    static bool hasGroups(const TDm_DBFuncties &dbf);

    // Called after each row a paste writes; throwing from it stops the paste, which then changes
    // nothing (tests use it to break a paste halfway).
    std::function<void()> rowWritten;

    // The Dutch texts of the failures, for callers that report on their own.
    static QString copyFailedText();
    static QString pasteFailedText();
    static QString nothingToPasteText();

private:
    struct Target;
    // Runs work in one transaction over the estimate's tables with the clipboard tables read;
    // removes those tables after the commit. Failures are told to the user.
    bool paste(const QList<int> &consumed, const std::function<void(Target &)> &work);
    void pasteTree(Target &target);

    TDm_Begroten &m_module;
    TDm_DBFuncties &m_dbf;
};
