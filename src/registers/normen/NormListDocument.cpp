#include "registers/normen/NormListDocument.h"

#include "core/FloatToStrSAA.h"
#include "core/Money.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/RichTextBuffer.h"
#include "documents/report/TextFlow.h"
#include "registers/artik/ArticlePageSetup.h"
#include "registers/artik/ListPrint.h"
#include "registers/normen/TDm_Normen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using report::TextAlign;

using ListPrint::Column;

const std::vector<Column> normColumns = {
    {0.07, TextAlign::Right}, {0.34, TextAlign::Left},  {0.06, TextAlign::Centre}, {0.06, TextAlign::Right},
    {0.07, TextAlign::Right}, {0.07, TextAlign::Right}, {0.07, TextAlign::Right},  {0.06, TextAlign::Right},
    {0.06, TextAlign::Right}, {0.06, TextAlign::Right}, {0.06, TextAlign::Right},
};
const std::vector<Column> detailColumns = {
    {0.41, TextAlign::Right}, {0.06, TextAlign::Centre}, {0.30, TextAlign::Left},
    {0.07, TextAlign::Right}, {0.14, TextAlign::Left},
};
constexpr double descriptionLeft = 0.09, descriptionRight = 0.41;
constexpr double bodyFontFraction = 0.04;
constexpr double groupFontFraction = 0.036;
constexpr double groupNumberFraction = 0.04, groupNameFraction = 0.70, groupRestFraction = 0.26;
constexpr int innerMargin = 5;
constexpr int groupShade = 10;
constexpr double minimumHeight = 1;
constexpr int titleCount = 11;
constexpr int precision = 15;

using ListPrint::setBodyFont;
using ListPrint::setColumns;

QString normText(const QVariant &value) { return FloatToStrSAA(FloatFormat::Number, precision, 3, value.toDouble()); }

QString moneyText(const QVariant &value) { return CurrToStrSAA(FloatFormat::Number, precision, 2, value.toDouble()); }

} // namespace

NormListDocument::NormListDocument(TDm_Normen &module, Options options) : m_module(module), m_options(std::move(options))
{
    const QStringList defaults = defaultColumnTitles();
    while (m_options.columnTitles.size() < titleCount)
        m_options.columnTitles << defaults.at(m_options.columnTitles.size());
}

QStringList NormListDocument::defaultColumnTitles()
{
    return {QStringLiteral("Nr"),        QStringLiteral("Omschrijving"), QStringLiteral("Eh"),
            QStringLiteral("Norm 1"),    QStringLiteral("Materiaal"),    QStringLiteral("Materieel"),
            QStringLiteral("Derden"),    QStringLiteral("Norm 2"),       QStringLiteral("Norm 3"),
            QStringLiteral("Norm 4"),    QStringLiteral("Norm 5")};
}

