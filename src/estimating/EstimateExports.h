#pragma once

#include <QString>

class TDm_Begroten;

// The exports of the current project for other programs, and the update of its material
// details from the article register.
namespace EstimateExports {

// The folder for exports: the setting ExportPath, or the user's documents folder when it is empty.
QString exportFolder(const TDm_Begroten &module);

// The path of an export file in the folder. Only the name is made safe: "/" and "\" become "-"
// and control characters go, so the file always lies in the folder.
QString exportPath(const QString &folder, const QString &fileName);

// A text for a ";"-separated line: ";" becomes "," and a line break a blank.
QString plainField(const QString &text);

enum class PlanningForm { Long, Short };

// Writes the planning export of the current project: hours per line (long form) or per project
// group (short form), ";"-separated with CR LF. The file's path, or empty with a Dutch problem.
QString exportPlanning(TDm_Begroten &module, PlanningForm form, const QString &folder, QString *problem);
QString planningDoneText(const QString &path);

// Writes the cost per group (rows) and location (columns) of the current project, every value in
// double quotes and separated by commas, with CR LF.
QString exportRijksformat(TDm_Begroten &module, const QString &folder, QString *problem);
QString rijksformatDoneText(const QString &path);

// Sets every material detail of the current project that names an article of the register to
// the article's purchase price, and each line's Materiaal to the sum of all its details when
// that is not zero; all of it in one transaction. The number of details updated, -1 with a
// Dutch problem.
int updatePrices(TDm_Begroten &module, QString *problem);
QString updatePricesQuestion();
QString updatePricesCaption();

} // namespace EstimateExports
