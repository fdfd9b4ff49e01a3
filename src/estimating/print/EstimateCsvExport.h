#pragma once

#include "estimating/print/EstimatePrintOptions.h"
#include "estimating/print/EstimateSheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TDm_Begroten;

// The CSV file of the document chosen in the estimate print window: every value between double
// quotes (quotes inside doubled), separated by commas, numbers in the shortest form with a
// decimal comma, UTF-8 with a byte-order mark so spreadsheets read the accents.
class EstimateCsvExport {
public:
    EstimateCsvExport(TDm_Begroten &module, const EstimateSheet &sheet, const EstimatePrintOptions &options);

    QByteArray contents() const;
    // Writes the file through OutputFile; false with the Dutch reason in problem (nothing left
    // behind).
    bool write(const QString &path, QString *problem) const;

    // "Naam 2026-01 Offerte.csv" in folder, with every character a file name may not hold
    // replaced by "-", never a device name or "..", always inside folder.
    static QString fileName(const QString &folder, const QString &customerName, const QString &projectNumber,
                            const EstimatePrintOptions &options);
    // A name part that is safe on every file system.
    static QString safeNamePart(const QString &text);
    // "Project geëporteerd naar …", "Opmeetstaten …" or "Detailstaten …".
    static QString doneText(EstimateDocument document, const QString &path);

    // One CSV record of the values.
    static QString record(const QStringList &values);

private:
    void estimateRecords(QStringList &out) const;
    void statementRecords(QStringList &out) const;
    QString number(double value) const;

    TDm_Begroten &m_module;
    const EstimateSheet &m_sheet;
    const EstimatePrintOptions &m_options;
};
