#include "frame/data/TableActions.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/Table.h"

namespace TableActions {

void report(const EngineError &error)
{
    if (error.isKeyViolation())
        Dlg::warning(QString::fromLatin1(keyViolationText));
    else
        Dlg::error(error.message());
}

bool run(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const EngineError &error) {
        report(error);
        return false;
    }
}

bool post(Table &table)
{
    if (!table.isEditing())
        return true;
    return run([&table] { table.post(); });
}

void cancel(Table &table)
{
    run([&table] { table.cancel(); });
}

} // namespace TableActions
