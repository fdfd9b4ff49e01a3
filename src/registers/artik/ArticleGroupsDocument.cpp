#include "registers/artik/ArticleGroupsDocument.h"

#include "core/Formats.h"
#include "database/Table.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "registers/artik/ArticlePageSetup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double fontFraction = 0.063;
constexpr double nameFraction = 0.40;
constexpr double marginFraction = 0.10;
constexpr int singleColumnLimit = 50;
constexpr int columnInnerMargin = 5;
constexpr int headerShade = 10;
constexpr double minimumHeight = 1;

void setColumns(report::ReportEngine &report, int pairs, report::BoxLines lines, int shade)
{
    report.clearTabs();
    const double width = report.printableWidth();
    for (int pair = 0; pair < pairs; ++pair) {
        report.addTab(width * nameFraction, report::TextAlign::Left, columnInnerMargin, lines, shade);
        report.addTab(width * marginFraction, report::TextAlign::Right, columnInnerMargin, lines, shade);
    }
}

} // namespace

ArticleGroupsDocument::ArticleGroupsDocument(const Table &groups, Options options)
    : m_groups(groups), m_options(std::move(options))
{
}

QString ArticleGroupsDocument::marginText(double margin)
{
    return Formats::formatFixed(margin, 2) + QStringLiteral(" %");
}

report::PageModel ArticleGroupsDocument::build() const
{
    report::PageSetup setup = ArticlePageSetup::make(QPageLayout::Portrait, m_options.unprintable, m_options.copies);
    const QString title = QStringLiteral("Overzicht ") + QStringLiteral("materiaalgroepen");
    setup.jobTitle = title;
    report::ReportEngine engine(setup);

    const int count = m_groups.recordCount();
    const int pairs = count > singleColumnLimit ? 2 : 1;
    const int rows = pairs == 2 ? (count + 1) / 2 : count;
    const double points = std::trunc(engine.printableWidth() * fontFraction);

    engine.setPageHeader(
        [&](report::ReportEngine &report) {
            layout::PrintOperations::HeaderTekst(report, title);
            report.setFontName(QStringLiteral("Arial"));
            report.setFontSize(points);
            report.setBold(true);
            setColumns(report, pairs, report::allBoxLines, headerShade);
            QString line;
            for (int pair = 0; pair < pairs; ++pair)
                line += QStringLiteral("\tOmschrijving\tWinst");
            report.println(line);
            report.setBold(false);
        },
        minimumHeight);
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    engine.setPageFooter([&operations](report::ReportEngine &report) { operations.FooterTekst(report); },
                         minimumHeight + 5);

    const int nameField = m_groups.fieldIndex(QStringLiteral("Artikelgroep"));
    const int marginField = m_groups.fieldIndex(QStringLiteral("WinstPercentage"));
    auto cell = [&](int row) -> QString {
        if (row >= count)
            return QStringLiteral("\t\t");
        return QLatin1Char('\t') + m_groups.valueAt(row, nameField).toString() + QLatin1Char('\t')
               + marginText(m_groups.valueAt(row, marginField).toDouble());
    };
    return engine.run([&](report::ReportEngine &report) {
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(points);
        setColumns(report, pairs, {}, 0);
        for (int row = 0; row < rows; ++row)
            report.println(pairs == 2 ? cell(row) + cell(row + rows) : cell(row));
    });
}
