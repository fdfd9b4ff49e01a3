#pragma once

#include <QString>

// Writes any Paradox table as CSV in the form of the table export: a header line with the field
// names, every value in double quotes, numbers with a decimal comma, dates as "dd/mm/yyyy", memos
// whole on one line. BLOb values are named, not written. For looking into an old table before it
// is converted.
namespace ParadoxCsvExporter {

// False with a Dutch reason (naming the table) in problem; csvPath is then left as it was.
bool write(const QString &paradoxPath, const QString &csvPath, QString *problem, qint64 *records = nullptr);

} // namespace ParadoxCsvExporter
