#pragma once

#include "database/maintenance/ParadoxConverter.h"

#include <QList>
#include <QMap>
#include <QString>

class MaintenanceProgress;
class TDm_DBFuncties;

// A data directory of an older installation: one Paradox table per catalogue entry, under the
// catalogue's file names. Finds those tables, takes a whole installation over from another
// directory, and offers the conversion once when the program starts on such a directory.
namespace ParadoxInstallation {

// Catalogue entries of the module's administration whose file in directory is a Paradox table.
QList<int> paradoxTables(const TDm_DBFuncties &dbf, const QString &directory);

struct ImportOutcome {
    QString refusal;                             // set when nothing was read in
    QMap<int, ParadoxConversionReport> reports;  // per converted table
    QString failedTable;                         // the table that stopped the import; all undone
    QString problem;
    bool succeeded() const { return refusal.isEmpty() && problem.isEmpty(); }
};

// Reads the Paradox tables of the module's administration from sourceDirectory into the data
// directory, which must hold no table of that administration yet (else refused, naming them).
// All or nothing: when one table fails, the tables read in before it are removed again.
ImportOutcome importInstallation(const TDm_DBFuncties &dbf, const QString &sourceDirectory, MaintenanceProgress &progress);

// At program start: when the data directory holds Paradox tables, says so once and offers to
// convert them (after the safety backup). Returns the number of tables converted.
int offerConversion(TDm_DBFuncties &dbf);

QString startupQuestion(const QString &dataDirectory, int tables);
inline const QString conversionCaption = QStringLiteral("Oudere installatie");

} // namespace ParadoxInstallation
