#include "database/TableTransaction.h"

#include "database/Sqlite.h"
#include "database/Table.h"

TableTransaction::TableTransaction(std::initializer_list<Table *> tables)
    : TableTransaction(std::vector<Table *>(tables))
{
}

TableTransaction::TableTransaction(const std::vector<Table *> &tables) : m_tables(tables)
{
    try {
        for (Table *table : m_tables)
            m_open.push_back(std::make_unique<Sqlite::Transaction>(table->connection()));
    } catch (...) {
        rollback();
        throw;
    }
}

TableTransaction::~TableTransaction()
{
    if (!m_committed)
        rollback();
}

void TableTransaction::commit()
{
    try {
        while (!m_open.empty()) {
            m_open.back()->commit();
            m_open.pop_back();
        }
        m_committed = true;
    } catch (...) {
        rollback();
        throw;
    }
}

void TableTransaction::run(const std::vector<Table *> &tables, const std::function<void()> &work)
{
    TableTransaction transaction(tables);
    work();
    transaction.commit();
}

void TableTransaction::rollback() noexcept
{
    while (!m_open.empty())
        m_open.pop_back();  // Sqlite::Transaction rolls back and swallows a second error
    for (Table *table : m_tables)
        table->invalidateKeys();
}
