#pragma once

#include <QString>

#include <functional>

class TDm_DBFuncties;

// Moves the estimate clipboard (EstimateClipboard) between installations as a zip archive.
//
// The archive holds the clipboard's table files and nothing else of the data directory. Reading
// takes only entries named as a clipboard table (any case, in any folder of the archive); an
// archive with an absolute name, a drive or ".." in a name, or two entries for one table, is
// refused as a whole. Every table is taken out into a scratch folder and checked (size, header,
// a sound table of the right structure holding nothing foreign) before the clipboard in the data
// directory is replaced, after asking when one is there.
namespace ProjectTransfer {

// Writes the clipboard to the archive (replaced when it exists). False with a Dutch problem.
bool exportClipboard(const TDm_DBFuncties &dbf, const QString &archivePath, QString *problem);

enum class ImportResult { Imported, Declined, Failed };

// Reads the clipboard from the archive. confirmReplace is asked when a clipboard is there
// already; without it the clipboard is kept.
ImportResult importClipboard(const TDm_DBFuncties &dbf, const QString &archivePath,
                             const std::function<bool()> &confirmReplace, QString *problem);

QString replaceQuestion();
QString fileFilter();  // "Zip bestanden (*.zip)|*.zip" in the form of the file dialogs

} // namespace ProjectTransfer
