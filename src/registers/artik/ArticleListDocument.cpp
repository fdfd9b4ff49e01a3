#include "registers/artik/ArticleListDocument.h"

#include "core/Formats.h"
#include "core/Money.h"
#include "database/Table.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/TextFlow.h"
#include "registers/artik/ArticlePageSetup.h"
#include "registers/artik/ListPrint.h"
#include "registers/artik/TDm_Artik.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using report::TextAlign;

using ListPrint::Column;

const std::vector<Column> listColumns = {
    {0.12, TextAlign::Right}, {0.27, TextAlign::Left},  {0.05, TextAlign::Centre}, {0.08, TextAlign::Right},
    {0.08, TextAlign::Right}, {0.08, TextAlign::Right}, {0.08, TextAlign::Right},  {0.08, TextAlign::Left},
    {0.14, TextAlign::Left},
};
const std::vector<Column> priceColumns = {
    {0.16, TextAlign::Right}, {0.44, TextAlign::Left}, {0.05, TextAlign::Centre}, {0.12, TextAlign::Right},
};
constexpr double listDescriptionLeft = 0.14, listDescriptionRight = 0.39;
constexpr double priceDescriptionLeft = 0.18, priceDescriptionRight = 0.59;
constexpr double listFontFraction = 0.04;
constexpr double priceFontFraction = 0.05;
constexpr double groupFontFraction = 0.055;
constexpr int innerMargin = 5;
constexpr int groupShade = 10;
constexpr double minimumHeight = 1;

const QStringList listTitles = {
    QStringLiteral("ArtikelNr."), QStringLiteral("Omschrijving"), QStringLiteral("Eh"),
    QStringLiteral("Inkoop"),     QStringLiteral("Verkoop"),      QStringLiteral("Voorraad"),
    QStringLiteral("Min.Voorr."), QStringLiteral("Pr.Datum"),     QStringLiteral("Leverancier"),
};
const QStringList priceTitles = {
    QStringLiteral("ArtikelNr."), QStringLiteral("Omschrijving"), QStringLiteral("Eh"), QStringLiteral("Verkoop"),
};

using ListPrint::setBodyFont;
using ListPrint::setColumns;

} // namespace

ArticleListDocument::ArticleListDocument(TDm_Artik &module, Options options)
    : m_module(module), m_options(std::move(options))
{
    if (!m_options.priceList)
        m_options.inclVat = false;
}

QString ArticleListDocument::title() const
{
    if (!m_options.priceList)
        return QStringLiteral("Overzicht ") + QStringLiteral("materialen");
    return m_options.inclVat ? QStringLiteral("Prijslijst inclusief BTW") : QStringLiteral("Prijslijst exclusief BTW");
}

double ArticleListDocument::listPrice(double verkoop, double vatPercentage, bool inclVat)
{
    return inclVat ? Money::round(verkoop * (100 + vatPercentage) * 0.01) : verkoop;
}

