#include "registers/normen/NumberListDocument.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "registers/artik/ArticlePageSetup.h"
#include "registers/artik/ListPrint.h"
#include "registers/normen/TDm_Normen.h"

#include <cmath>

namespace {

constexpr double headerFontDivisor = 13.6;
constexpr double rowFontDivisor = 15.8;
constexpr double numberFraction = 0.06;
constexpr double nameFraction = 0.44;

} // namespace

NumberListDocument::NumberListDocument(TDm_Normen &module, Subject subject, Options options)
    : m_module(module), m_subject(subject), m_options(std::move(options))
{
}

QString NumberListDocument::title() const
{
    return m_subject == Subject::Groepen ? QStringLiteral("Overzicht groepen") : QStringLiteral("Overzicht locaties");
}

int NumberListDocument::rowCount(int records) { return ListPrint::pairRowCount(records); }

report::PageModel NumberListDocument::build() const
{
    // A cursor of its own in number order, so the window's views stay where they are.
    const bool groups = m_subject == Subject::Groepen;
    Table records;
    m_module.databaseFunctions().SetTable(records, groups ? TableId::WorkGroups : TableId::StandardLocations);
    records.open();
    records.setIndexName(groups ? QStringLiteral("GroepNr") : QStringLiteral("LocatieNr"));
    const int numberField = records.fieldIndex(groups ? QStringLiteral("GroepNummer") : QStringLiteral("LocatieNummer"));
    const int nameField = records.fieldIndex(QStringLiteral("Omschrijving"));

    report::PageSetup setup = ArticlePageSetup::make(QPageLayout::Portrait, m_options.unprintable, m_options.copies);
    setup.jobTitle = title();
    report::ReportEngine engine(setup);

    ListPrint::ColumnPairs list;
    list.title = title();
    list.columns = {{{numberFraction, report::TextAlign::Right}, {nameFraction, report::TextAlign::Left}}};
    list.headings = {QStringLiteral("Nr."), QStringLiteral("Omschrijving")};
    list.headerPoints = std::trunc(engine.printableWidth() / headerFontDivisor);
    list.rowPoints = std::trunc(engine.printableWidth() / rowFontDivisor);
    list.count = records.recordCount();
    list.text = [&](int record, int column) {
        return records.valueAt(record, column == 0 ? numberField : nameField).toString();
    };
    const layout::PrintOperations operations(m_options.firm, m_options.printed);
    return ListPrint::printColumnPairs(engine, list, operations);
}
