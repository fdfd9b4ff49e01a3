#pragma once

#include <QtGlobal>

class TDm_DBFuncties;

// Removes a customer with everything that refers to it: post-calculation rows and groups,
// invoice overview rows and invoice lines, work lines, project groups of both kinds, project
// locations, and each project with its details, measurement lines and wage rates; then the
// customer record itself. All of it runs in one transaction over every file involved, so a
// failure anywhere leaves every table as it was.
class CustomerDeletion {
public:
    explicit CustomerDeletion(TDm_DBFuncties &databaseFunctions);

    // Throws EngineError with a Dutch explanation when anything fails; nothing is changed then.
    void run(qint64 adresId);

private:
    TDm_DBFuncties &m_dbf;
};