report::PageModel ArticleListDocument::build() const
{
    Table &groups = m_module.wwTable_ArtGroep;
    Table &articles = m_module.wwTable_Artikel;
    const bool priceList = m_options.priceList;
    const std::vector<Column> &columns = priceList ? priceColumns : listColumns;

    report::PageSetup setup = ArticlePageSetup::make(priceList ? QPageLayout::Portrait : QPageLayout::Landscape,
                                                     m_options.unprintable, m_options.copies);
    setup.jobTitle = title();
    report::ReportEngine engine(setup);
    const double width = engine.printableWidth();
    const double bodyPoints = std::trunc(width * (priceList ? priceFontFraction : listFontFraction));
    const double groupPoints = std::trunc(width * groupFontFraction);
    const double descriptionLeft = engine.leftMargin() + width * (priceList ? priceDescriptionLeft : listDescriptionLeft);
    const double descriptionRight = engine.leftMargin() + width * (priceList ? priceDescriptionRight : listDescriptionRight);

    QString openGroup;  // the group whose rows are being printed; named again on a new page
    auto groupLine = [&](report::ReportEngine &report, const QString &text) {
        report.pushFont();
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(groupPoints);
        report.setBold(true);
        report.clearTabs();
        report.addTab(width * 0.70, TextAlign::Left, innerMargin, report::allBoxLines, groupShade);
        report.addTab(width * 0.30, TextAlign::Left, innerMargin, report::allBoxLines, groupShade);
        report.println(QLatin1Char('\t') + text + QLatin1Char('\t'));
        report.popFont();
        setColumns(report, columns);
    };

    const QString heading = title();
    engine.setPageHeader(
        [&](report::ReportEngine &report) {
            layout::PrintOperations::HeaderTekst(report, heading);
            setBodyFont(report, bodyPoints);
            report.setUnderline(true);
            setColumns(report, columns);
            report.println(QLatin1Char('\t') + (priceList ? priceTitles : listTitles).join(QLatin1Char('\t')));
            report.setUnderline(false);
            if (!openGroup.isEmpty())
                groupLine(report, openGroup + QStringLiteral(" (vervolg)"));
        },
        minimumHeight);
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    ListPrint::setFooter(engine, operations);

    const qint64 shownGroup = groups.bookmark();
    const qint64 shownArticle = articles.bookmark();
    QList<qint64> groupRows;
    if (m_options.allGroups) {
        for (int row = 0; row < groups.recordCount(); ++row) {
            groups.moveTo(row);
            groupRows << groups.bookmark();
        }
    } else if (!groups.isEmpty()) {
        groupRows << shownGroup;
    }

    const int numberField = articles.fieldIndex(QStringLiteral("Artikelnr"));
    const int descriptionField = articles.fieldIndex(QStringLiteral("OmschrijvingLang"));
    const int unitField = articles.fieldIndex(QStringLiteral("Eh"));
    const int purchaseField = articles.fieldIndex(QStringLiteral("Inkoop"));
    const int salesField = articles.fieldIndex(QStringLiteral("Verkoop"));
    const int stockField = articles.fieldIndex(QStringLiteral("Voorraad"));
    const int minimumField = articles.fieldIndex(QStringLiteral("MinVoorraad"));
    const int dateField = articles.fieldIndex(QStringLiteral("LaatstePrWijziging"));
    const int supplierField = articles.fieldIndex(QStringLiteral("Lever"));
    const int vatField = articles.fieldIndex(QStringLiteral("BtwPerc"));

    report::PageModel model = engine.run([&](report::ReportEngine &report) {
        openGroup.clear();
        bool firstGroup = true;
        for (const qint64 group : groupRows) {
            groups.gotoBookmark(group);
            if (m_options.newPagePerGroup && !firstGroup)
                report.newPage();
            firstGroup = false;
            setBodyFont(report, bodyPoints);
            setColumns(report, columns);
            const QString name = groups.value(QStringLiteral("Artikelgroep")).toString();
            report.band(minimumHeight, [&] { groupLine(report, name); });
            openGroup = name;

            double purchaseValue = 0;
            double salesValue = 0;
            for (int row = 0; row < articles.recordCount(); ++row) {
                const auto value = [&](int field) { return articles.valueAt(row, field); };
                const double purchase = value(purchaseField).toDouble();
                const double sales = value(salesField).toDouble();
                const double stock = value(stockField).toDouble();
                purchaseValue += purchase * stock;
                salesValue += sales * stock;

                QStringList cells;
                if (priceList) {
                    cells = {value(numberField).toString(), QString(), value(unitField).toString(),
                             Money::format(listPrice(sales, value(vatField).toDouble(), m_options.inclVat))};
                } else {
                    cells = {value(numberField).toString(),    QString(),
                             value(unitField).toString(),      Money::format(purchase),
                             Money::format(sales),             Formats::formatNumber(stock, 2),
                             Formats::formatNumber(value(minimumField).toDouble(), 2),
                             Formats::formatShortDate(value(dateField).toDate()),
                             value(supplierField).toString()};
                }
                report::TextFlow flow = report.layoutText(
                    report::RichTextBuffer::fromPlainText(value(descriptionField).toString().trimmed()),
                    descriptionLeft, descriptionRight);
                report.band(std::max(report.lineHeight(), flow.height()), [&] {
                    ListPrint::printRow(report, cells, flow);
                });
            }
            if (!priceList) {
                report.band(report.lineHeight() * 2, [&] {
                    const double left = report.leftMargin() + width * (ListPrint::firstColumnOffset + 0.12 + 0.27 + 0.05);
                    const double columnWidth = width * 0.08;
                    const double y = report.lineTop();
                    report.drawLine({left + 1, y}, {left + columnWidth, y});
                    report.drawLine({left + columnWidth + 1, y}, {left + 2 * columnWidth, y});
                    report.println(QStringLiteral("\t\t\t\t") + Money::format(purchaseValue) + QLatin1Char('\t')
                                   + Money::format(salesValue));
                });
            }
            openGroup.clear();
        }
    });
    groups.gotoBookmark(shownGroup);
    articles.gotoBookmark(shownArticle);
    return model;
}
