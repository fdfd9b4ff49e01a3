#include "registers/adres/AddressListDocument.h"

#include "database/Table.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"

#include <algorithm>

namespace {

constexpr double minimumMargin = 10;
constexpr double extraBottomMargin = 5;
constexpr double headerFontFraction = 0.039;
constexpr double rowFontFraction = 0.036;
constexpr double footerFontFraction = 0.03;  // the standard footer line in landscape
constexpr double rowMinimumHeight = 3;
constexpr double sectionMinimumHeight = 1;
constexpr int columnInnerMargin = 5;  // hundredths of an inch
constexpr int headerShade = 10;

const QStringList columnTitles = {
    QStringLiteral("Nr."),    QStringLiteral("Naam/contactpersoon"), QStringLiteral("Adres"),
    QStringLiteral("Postc."), QStringLiteral("Plaats"),              QStringLiteral("Telefoon/bgg"),
    QStringLiteral("Fax/mobiel"),
};

// Fields of the two lines of an address, one per column; empty where the column stays empty.
const QStringList firstLineFields = {
    QStringLiteral("Relnr"),  QStringLiteral("Naam"),  QStringLiteral("Adres"), QStringLiteral("Postcode"),
    QStringLiteral("Plaats"), QStringLiteral("Telnr"), QStringLiteral("Faxnr"),
};
const QStringList secondLineFields = {
    QString(), QStringLiteral("Contactpersoon"), QStringLiteral("Adres2"), QString(), QString(),
    QStringLiteral("Bgg"), QStringLiteral("Mobiel"),
};

void setColumns(report::ReportEngine &report, report::BoxLines boxLines, int shade)
{
    report.clearTabs();
    const double width = report.printableWidth();
    bool first = true;
    for (const double fraction : AddressListDocument::columnFractions) {
        report.addTab(width * fraction, first ? report::TextAlign::Right : report::TextAlign::Left,
                      columnInnerMargin, boxLines, shade);
        first = false;
    }
}

void setArial(report::ReportEngine &report, double fraction)
{
    report.setFontName(QStringLiteral("Arial"));
    report.setBold(false);
    report.setFontSize(report.printableWidth() * fraction);
}

// A field the table does not have (employees have no contact person) prints empty.
QString cellLine(const Table &table, int row, const QList<int> &fields)
{
    QString line;
    for (const int field : fields) {
        line += QLatin1Char('\t');
        if (field >= 0)
            line += table.valueAt(row, field).toString();
    }
    return line;
}

QList<int> fieldIndexes(const Table &table, const QStringList &names)
{
    QList<int> indexes;
    for (const QString &name : names)
        indexes << (name.isEmpty() ? -1 : table.fieldIndex(name));
    return indexes;
}

} // namespace

AddressListDocument::AddressListDocument(const Table &table, Options options)
    : m_table(table), m_options(std::move(options))
{
}

QString AddressListDocument::title(const QString &group)
{
    return QStringLiteral("Overzicht ") + group.toLower();
}

report::PageSetup AddressListDocument::pageSetup(const QMarginsF &unprintable)
{
    report::PageSetup setup;
    setup.pageSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Landscape;
    setup.unprintable = unprintable;
    setup.margins = QMarginsF(std::max(unprintable.left(), minimumMargin), std::max(unprintable.top(), minimumMargin),
                              std::max(unprintable.right(), minimumMargin),
                              std::max(unprintable.bottom(), minimumMargin) + extraBottomMargin);
    return setup;
}

report::PageModel AddressListDocument::build() const
{
    report::PageSetup setup = pageSetup(m_options.unprintable);
    setup.copies = m_options.copies;
    setup.jobTitle = title(m_options.group);
    report::ReportEngine engine(setup);

    const QString heading = title(m_options.group);
    engine.setPageHeader(
        [&heading](report::ReportEngine &report) {
            layout::PrintOperations::HeaderTekst(report, heading);
            setArial(report, headerFontFraction);
            setColumns(report, report::allBoxLines, headerShade);
            report.println(QLatin1Char('\t') + columnTitles.join(QLatin1Char('\t')));
        },
        sectionMinimumHeight);

    // The footer band is as high as its line, so the line stays above the bottom margin.
    report::ReportFont footerFont;
    footerFont.setSize(engine.printableWidth() * footerFontFraction);
    const double footerHeight = std::max(sectionMinimumHeight, engine.measurer().lineSpacing(footerFont));
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    engine.setPageFooter([&operations](report::ReportEngine &report) { operations.FooterTekst(report); },
                         footerHeight);

    const QList<int> firstLine = fieldIndexes(m_table, firstLineFields);
    const QList<int> secondLine = fieldIndexes(m_table, secondLineFields);
    return engine.run([&](report::ReportEngine &report) {
        setArial(report, rowFontFraction);
        setColumns(report, {}, 0);
        for (int row = 0; row < m_table.recordCount(); ++row) {
            report.band(rowMinimumHeight, [&] {
                report.println(cellLine(m_table, row, firstLine));
                report.println(cellLine(m_table, row, secondLine));
            });
        }
    });
}
