#include "registers/artik/ArticleGroupsDocument.h"

#include "core/Formats.h"
#include "database/Table.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "registers/artik/ArticlePageSetup.h"
#include "registers/artik/ListPrint.h"

#include <cmath>

namespace {

constexpr double fontFraction = 0.063;
constexpr double nameFraction = 0.40;
constexpr double marginFraction = 0.10;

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

    const int nameField = m_groups.fieldIndex(QStringLiteral("Artikelgroep"));
    const int marginField = m_groups.fieldIndex(QStringLiteral("WinstPercentage"));
    ListPrint::ColumnPairs list;
    list.title = title;
    list.columns = {{{nameFraction, report::TextAlign::Left}, {marginFraction, report::TextAlign::Right}}};
    list.headings = {QStringLiteral("Omschrijving"), QStringLiteral("Winst")};
    list.headerPoints = std::trunc(engine.printableWidth() * fontFraction);
    list.rowPoints = list.headerPoints;
    list.count = m_groups.recordCount();
    list.text = [&](int record, int column) {
        return column == 0 ? m_groups.valueAt(record, nameField).toString()
                           : marginText(m_groups.valueAt(record, marginField).toDouble());
    };
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    return ListPrint::printColumnPairs(engine, list, operations);
}
