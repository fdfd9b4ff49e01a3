#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Sqlite { class Transaction; }
class Table;

// One transaction over the files of several tables: all of the work or none of it.
// Begins on each file in the order given; commit() commits the last file first, so a crash
// between commits leaves the first file (the one others refer to) as it was. Anything not
// committed is rolled back when the object goes out of scope; the first error is the one thrown.
//
//     TableTransaction transaction({&projects, &lines});
//     ... post, delete ...
//     transaction.commit();
class TableTransaction {
public:
    TableTransaction(std::initializer_list<Table *> tables);
    explicit TableTransaction(const std::vector<Table *> &tables);
    ~TableTransaction();
    TableTransaction(const TableTransaction &) = delete;
    TableTransaction &operator=(const TableTransaction &) = delete;

    void commit();

    // Runs work in one transaction over the tables and commits it.
    static void run(const std::vector<Table *> &tables, const std::function<void()> &work);

private:
    void rollback() noexcept;

    std::vector<Table *> m_tables;
    std::vector<std::unique_ptr<Sqlite::Transaction>> m_open;  // one per table, in order
    bool m_committed = false;
};
