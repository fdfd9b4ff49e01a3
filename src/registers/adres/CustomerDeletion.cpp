#include "registers/adres/CustomerDeletion.h"

#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/TableTransaction.h"
#include "database/ViewRemoval.h"

#include <functional>
#include <map>
#include <vector>

namespace {

struct Step {
    int table;
    const char *filter;  // followed by the key
};

// Rows that carry the customer's key, in the order they are removed.
constexpr Step customerSteps[] = {
    {TableId::PostCalcLines, "KlantId="},
    {TableId::PostCalcGroups, "AdresId="},
    {TableId::InvoiceOverview, "KlantId="},
    {TableId::InvoiceLines, "KlantId="},
    {TableId::WorkLines, "AdresId="},
    {TableId::ProjectGroups, "AdresId="},
    {TableId::LocationGroups, "AdresId="},
    {TableId::ProjectLocations, "AdresId="},
};

// Rows that carry only a project's key, removed before each project of the customer.
constexpr Step projectSteps[] = {
    {TableId::LineDetails, "ProjectId="},
    {TableId::Measurements, "ProjectId="},
    {TableId::WageRates, "ProjectId="},
};

void deleteMatching(Table &table, const QString &filter)
{
    table.setFilter(filter);
    table.setFiltered(true);
    ViewRemoval::removeAll(table);
    table.setFiltered(false);
}

} // namespace

CustomerDeletion::CustomerDeletion(TDm_DBFuncties &databaseFunctions) : m_dbf(databaseFunctions) {}

void CustomerDeletion::run(qint64 adresId)
{
    const QString key = QString::number(adresId);
    std::vector<int> identifiers{TableId::Customers, TableId::Projects};
    for (const Step &step : customerSteps)
        identifiers.push_back(step.table);
    for (const Step &step : projectSteps)
        identifiers.push_back(step.table);

    std::map<int, Table> tables;
    std::vector<Table *> files;
    const auto tableOf = [&tables](int identifier) -> Table & { return tables.at(identifier); };

    try {
        for (const int identifier : identifiers) {
            Table &table = tables.try_emplace(identifier).first->second;
            if (!m_dbf.OpenTable(table, identifier))
                throw EngineError(EngineError::NotFound,
                                  QStringLiteral("De tabel \"%1\" kan niet worden geopend.")
                                      .arg(m_dbf.descriptionOf(identifier).trimmed()));
            files.push_back(&table);
        }

        TableTransaction::run(files, [&] {
            for (const Step &step : customerSteps)
                deleteMatching(tableOf(step.table), QLatin1String(step.filter) + key);

            Table &projects = tableOf(TableId::Projects);
            projects.setFilter(QStringLiteral("AdresId=") + key);
            projects.setFiltered(true);
            while (!projects.isEmpty()) {
                projects.first();
                const QString project = QString::number(projects.value(QStringLiteral("ProjectId")).toLongLong());
                for (const Step &step : projectSteps)
                    deleteMatching(tableOf(step.table), QLatin1String(step.filter) + project);
                projects.remove();
            }
            projects.setFiltered(false);

            deleteMatching(tableOf(TableId::Customers), QStringLiteral("AdresId=") + key);
        });
    } catch (const EngineError &error) {
        throw EngineError(error.code(), QStringLiteral("De klant is niet verwijderd; er is niets gewijzigd.\r\n")
                                            + error.message());
    }
}
