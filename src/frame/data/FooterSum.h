#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

class Table;

// Footer texts for grids: sums over table records, formatted with "." between thousands and
// the given number of decimals.
class FooterSum {
public:
    using Provider = std::function<QString()>;
    using Parameters = std::function<QVariantList()>;

    // Local SQL over table files with bound values: each table's file is attached under its
    // schema name, e.g. {{"d", &detail}} with
    //   "SELECT SUM(T1.Aantal * T1.Prijs) FROM d.records T1 WHERE T1.ProWerkId = ?".
    static Provider localSql(const QList<QPair<QString, const Table *>> &tables, const QString &sql,
                             Parameters parameters = {}, int decimals = 2);
    static Provider localSql(const Table &table, const QString &sql, Parameters parameters = {}, int decimals = 2);

    // Adds the field up over the records of the table's view; meant for in-memory tables.
    static Provider viewSum(const Table &table, const QString &field, int decimals = 2);

    static QString format(double value, int decimals);
};
