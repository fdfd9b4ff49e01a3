#pragma once

#include <QList>
#include <QString>

// Puts finished files in the place of table files, so the old or the new table is in place at
// every moment. Each old file is locked first, so no program is writing to it, and its journals,
// which belong to the old contents, never meet the new file.
//
// Several files go in as one step: every target is locked, the list of renames is written to a
// journal in the directory and synced, the files are renamed, and the journal is removed. A run
// killed halfway leaves the journal; finishInterrupted() (called at every start) completes it,
// since every file on the list was whole and checked before the list was written.
namespace TableFileReplacer {

struct Replacement {
    QString target;       // path of the table file
    QString replacement;  // finished file in the same directory
    bool done = false;    // set by replaceAll
    QString problem;      // set by replaceAll when not done
};

// replacement must lie in the same directory as target. On failure problem holds a Dutch reason
// and target is unchanged.
bool replace(const QString &target, const QString &replacement, QString *problem);

// Replaces every target whose lock can be taken, all in one step; the others stay as they are
// and carry their problem. True when every one was replaced.
bool replaceAll(const QString &directory, QList<Replacement> &replacements);

// Completes the replacements of a run that was killed halfway; false (with a Dutch problem) when
// a table on the list is in use, the journal then stays for the next start.
bool finishInterrupted(const QString &directory, QString *problem = nullptr);

// The journal's name in the directory.
QString journalName();

} // namespace TableFileReplacer
