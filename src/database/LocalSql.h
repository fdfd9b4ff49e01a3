#pragma once

#include <QString>
#include <QVariant>

#include <memory>

namespace Sqlite { class Connection; }

// A query over one or two table files: each file is attached under a schema name of the
// caller's choice, whose table is then "<schema>.records", e.g.
//   LocalSql sql; sql.attach("d", detailPath);
//   sql.value("SELECT SUM(T1.Aantal * T1.Bedrag) AS Totaal FROM d.records T1 WHERE T1.ProWerkId = ?", {id});
// Paths and values are always bound, never pasted into the text.
class LocalSql {
public:
    LocalSql();
    ~LocalSql();

    void attach(const QString &schema, const QString &filePath);
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {});
    QVariant value(const QString &sql, const QVariantList &params = {});  // first column of the first row
    int execute(const QString &sql, const QVariantList &params = {});     // rows changed

    // For a Sqlite::Transaction over all attached files.
    Sqlite::Connection &connection() const { return *m_connection; }

private:
    std::unique_ptr<Sqlite::Connection> m_connection;
};
