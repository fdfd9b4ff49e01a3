#include "registers/normen/NumberListDocument.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "registers/artik/ArticlePageSetup.h"
#include "registers/normen/TDm_Normen.h"

#include <cmath>

namespace {

constexpr int singleColumnLimit = 50;
constexpr double headerFontDivisor = 13.6;
constexpr double rowFontDivisor = 15.8;
constexpr double numberFraction = 0.06;
constexpr double nameFraction = 0.44;
constexpr int columnInnerMargin = 5;
constexpr int headerShade = 10;
constexpr double minimumHeight = 1;

constexpr int locationTable = 5;
constexpr int groupTable = 6;

void setColumns(report::ReportEngine &report, int pairs, report::BoxLines lines, int shade)
{
    report.clearTabs();
    const double width = report.printableWidth();
    for (int pair = 0; pair < pairs; ++pair) {
        report.addTab(width * numberFraction, report::TextAlign::Right, columnInnerMargin, lines, shade);
        report.addTab(width * nameFraction, report::TextAlign::Left, columnInnerMargin, lines, shade);
    }
}

} // namespace

NumberListDocument::NumberListDocument(TDm_Normen &module, Subject subject, Options options)
    : m_module(module), m_subject(subject), m_options(std::move(options))
{
}

QString NumberListDocument::title() const
{
    return m_subject == Subject::Groepen ? QStringLiteral("Overzicht groepen") : QStringLiteral("Overzicht locaties");
}

int NumberListDocument::rowCount(int records) { return records > singleColumnLimit ? (records + 1) / 2 : records; }

report::PageModel NumberListDocument::build() const
{
    // A cursor of its own in number order, so the window's views stay where they are.
    const bool groups = m_subject == Subject::Groepen;
    Table records;
    m_module.databaseFunctions().SetTable(records, groups ? groupTable : locationTable);
    records.open();
    records.setIndexName(groups ? QStringLiteral("GroepNr") : QStringLiteral("LocatieNr"));
    const int numberField = records.fieldIndex(groups ? QStringLiteral("GroepNummer") : QStringLiteral("LocatieNummer"));
    const int nameField = records.fieldIndex(QStringLiteral("Omschrijving"));

    report::PageSetup setup = ArticlePageSetup::make(QPageLayout::Portrait, m_options.unprintable, m_options.copies);
    const QString heading = title();
    setup.jobTitle = heading;
    report::ReportEngine engine(setup);

    const int count = records.recordCount();
    const int pairs = count > singleColumnLimit ? 2 : 1;
    const int rows = rowCount(count);
    const double headerPoints = std::trunc(engine.printableWidth() / headerFontDivisor);
    const double rowPoints = std::trunc(engine.printableWidth() / rowFontDivisor);

    engine.setPageHeader(
        [&](report::ReportEngine &report) {
            layout::PrintOperations::HeaderTekst(report, heading);
            report.setFontName(QStringLiteral("Arial"));
            report.setFontSize(headerPoints);
            report.setBold(true);
            setColumns(report, pairs, report::allBoxLines, headerShade);
            QString line;
            for (int pair = 0; pair < pairs; ++pair)
                line += QStringLiteral("\tNr.\tOmschrijving");
            report.println(line);
            report.setBold(false);
        },
        minimumHeight);
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    engine.setPageFooter([&operations](report::ReportEngine &report) { operations.FooterTekst(report); },
                         minimumHeight + 5);

    auto cell = [&](int row) -> QString {
        if (row >= count)
            return QStringLiteral("\t\t");
        return QLatin1Char('\t') + records.valueAt(row, numberField).toString() + QLatin1Char('\t')
               + records.valueAt(row, nameField).toString();
    };
    return engine.run([&](report::ReportEngine &report) {
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(rowPoints);
        setColumns(report, pairs, {}, 0);
        for (int row = 0; row < rows; ++row)
            report.println(pairs == 2 ? cell(row) + cell(row + rows) : cell(row));
    });
}
