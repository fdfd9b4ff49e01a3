#include "cli/TableArguments.h"

#include "cli/Command.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"

#include <QTextStream>

namespace TableArguments {

std::optional<QList<int>> parse(CommandContext &context, qsizetype first, Range range)
{
    QList<int> tables;
    for (qsizetype i = first; i < context.arguments.size(); ++i) {
        bool ok = false;
        const int number = context.arguments[i].toInt(&ok);
        const bool known = range == Range::Catalogue ? number >= 1 && number <= tableCount
                                                     : TDm_DBFuncties::isValidIdentifier(number);
        if (!ok || !known) {
            context.err << QStringLiteral("Ongeldig tabelnummer: %1 (gebruik 1 tot en met %2").arg(context.arguments[i]).arg(tableCount);
            if (range == Range::WithCopies)
                context.err << QStringLiteral(", of %1 plus het nummer voor een tijdelijke kopie").arg(TableId::copyBase);
            context.err << QStringLiteral(")\n");
            return std::nullopt;
        }
        if (!tables.contains(number))
            tables << number;
    }
    if (tables.isEmpty()) {
        for (int k = 1; k <= tableCount; ++k)
            tables << k;
    }
    return tables;
}

} // namespace TableArguments
