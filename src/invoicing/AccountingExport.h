#pragma once

#include <QDate>
#include <QString>

class TDm_DBFuncties;

// The export of booked invoices to the bookkeeping package: every invoice of the overview that
// is selected for export (Export) and not exported yet goes into "yyyymmdd_NN.exp" in the
// chosen folder, two identical records (numbered 1 and 2) per VAT group of its VAT breakdown:
//
//     1;1042;A. Bakker;2026004;05/10/2026;H;21,00;100,00;21,00;121,00;1500
//
// The file is Windows-1252 text with CRLF line ends, written whole under a temporary name and
// only then given its own name; the invoices in it are then marked exported in one transaction.
// When anything fails nothing is marked and no file is left behind.
namespace AccountingExport {

struct Summary {
    QString file;                  // the file written; empty when there was nothing to export
    int records = 0;               // lines written
    int invoices = 0;              // invoices marked exported
    int invoicesWithoutRecords = 0;  // of those, invoices without VAT breakdown
    int skipped = 0;               // invoices whose customer no longer exists; left unexported
};

struct Result {
    bool ok = false;
    QString error;  // Dutch, when not ok
    Summary summary;
};

inline const QString noFreeNameText = QStringLiteral("Kies een andere map voor het exportbestand!");

// The file name for a day and sequence number: "20261213_00.exp".
QString fileName(const QDate &date, int sequence);

// Runs the export into folder; the sequence number is the first of 00 to 99 free on that day.
Result run(TDm_DBFuncties &dbf, const QString &folder, const QDate &today = QDate::currentDate());

} // namespace AccountingExport
