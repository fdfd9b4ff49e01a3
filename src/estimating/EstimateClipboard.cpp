#include "estimating/EstimateClipboard.h"

#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"

#include <QDir>

#include <algorithm>

bool EstimateClipboard::present(const TDm_DBFuncties &dbf, int tableId)
{
    const QString fileName = dbf.fileNameOf(TableId::copyOf(tableId));
    if (fileName.isEmpty())
        return false;
    const QStringList files = QDir(dbf.dataDirectory()).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden);
    return std::any_of(files.begin(), files.end(),
                       [&](const QString &file) { return file.compare(fileName, Qt::CaseInsensitive) == 0; });
}
