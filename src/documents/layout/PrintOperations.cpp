#include "documents/layout/PrintOperations.h"

#include "core/DateTimeFormat.h"
#include "core/Formats.h"
#include "documents/layout/CountryNames.h"
#include "documents/report/ReportEngine.h"

#include <QPageLayout>

namespace layout {

namespace {

using report::ReportEngine;
using report::TextAlign;

bool isLandscape(const ReportEngine &report)
{
    return report.pageSetup().orientation == QPageLayout::Landscape;
}

// Arial of the given size, without any style of the body.
void plainArial(ReportEngine &report, double size)
{
    report::ReportFont font;
    font.setSize(size);
    report.setFont(font);
}

const QString currencySymbol = QStringLiteral("€");
const QString ruleBlanks = QString(20, u' ');
constexpr double ruleDrop = 0.25;
constexpr double secondRuleDrop = 1.0;

} // namespace

PrintOperations::PrintOperations(const QString &firmName, const QDateTime &runStart)
    : m_firmName(firmName)
    , m_runStart(runStart)
{
}

PageInfo PrintOperations::GetPageInfo(const ReportEngine &report)
{
    const QMarginsF &bands = report.unprintable();
    return PageInfo{report.pageHeight(), report.pageWidth(), bands.top(),
                    bands.left(),        bands.right(),      bands.bottom()};
}

void PrintOperations::HeaderTekst(ReportEngine &report, const QString &title)
{
    const double w = report.printableWidth();
    report.setFontName(QStringLiteral("Arial"));
    report.setFontSize(w * (isLandscape(report) ? 0.055 : 0.07));
    report.setBold(true);
    report.printAt(report.leftMargin() + w / 2, title, TextAlign::Centre);
    report.setBold(false);
    report.newLine();
}

QString PrintOperations::printDateText(const QDateTime &moment)
{
    return Formats::formatShortDate(moment.date()) + u' '
           + DateTimeFormat(QStringLiteral("hh:nn:ss")).format(moment.date(), moment.time());
}

void PrintOperations::FooterTekst(ReportEngine &report) const
{
    report.pushFont();
    const double w = report.printableWidth();
    plainArial(report, w * (isLandscape(report) ? 0.03 : 0.04));
    report.printAt(report.leftMargin(), QStringLiteral("Printdatum: ") + printDateText(m_runStart));
    report.printAt(report.leftMargin() + w / 2, m_firmName, TextAlign::Centre);
    report.printAt(report.leftMargin() + w,
                   QStringLiteral("Pagina: %1 van %2").arg(report.pageNumber()).arg(report.totalPages()),
                   TextAlign::Right);
    report.newLine();
    report.popFont();
}

void PrintOperations::rule(ReportEngine &report, const QString &tabPrefix, bool twice)
{
    const double current = report.lineTop();
    const double ruled = current - report.lineHeight() + ruleDrop;
    const bool wasBold = report.font().bold;
    const bool wasUnderline = report.font().underline;
    // The lowered line must not start a page of its own.
    const bool autoBreak = report.autoPageBreak();
    report.setAutoPageBreak(false);
    if (twice)
        report.setBold(true);

    // Underlined blanks in the amount column draw the rule right under the amount.
    const auto underlinedRun = [&](double top) {
        report.setLineTop(top);
        report.setUnderline(true);
        report.print(tabPrefix + u'\t' + ruleBlanks);
        report.setUnderline(false);
        report.setLineTop(top);
    };
    underlinedRun(ruled);
    if (twice)
        underlinedRun(ruled + secondRuleDrop);

    // A single rule leads to the total printed next: the currency symbol goes before its
    // amount, and the document then prints that line from its first column. A double rule
    // closes a total that already has its symbol from the single rule above it.
    report.setLineTop(current);
    if (!twice && report.linesLeft() > 0) {
        report.print(tabPrefix + currencySymbol);
        report.setLineTop(current);
    }

    report.setAutoPageBreak(autoBreak);
    report.setBold(wasBold);
    report.setUnderline(wasUnderline);
}

void PrintOperations::OnderStreep(ReportEngine &report, const QString &tabPrefix)
{
    rule(report, tabPrefix, false);
}

void PrintOperations::DubbelStreep(ReportEngine &report, const QString &tabPrefix)
{
    rule(report, tabPrefix, true);
}

QString PrintOperations::GetBTWInfo(const QString &countryCode, const QString &pattern)
{
    QString text = pattern;
    return text.replace(QStringLiteral("%s"), CountryNames::vatWord(countryCode));
}

} // namespace layout
