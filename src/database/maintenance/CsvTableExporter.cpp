#include "database/maintenance/CsvTableExporter.h"

#include "core/OutputFile.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableFile.h"
#include "database/TableId.h"
#include "database/maintenance/CsvText.h"
#include "database/maintenance/MaintenanceProgress.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace {

constexpr qsizetype flushSize = 1 << 20;
constexpr int progressEvery = 1024;

enum class Column { Text, Memo, Bar, Integer, Number, Logical, Date, Blank };

Column columnKind(int k, const FieldDef &field)
{
    if (k == TableId::Settings && field.name.compare(QLatin1String("BD_Password"), Qt::CaseInsensitive) == 0)
        return Column::Blank;
    switch (field.type) {
    case FieldType::Alpha: return Column::Text;
    case FieldType::Memo:
        return k == TableId::InvoiceOverview && field.name.compare(QLatin1String("BtwSpec"), Qt::CaseInsensitive) == 0 ? Column::Bar
                                                                                                              : Column::Memo;
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc: return Column::Integer;
    case FieldType::Number:
    case FieldType::Money: return Column::Number;
    case FieldType::Logical: return Column::Logical;
    case FieldType::Date: return Column::Date;
    }
    return Column::Text;
}

void appendValue(QByteArray &line, sqlite3_stmt *statement, int column, Column kind)
{
    if (kind == Column::Blank || sqlite3_column_type(statement, column) == SQLITE_NULL) {
        line += "\"\"";
        return;
    }
    switch (kind) {
    case Column::Text:
    case Column::Memo:
    case Column::Bar: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        CsvText::appendQuoted(line, text, size,
                              kind == Column::Text ? CsvText::LineBreaks::Keep
                              : kind == Column::Memo ? CsvText::LineBreaks::Remove
                                                     : CsvText::LineBreaks::Bar);
        return;
    }
    case Column::Integer:
        line += '"';
        CsvText::appendInteger(line, sqlite3_column_int64(statement, column));
        line += '"';
        return;
    case Column::Number:
        line += '"';
        CsvText::appendNumber(line, sqlite3_column_double(statement, column));
        line += '"';
        return;
    case Column::Logical:
        line += sqlite3_column_int64(statement, column) != 0 ? "\"True\"" : "\"False\"";
        return;
    case Column::Date: {
        line += '"';
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        CsvText::appendIsoDate(line, text, sqlite3_column_bytes(statement, column));
        line += '"';
        return;
    }
    case Column::Blank:
        return;
    }
}

} // namespace

QString CsvTableExporter::csvFileName(const QString &tableFileName)
{
    return QFileInfo(tableFileName).completeBaseName() + QStringLiteral(".csv");
}

bool CsvTableExporter::exportTable(int k, const QString &directory, MaintenanceProgress &progress, QString *problem)
{
    // Opening through the catalogue creates a missing table and refuses one of an old structure.
    {
        Table table;
        if (!m_dbf.OpenTable(table, k, true)) {
            *problem = QStringLiteral("de tabel kan niet geopend worden");
            return false;
        }
    }
    const QString tablePath = QDir(m_dbf.dataDirectory()).filePath(m_dbf.fileNameOf(k));
    const QString csvPath = QDir(directory).filePath(csvFileName(m_dbf.fileNameOf(k)));
    try {
        Sqlite::Connection connection(tablePath, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(connection);
        const FieldDefs fields = TableFile::fields(connection);
        QStringList order;
        for (const IndexDef &index : TableFile::indexes(connection)) {
            if (index.primary) {
                for (const QString &name : index.fields)
                    order << Sqlite::quoted(name);
            }
        }
        order << QStringLiteral("rowid");

        Sqlite::Statement count = connection.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(Sqlite::quoted(TableFile::tableName)));
        count.step();
        progress.start(count.int64(0));

        QStringList columns;
        QList<Column> kinds;
        QByteArray buffer;
        for (const FieldDef &field : fields) {
            columns << Sqlite::quoted(field.name);
            kinds << columnKind(k, field);
            if (!buffer.isEmpty())
                buffer += ',';
            CsvText::appendQuoted(buffer, field.name.toUtf8());
        }
        buffer += "\r\n";

        OutputFile file(csvPath);
        if (!file.open()) {
            *problem = file.errorText();
            return false;
        }
        // The raw statement spares a QString for every value.
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                   .arg(columns.join(QLatin1String(", ")), Sqlite::quoted(TableFile::tableName),
                                        order.join(QLatin1String(", ")))
                                   .toUtf8();
        sqlite3_stmt *raw = nullptr;
        if (const int rc = sqlite3_prepare_v2(connection.handle(), sql.constData(), int(sql.size()), &raw, nullptr); rc != SQLITE_OK)
            connection.fail(rc, tablePath);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);

        const auto flush = [&] {
            if (file.write(buffer) != buffer.size())
                return false;
            buffer.clear();
            return true;
        };
        qint64 done = 0;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
            for (int i = 0; i < kinds.size(); ++i) {
                if (i)
                    buffer += ',';
                appendValue(buffer, statement.get(), i, kinds[i]);
            }
            buffer += "\r\n";
            if (buffer.size() >= flushSize && !flush())
                break;
            if (++done % progressEvery == 0) {
                progress.advance(done);
                progress.keepResponsive();
            }
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            connection.fail(rc, tablePath);
        if (rc == SQLITE_ROW || !flush() || !file.commit()) {
            *problem = file.errorText();
            file.discard();
            return false;
        }
        progress.advance(done);
        return true;
    } catch (const EngineError &error) {
        *problem = error.message();
        return false;
    }
}
