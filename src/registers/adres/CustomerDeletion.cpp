#include "registers/adres/CustomerDeletion.h"

#include "database/EngineError.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/ViewRemoval.h"

#include <functional>
#include <map>
#include <vector>

namespace {

// Catalogue identifiers of the tables involved.
constexpr int wageRateTable = 2;
constexpr int customerTable = 14;
constexpr int projectTable = 15;
constexpr int projectLocationTable = 16;
constexpr int locationGroupTable = 17;
constexpr int projectGroupTable = 18;
constexpr int workLineTable = 19;
constexpr int detailTable = 20;
constexpr int measurementTable = 21;
constexpr int invoiceLineTable = 22;
constexpr int invoiceOverviewTable = 23;
constexpr int postCalculationGroupTable = 24;
constexpr int postCalculationTable = 25;

struct Step {
    int table;
    const char *filter;  // followed by the key
};

// Rows that carry the customer's key, in the order they are removed.
constexpr Step customerSteps[] = {
    {postCalculationTable, "KlantId="},
    {postCalculationGroupTable, "AdresId="},
    {invoiceOverviewTable, "KlantId="},
    {invoiceLineTable, "KlantId="},
    {workLineTable, "AdresId="},
    {projectGroupTable, "AdresId="},
    {locationGroupTable, "AdresId="},
    {projectLocationTable, "AdresId="},
};

// Rows that carry only a project's key, removed before each project of the customer.
constexpr Step projectSteps[] = {
    {detailTable, "ProjectId="},
    {measurementTable, "ProjectId="},
    {wageRateTable, "ProjectId="},
};

void deleteMatching(Table &table, const QString &filter)
{
    table.setFilter(filter);
    table.setFiltered(true);
    ViewRemoval::removeAll(table);
    table.setFiltered(false);
}

// Runs work inside a transaction on each table's file: the first table's transaction is the
// outermost one and commits last. The customer's file comes first, so should a commit fail
// late, the customer is still there and deleting it again finishes the job.
void inTransactions(const std::vector<Table *> &tables, std::size_t from, const std::function<void()> &work)
{
    if (from == tables.size()) {
        work();
        return;
    }
    tables[from]->transaction([&] { inTransactions(tables, from + 1, work); });
}

} // namespace

CustomerDeletion::CustomerDeletion(TDm_DBFuncties &databaseFunctions) : m_dbf(databaseFunctions) {}

void CustomerDeletion::run(qint64 adresId)
{
    const QString key = QString::number(adresId);
    std::vector<int> identifiers{customerTable, projectTable};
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

        inTransactions(files, 0, [&] {
            for (const Step &step : customerSteps)
                deleteMatching(tableOf(step.table), QLatin1String(step.filter) + key);

            Table &projects = tableOf(projectTable);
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

            deleteMatching(tableOf(customerTable), QStringLiteral("AdresId=") + key);
        });
    } catch (const EngineError &error) {
        throw EngineError(error.code(), QStringLiteral("De klant is niet verwijderd; er is niets gewijzigd.\r\n")
                                            + error.message());
    }
}
