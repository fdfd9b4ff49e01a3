#include "frame/data/FooterSum.h"

#include "core/Formats.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/Table.h"

#include <QPointer>

QString FooterSum::format(double value, int decimals)
{
    return Formats::formatNumber(value, decimals);
}

FooterSum::Provider FooterSum::localSql(const QList<QPair<QString, const Table *>> &tables, const QString &sql,
                                        Parameters parameters, int decimals)
{
    QList<QPair<QString, QPointer<const Table>>> files;
    for (const auto &[schema, table] : tables)
        files.append({schema, table});
    return [files, sql, parameters = std::move(parameters), decimals]() -> QString {
        try {
            LocalSql query;
            for (const auto &[schema, table] : files) {
                if (!table || !table->isOpen())
                    return {};
                query.attach(schema, table->filePath());
            }
            return format(query.value(sql, parameters ? parameters() : QVariantList()).toDouble(), decimals);
        } catch (const EngineError &) {
            return {}; // a footer is no place for an error message
        }
    };
}

FooterSum::Provider FooterSum::localSql(const Table &table, const QString &sql, Parameters parameters, int decimals)
{
    return localSql({{QStringLiteral("d"), &table}}, sql, std::move(parameters), decimals);
}

FooterSum::Provider FooterSum::viewSum(const Table &table, const QString &field, int decimals)
{
    QPointer<const Table> source(&table);
    return [source, field, decimals]() -> QString {
        if (!source || !source->isOpen())
            return {};
        const int index = source->fieldIndex(field);
        if (index < 0)
            return {};
        double sum = 0;
        const int rows = source->recordCount();
        for (int row = 0; row < rows; ++row)
            sum += source->valueAt(row, index).toDouble();
        if (source->isEditing() && source->state() == Table::State::Insert)
            sum += source->value(index).toDouble();
        return format(sum, decimals);
    };
}
