#pragma once

#include <QString>
#include <QStringList>

class MaintenanceProgress;
class TDm_DBFuncties;

// What the conversion of one Paradox table did, for the command line and the window.
struct ParadoxConversionReport {
    QString sourceFile;
    qint64 read = 0;
    qint64 written = 0;
    qint64 keyViolations = 0;   // set aside in "<name>_KeyViol.db"
    qint64 problems = 0;        // damaged or not fitting: set aside in "<name>_Problem.db"
    QStringList missingFields;  // fields of our structure the old table lacks: defaults given
    QStringList unusedFields;   // fields of the old table our structure lacks: not taken over
    qint64 milliseconds = 0;

    qint64 setAside() const { return keyViolations + problems; }
    QString text() const;  // one Dutch line
};

// Converts a Paradox table of an older installation into the table of the same catalogue entry:
// fields matched by name without regard to case, values converted to the current types (alpha
// cut to its size), keys and the auto-increment high-water mark kept, missing fields from the
// conversion rules or their type's default, indexes built. Records that break a unique key go to
// "<name>_KeyViol.db", records with a damaged memo or values that do not fit to "<name>_Problem.db",
// as the rebuild does.
// The new table is written aside and takes its place in one rename only when the whole table was
// read; a failure leaves everything as it was.
class ParadoxConverter {
public:
    explicit ParadoxConverter(const TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    // The file in directory whose name equals tableFileName without regard to case and that is a
    // Paradox table; empty when there is none.
    static QString paradoxFile(const QString &directory, const QString &tableFileName);
    // Files of the Paradox table beside it (memo file, indexes, validity checks), the table too.
    static QStringList paradoxFamily(const QString &tableFile);

    // Replaces the Paradox file of table k in the data directory by our table; the memo and index
    // files of the old table are removed afterwards (the caller has made the safety backup).
    bool convertInPlace(int k, MaintenanceProgress &progress, QString *problem, ParadoxConversionReport *report);
    // Reads the Paradox table source into table k of the data directory, whose file must not exist;
    // for the settings table (shared by every administration) only the records of this
    // administration are added to an existing table.
    bool import(int k, const QString &source, MaintenanceProgress &progress, QString *problem, ParadoxConversionReport *report);

private:
    enum class Target { Replace, New, AddToSettings };
    bool convert(int k, const QString &source, Target target, MaintenanceProgress &progress, QString *problem,
                 ParadoxConversionReport *report);

    const TDm_DBFuncties &m_dbf;
};