report::PageModel NormListDocument::build() const
{
    Table &groups = m_module.wwTable_Groep;
    Table &norms = m_module.wwTable_Norm;
    Table &details = m_module.wwTable_Detail;
    norms.checkBrowseMode();
    details.checkBrowseMode();

    report::PageSetup setup = ArticlePageSetup::make(QPageLayout::Landscape, m_options.unprintable, m_options.copies);
    setup.jobTitle = title();
    report::ReportEngine engine(setup);
    const double width = engine.printableWidth();
    const double bodyPoints = std::trunc(width * bodyFontFraction);
    const double groupPoints = std::trunc(width * groupFontFraction);
    const double textLeft = engine.leftMargin() + width * descriptionLeft;
    const double textRight = engine.leftMargin() + width * descriptionRight;

    QString openGroup;          // the group line being printed; repeated on a new page
    bool titlesOnPage = false;  // the column titles come once per page, before the first norm
    auto groupLine = [&](report::ReportEngine &report, const QString &number, const QString &name) {
        report.pushFont();
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(groupPoints);
        report.setBold(true);
        report.clearTabs();
        report.addTab(width * groupNumberFraction, TextAlign::Right, innerMargin, report::allBoxLines, groupShade);
        report.addTab(width * groupNameFraction, TextAlign::Left, innerMargin, report::allBoxLines, groupShade);
        report.addTab(width * groupRestFraction, TextAlign::Left, innerMargin, report::allBoxLines, groupShade);
        report.println(QLatin1Char('\t') + number + QLatin1Char('\t') + name + QLatin1Char('\t'));
        report.popFont();
    };
    QString openNumber;
    auto columnTitles = [&](report::ReportEngine &report) {
        setBodyFont(report, bodyPoints);
        report.setUnderline(true);
        setColumns(report, normColumns);
        report.println(QLatin1Char('\t') + m_options.columnTitles.mid(0, titleCount).join(QLatin1Char('\t')));
        report.setUnderline(false);
        titlesOnPage = true;
    };

    const QString heading = title();
    engine.setPageHeader(
        [&](report::ReportEngine &report) {
            layout::PrintOperations::HeaderTekst(report, heading);
            titlesOnPage = false;
            if (!openGroup.isEmpty())
                groupLine(report, openNumber, openGroup + QStringLiteral(" (vervolg)"));
        },
        minimumHeight);
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    ListPrint::setFooter(engine, operations);

    const qint64 shownGroup = groups.bookmark();
    const qint64 shownNorm = norms.bookmark();
    // Groups in number order, whatever order the window shows them in.
    QList<qint64> groupKeys;
    if (m_options.allGroups) {
        Table byNumber;
        m_module.databaseFunctions().SetTable(byNumber, TableId::WorkGroups);
        byNumber.open();
        byNumber.setIndexName(QStringLiteral("GroepNr"));
        for (byNumber.first(); !byNumber.eof(); byNumber.next())
            groupKeys << byNumber.value(QStringLiteral("GroepId")).toLongLong();
    } else if (!groups.isEmpty()) {
        groupKeys << groups.value(QStringLiteral("GroepId")).toLongLong();
    }

    const auto field = [](const Table &table, const char *name) { return table.fieldIndex(QLatin1String(name)); };
    const int numberField = field(norms, "Werknummer");
    const int textField = field(norms, "Omschrijving");
    const int unitField = field(norms, "Eh");
    const int norm1 = field(norms, "Norm_1");
    const int norm2 = field(norms, "Norm_2");
    const int norm3 = field(norms, "Norm_3");
    const int norm4 = field(norms, "Norm_4");
    const int norm5 = field(norms, "Norm_5");
    const int materiaal = field(norms, "Materiaal");
    const int materieel = field(norms, "Materieel");
    const int derden = field(norms, "Derden");
    const int keyField = field(norms, "AutoId");
    const int quantityField = field(details, "Aantal");
    // The unit's abbreviation: the detail view's Eh holds the unit's key.
    const int detailUnitField = field(details, "Eenheid");
    const int detailTextField = field(details, "Omschrijving");
    const int priceField = field(details, "Prijs");

    report::PageModel model = engine.run([&](report::ReportEngine &report) {
        openGroup.clear();
        bool firstGroup = true;
        for (const qint64 group : groupKeys) {
            if (!groups.locate(QStringLiteral("GroepId"), {group}))
                continue;
            if (m_options.newPagePerGroup && !firstGroup)
                report.newPage();
            firstGroup = false;
            const QString number = groups.value(QStringLiteral("GroepNummer")).toString();
            const QString name = groups.value(QStringLiteral("Omschrijving")).toString();
            report.band(minimumHeight, [&] { groupLine(report, number, name); });
            openGroup = name;
            openNumber = number;

            for (int row = 0; row < norms.recordCount(); ++row) {
                const auto value = [&](int index) { return norms.valueAt(row, index); };
                const QStringList cells = {
                    value(numberField).toString(), QString(),         value(unitField).toString(),
                    normText(value(norm1)),        moneyText(value(materiaal)), moneyText(value(materieel)),
                    moneyText(value(derden)),      normText(value(norm2)),     normText(value(norm3)),
                    normText(value(norm4)),        normText(value(norm5)),
                };
                setBodyFont(report, bodyPoints);
                report::TextFlow flow = report.layoutText(
                    report::RichTextBuffer::fromPlainText(value(textField).toString().trimmed()), textLeft, textRight);
                const double titleHeight = titlesOnPage ? 0 : report.lineHeight();
                report.band(titleHeight + std::max(report.lineHeight(), flow.height()), [&] {
                    if (!titlesOnPage)
                        columnTitles(report);
                    setColumns(report, normColumns);
                    ListPrint::printRow(report, cells, flow);
                });
                if (!m_options.details)
                    continue;
                norms.moveTo(row);
                if (norms.value(keyField).toLongLong() != value(keyField).toLongLong())
                    continue;
                setColumns(report, detailColumns);
                for (int line = 0; line < details.recordCount(); ++line) {
                    const auto detail = [&](int index) { return details.valueAt(line, index); };
                    report.band(report.lineHeight(), [&] {
                        report.println(QLatin1Char('\t') + FloatToStrSAA(FloatFormat::Number, precision, 2,
                                                                         detail(quantityField).toDouble())
                                       + QLatin1Char('\t') + detail(detailUnitField).toString() + QLatin1Char('\t')
                                       + detail(detailTextField).toString() + QLatin1Char('\t')
                                       + moneyText(detail(priceField)) + QLatin1Char('\t'));
                    });
                }
            }
            openGroup.clear();
        }
    });
    groups.gotoBookmark(shownGroup);
    norms.gotoBookmark(shownNorm);
    return model;
}
