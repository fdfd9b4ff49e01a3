#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace report { class PageModel; }
class EstimateCalculation;
class QTextDocument;
class TDm_Begroten;

// The contract papers of a project: RTF templates whose bracketed placeholders are filled with
// the project's, the customer's and the firm's data and the contract sum, also in words.
namespace ContractDocument {

// The templates of the data folder, by the caption of their button.
struct Template {
    QString caption;
    QString fileName;
};
QList<Template> templates();  // "Opdracht", "AVA 2013", "Covo 2010"

// The amount in Dutch words as the contracts write it: "eenduizend tweehonderd vierendertig
// euro 56 ect". The amount is taken in whole cents; a negative amount starts with "min ".
QString amountInWords(double amount);

// The contract sum from the totals of the last calculation (made with factor 1): the contract
// total t and its VAT v, the provisional part s and its VAT sv, and the adjustment factor when
// adjust is on. exclBtw and totaal are whole cents, btw is what lies between them.
// The contract papers state the sums of the printed quote instead (QuoteContract::sums).
struct Sums {
    double exclBtw = 0;
    double btw = 0;
    double totaal = 0;
};
Sums contractSums(double t, double v, double s, double sv, bool adjust, double factor);
// The same from a calculation context after the project totals.
Sums contractSums(const EstimateCalculation &calculation);

// Runs the project totals of the current project with factor 1 on the module's calculation, as
// the print window does when it opens; with adjust, the factor then brings the contract sum to
// desired (including VAT when desiredInclVat). False with a Dutch problem when the sum cannot be
// adjusted.
bool calculate(TDm_Begroten &module, bool adjust, double desired, bool desiredInclVat, QString *problem);

// The window's own record.
struct Record {
    QString datum;     // "d mmmm yyyy"
    Sums sums;
    QString zegge;
    QString aannemer;
    QString client;
};

// The record as the window starts it: today's date, the sums and the words.
Record startRecord(const Sums &sums, const QString &client, const QDate &today = QDate::currentDate());

// Fills the empty work description, place and street of the current project from the project
// and its customer, as the window does when it opens; the project is left in edit mode.
void presetProject(TDm_Begroten &module);

// Placeholder and text, in the order they are filled in.
using Placeholders = QList<std::pair<QString, QString>>;
// The values for the current project of the module and its customer, the firm's settings and
// the record. Memos become plain text with their paragraphs.
Placeholders placeholders(TDm_Begroten &module, const Record &record);

// The number text of the amounts in the documents ("0.00;-0.00;#.##").
QString amountText(double amount);

// The folder of the templates: the setting DataPath, or the data directory when it is empty.
QString templateFolder(const TDm_Begroten &module);
// The template's path in the folder.
QString templatePath(const QString &folder, const QString &fileName);
QString notFoundText(const QString &path);  // path + " niet gevonden"

// Loads the template and replaces every placeholder by its value, inserted as text (never read
// as RTF); a value with line breaks becomes paragraphs. False with a Dutch problem when the
// template cannot be read.
bool fill(const QString &templatePath, const Placeholders &values, QTextDocument *document, QString *problem);

// The document laid out on A4 with margins of 20 mm, as it is printed and written to PDF.
report::PageModel layout(const QTextDocument &document, const QString &title);

enum class Format { Rtf, Pdf, Text };
// Writes the filled document (PDF as laid out by layout()) under the rule of OutputFile.
// False with a Dutch problem; pages receives the number of PDF pages.
bool write(const QTextDocument &document, const QString &path, Format format, QString *problem, int *pages = nullptr);

} // namespace ContractDocument
