/*
 * Copies a project, a project group or chosen work lines into the "~" clipboard tables and pastes
 * them back under a new or the current project. Both directions work on the database files
 * directly, through connections that attach each table under its schema name, after the module's
 * views are first put back into browse mode. A copy optionally clears the old clipboard, reads the
 * source rows and stores them with their own keys in one transaction. A paste reads the clipboard
 * into a Target, appends the rows with new keys inside one transaction while remapping wage rates,
 * project groups, locations and lines, then deletes the consumed clipboard files and refreshes the
 * views.
 */
#include "estimating/EstimateCopy.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/LocalSql.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "estimating/EstimateClipboard.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QHash>

#include <map>
#include <memory>

namespace {

// The schema name under which a table is attached, on either side.
const QHash<int, QString> &schemaNames()
{
    // Source and clipboard are attached under the same names, so one SQL text such as
    // "prowrk.records" addresses either side.
    static const QHash<int, QString> names{
        {TableId::WageRates, QStringLiteral("loon")},       {TableId::Projects, QStringLiteral("projct")},
        {TableId::ProjectLocations, QStringLiteral("proloc")}, {TableId::LocationGroups, QStringLiteral("locgrp")},
        {TableId::ProjectGroups, QStringLiteral("progrp")}, {TableId::WorkLines, QStringLiteral("prowrk")},
        {TableId::LineDetails, QStringLiteral("prodet")},   {TableId::Measurements, QStringLiteral("prouit")},
    };
    return names;
}

QString records(int k) { return schemaNames().value(k) + QStringLiteral(".records"); }

QStringList fieldNames(int k)
{
    QStringList names;
    // Schema order; readRows selects in this order and store inserts in it.
    for (const FieldDef &field : tableSchema(k).fields)
        names << field.name;
    return names;
}

// The fields of table k from the 1-based position on: what a paste copies of a row.
QStringList fieldsFrom(int k, int position) { return fieldNames(k).mid(position - 1); }

QString columnList(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << Sqlite::quoted(field);
    return quoted.join(QStringLiteral(", "));
}

// Rows of one table as read, with their field names.
struct Rows {
    int table = 0;
    QStringList fields;
    QList<QVariantList> rows;

    int column(const QString &name) const
    {
        // Case-insensitive; an unknown name throws EngineError, which aborts the whole copy or
        // paste through its catch.
        const int column = int(fields.indexOf(name, Qt::CaseInsensitive));
        if (column < 0)
            throw EngineError(EngineError::UnknownField, QStringLiteral("Onbekend veld %1.").arg(name));
        return column;
    }
    // A missing or null value reads as 0.
    qint64 key(const QVariantList &row, const QString &name) const { return row.value(column(name)).toLongLong(); }
};

Rows readRows(LocalSql &sql, int k, const QString &condition = {}, const QVariantList &params = {})
{
    Rows result;
    result.table = k;
    result.fields = fieldNames(k);
    QString text = QStringLiteral("SELECT %1 FROM %2").arg(columnList(result.fields), records(k));
    if (!condition.isEmpty())
        text += QStringLiteral(" WHERE ") + condition;
    // Rows come in rowid order, so pasted rows are appended in the order they were stored.
    result.rows = sql.rows(text + QStringLiteral(" ORDER BY rowid"), params);
    return result;
}

// Writes rows with prepared statements, one per shape of row.
class RowWriter {
public:
    // The written callback runs after every append, not after store.
    explicit RowWriter(Sqlite::Connection &connection, std::function<void()> written = {})
        : m_connection(connection), m_written(std::move(written)) {}

    // Stores the rows with their own keys; a row whose key is there already is replaced.
    void store(const Rows &rows)
    {
        // No statement is prepared for an empty table.
        if (rows.rows.isEmpty())
            return;
        // Rows keep their original keys; with REPLACE a group copy that meets rows already in the
        // clipboard, such as a shared wage rate, overwrites them instead of failing.
        Sqlite::Statement &statement = prepared(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                                                    .arg(records(rows.table), columnList(rows.fields), marks(rows.fields.size())));
        for (const QVariantList &row : rows.rows) {
            statement.bindAll(row);
            statement.run();
        }
    }

    // Appends a row of table k with the given fields and a new key; returns the key.
    qint64 append(int k, const QStringList &fields, const QVariantList &values)
    {
        // The key column is not in the field list, so the new key is taken from the connection's
        // last inserted rowid.
        Sqlite::Statement &statement = prepared(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(records(k), columnList(fields), marks(fields.size())));
        statement.bindAll(values);
        statement.run();
        const qint64 key = m_connection.lastInsertRowid();
        if (m_written)
            m_written();
        return key;
    }

    // The first column of the first row of a query, or an invalid value.
    QVariant value(const QString &sql, const QVariantList &params)
    {
        Sqlite::Statement &statement = prepared(sql);
        statement.bindAll(params);
        // Only the first row is stepped; the reset lets the cached statement be bound again on the
        // next call.
        QVariant result = statement.step() ? statement.value(0) : QVariant();
        statement.reset();
        return result;
    }

private:
    static QString marks(qsizetype count)
    {
        QStringList marks;
        for (qsizetype i = 0; i < count; ++i)
            marks << QStringLiteral("?");
        return marks.join(QLatin1Char(','));
    }

    // Statements are cached by their SQL text and owned by the writer, so every distinct text is
    // prepared once per writer and the writer must not outlive its connection.
    Sqlite::Statement &prepared(const QString &sql)
    {
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, std::make_unique<Sqlite::Statement>(m_connection.prepare(sql))).first;
        return *it->second;
    }

    Sqlite::Connection &m_connection;
    std::function<void()> m_written;
    std::map<QString, std::unique_ptr<Sqlite::Statement>> m_statements;
};

// Values of the fields of a clipboard row, in the order of fields.
QVariantList valuesOf(const Rows &rows, const QVariantList &row, const QStringList &fields)
{
    QVariantList values;
    for (const QString &field : fields)
        values << row.value(rows.column(field));
    return values;
}

// An invalid value becomes 0, the key that stands for no record.
qint64 keyOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : 0; }

// The rows of each value of a link field, in the order of the rows.
QHash<qint64, QList<const QVariantList *>> byLink(const Rows &rows, const QString &field)
{
    QHash<qint64, QList<const QVariantList *>> index;
    const int column = rows.column(field);
    for (const QVariantList &row : rows.rows)
        index[row.value(column).toLongLong()] << &row;
    return index;
}

} // namespace

// The rows of the clipboard and where the paste puts them.
struct EstimateCopy::Target {
    // Holds one Rows entry per consumed table, read by readClipboard; rows(k) requires k to be one
    // of them.
    std::map<int, Rows> clipboard;
    RowWriter *writer = nullptr;
    qint64 adresId = 0;
    qint64 projectId = 0;
    QHash<qint64, qint64> dxLoon;   // old wage rate key -> new
    QHash<qint64, qint64> dxGroep;  // old project group key -> new
    int linesPasted = 0;

    const Rows &rows(int k) const { return clipboard.at(k); }

    // The measurement rows and material details of the old line, under the new line.
    void appendRowsOfLine(qint64 oldLine, qint64 werkId)
    {
        // The index of each table is built once, on the first pasted line, and reused for every
        // later line.
        for (int k : {int(TableId::Measurements), int(TableId::LineDetails)}) {
            const Rows &copied = rows(k);
            auto [index, inserted] = rowsOfLine.try_emplace(k);
            if (inserted)
                index->second = byLink(copied, QStringLiteral("ProWerkId"));
            // The rows get the new line's key and the target project; the rest of their fields are
            // copied from position 4 on.
            const QStringList fields = fieldsFrom(k, 4);
            for (const QVariantList *row : index->second.value(oldLine))
                writer->append(k, QStringList{QStringLiteral("ProWerkId"), QStringLiteral("ProjectId")} + fields,
                               QVariantList{werkId, projectId} + valuesOf(copied, *row, fields));
        }
    }
    std::map<int, QHash<qint64, QList<const QVariantList *>>> rowsOfLine;

    // The lowest wage rate key of the target project, or 0 when it has none; it serves lines whose
    // old rate has no mapping.
    qint64 firstWageRate() const
    {
        return keyOf(writer->value(QStringLiteral("SELECT LoonId FROM %1 WHERE ProjectId = ? ORDER BY LoonId LIMIT 1")
                                       .arg(records(TableId::WageRates)),
                                   {projectId}));
    }

    // The project group of the number, found or added.
    qint64 projectGroup(int groepNr, const QVariant &groepId) const
    {
        // The query runs on the writing connection, so a group appended earlier in the same paste
        // is found and reused; the lowest key wins when the number occurs twice.
        const QVariant found = writer->value(
            QStringLiteral("SELECT ProGrpId FROM %1 WHERE ProjectId = ? AND GroepNr = ? ORDER BY ProGrpId LIMIT 1")
                .arg(records(TableId::ProjectGroups)),
            {projectId, groepNr});
        if (found.isValid())
            return found.toLongLong();
        return writer->append(TableId::ProjectGroups,
                              {QStringLiteral("AdresId"), QStringLiteral("ProjectId"), QStringLiteral("GroepNr"), QStringLiteral("GroepId")},
                              {adresId, projectId, groepNr, groepId});
    }
};

EstimateCopy::EstimateCopy(TDm_Begroten &module) : m_module(module), m_dbf(module.databaseFunctions()) {}

QString EstimateCopy::copyFailedText() { return QStringLiteral("Het kopiëren is mislukt; er staat geen kopie klaar."); }
QString EstimateCopy::pasteFailedText() { return QStringLiteral("Het plakken is mislukt; er is niets gewijzigd."); }
QString EstimateCopy::nothingToPasteText() { return QStringLiteral("Er staat niets klaar om te plakken."); }

bool EstimateCopy::hasProject(const TDm_DBFuncties &dbf) { return EstimateClipboard::present(dbf, TableId::Projects); }
// Both a group copy and a line copy fill the work lines table, so either counts here.
bool EstimateCopy::hasGroups(const TDm_DBFuncties &dbf) { return EstimateClipboard::present(dbf, TableId::WorkLines); }

// ---- Copy -------------------------------------------------------------------------------

namespace {

// The estimate's tables of the data module, attached for reading.
void attachSources(LocalSql &sql, const TDm_Begroten &module)
{
    // Each table id is paired with the module table whose file is attached.
    const std::pair<int, const Table *> tables[] = {
        {TableId::WageRates, &module.wwTable_Uurloon},   {TableId::Projects, &module.wwTable_Project},
        {TableId::ProjectLocations, &module.wwTable_ProLoc}, {TableId::LocationGroups, &module.wwTable_LocGrp},
        {TableId::ProjectGroups, &module.wwTable_ProGrp}, {TableId::WorkLines, &module.wwTable_ProWerk},
        {TableId::LineDetails, &module.wwTable_ProDet},   {TableId::Measurements, &module.wwTable_ProUit},
    };
    for (const auto &[k, table] : tables)
        sql.attach(schemaNames().value(k), table->filePath());
}

// Makes the clipboard tables that are missing, then attaches all of them for writing.
void attachClipboard(LocalSql &sql, TDm_DBFuncties &dbf, const QList<int> &tables)
{
    // Existing clipboard tables are kept, so successive group copies add to them; only the missing
    // ones are created.
    for (int k : tables) {
        if (EstimateClipboard::present(dbf, k))
            continue;
        Table copy;
        if (!dbf.CreateTable(copy, TableId::copyOf(k)))
            throw EngineError(EngineError::General,
                              QStringLiteral("De kopie %1 kan niet gemaakt worden.").arg(EstimateClipboard::path(dbf, k)));
    }
    for (int k : tables)
        sql.attach(schemaNames().value(k), EstimateClipboard::path(dbf, k));
}

void settle(TDm_Begroten &module)
{
    // Every view is brought to browse mode before the files are read or written directly.
    for (Table *view : {&module.wwTable_ProUit, &module.wwTable_ProDet, &module.wwTable_ProWerk, &module.wwTable_ProGrp,
                        &module.wwTable_LocGrp, &module.wwTable_ProLoc, &module.wwTable_Uurloon, &module.wwTable_Project})
        view->checkBrowseMode();
}

} // namespace

namespace {

enum class Start { Fresh, AddToGroups };

// Reads rows of the estimate's tables into the clipboard tables in one transaction; a fresh
// clipboard first loses all the estimate's clipboard tables, a group copy only a project's.
// A failure drops the partial clipboard and is told to the user.
bool copyToClipboard(TDm_Begroten &module, Start start, const QList<int> &tables,
                     const std::function<std::vector<Rows>(LocalSql &source)> &read)
{
    if (!module.isReady())
        return false;
    TDm_DBFuncties &dbf = module.databaseFunctions();
    try {
        settle(module);
        QString problem;
        // A fresh copy always clears every clipboard table; a group copy clears them only when a
        // project copy lies there, so group copies accumulate but replace a project copy.
        if ((start == Start::Fresh || EstimateCopy::hasProject(dbf))
            && !EstimateClipboard::remove(dbf, EstimateClipboard::estimateTables(), &problem))
            throw EngineError(EngineError::General, problem);
        LocalSql source;
        attachSources(source, module);
        // All rows are read from the source before the clipboard is opened for writing.
        const std::vector<Rows> copied = read(source);
        LocalSql clipboard;
        attachClipboard(clipboard, dbf, tables);
        // The rows of every table are stored in one transaction, committed only after all of them
        // are written.
        Sqlite::Transaction transaction(clipboard.connection());
        RowWriter writer(clipboard.connection());
        for (const Rows &rows : copied)
            writer.store(rows);
        transaction.commit();
        return true;
    } catch (const EngineError &error) {
        // On failure every clipboard table is removed, including earlier group copies, so no
        // partial copy remains.
        EstimateClipboard::remove(dbf, EstimateClipboard::estimateTables());
        Dlg::error(EstimateCopy::copyFailedText() + QStringLiteral("\r\n") + error.message());
    }
    return false;
}

} // namespace

bool EstimateCopy::copyProject()
{
    const qint64 project = keyOf(m_module.wwTable_Project.value(QStringLiteral("ProjectId")));
    // Both a zero key and an empty project table mean there is nothing to copy.
    if (project == 0 || m_module.wwTable_Project.isEmpty())
        return false;
    return copyToClipboard(m_module, Start::Fresh, EstimateClipboard::estimateTables(), [&](LocalSql &source) {
        std::vector<Rows> copied;
        for (int k : EstimateClipboard::estimateTables())
            copied.push_back(readRows(source, k, QStringLiteral("ProjectId = ?"), {project}));
        return copied;
    });
}

bool EstimateCopy::copyProjectGroup()
{
    Table &groups = m_module.wwTable_ProGrp;
    if (!groups.isOpen() || groups.isEmpty())
        return false;
    const qint64 group = keyOf(groups.value(QStringLiteral("ProGrpId")));
    QList<int> tables = EstimateClipboard::estimateTables();
    // A group copy makes no project clipboard, so hasProject stays false afterwards.
    tables.removeAll(TableId::Projects);
    return copyToClipboard(m_module, Start::AddToGroups, tables, [&](LocalSql &source) {
        // The %2 is filled per use with the column to select; for example lines.arg("Uurloon")
        // selects the wage rates of the group's lines. Every subquery binds the one group key.
        const QString lines = QStringLiteral("SELECT %2 FROM %1 WHERE ProGrpId = ?").arg(records(TableId::WorkLines));
        const QVariantList params{group};
        // Wage rates, details, measurements, location groups and locations are taken only as far
        // as the group's lines refer to them.
        return std::vector<Rows>{
            readRows(source, TableId::WorkLines, QStringLiteral("ProGrpId = ?"), params),
            readRows(source, TableId::WageRates, QStringLiteral("LoonId IN (%1)").arg(lines.arg(QStringLiteral("Uurloon"))), params),
            readRows(source, TableId::LineDetails, QStringLiteral("ProWerkId IN (%1)").arg(lines.arg(QStringLiteral("WerkId"))), params),
            readRows(source, TableId::Measurements, QStringLiteral("ProWerkId IN (%1)").arg(lines.arg(QStringLiteral("WerkId"))), params),
            readRows(source, TableId::ProjectGroups, QStringLiteral("ProGrpId = ?"), params),
            readRows(source, TableId::LocationGroups, QStringLiteral("LocGrpId IN (%1)").arg(lines.arg(QStringLiteral("LocGrpId"))), params),
            readRows(source, TableId::ProjectLocations,
                     QStringLiteral("ProLocId IN (SELECT ProLocId FROM %1 WHERE LocGrpId IN (%2))")
                         .arg(records(TableId::LocationGroups), lines.arg(QStringLiteral("LocGrpId"))),
                     params),
        };
    });
}

bool EstimateCopy::copyLines(const QList<qint64> &werkIds)
{
    const qint64 project = keyOf(m_module.wwTable_Project.value(QStringLiteral("ProjectId")));
    if (werkIds.isEmpty() || project == 0)
        return false;
    // Only the three line tables are created; copied[0], [1] and [2] follow the order of
    // lineTables: work lines, details, measurements.
    return copyToClipboard(m_module, Start::Fresh, EstimateClipboard::lineTables(), [&](LocalSql &source) {
        std::vector<Rows> copied;
        for (int k : EstimateClipboard::lineTables())
            copied.push_back(Rows{k, fieldNames(k), {}});
        const QString ofLine = QStringLiteral("ProWerkId = ? AND ProWerkId IN (SELECT WerkId FROM %1 WHERE ProjectId = ?)")
                                   .arg(records(TableId::WorkLines));
        for (qint64 werkId : werkIds) {
            // Every query also requires the current project, so a key from another project copies
            // nothing; a repeated key is stored once because store replaces rows with the same
            // key.
            const QVariantList params{werkId, project};
            copied[0].rows << readRows(source, TableId::WorkLines, QStringLiteral("WerkId = ? AND ProjectId = ?"), params).rows;
            copied[1].rows << readRows(source, TableId::LineDetails, ofLine, params).rows;
            copied[2].rows << readRows(source, TableId::Measurements, ofLine, params).rows;
        }
        return copied;
    });
}

// ---- Paste ------------------------------------------------------------------------------

namespace {

void attachTargets(LocalSql &sql, const TDm_Begroten &module) { attachSources(sql, module); }

std::map<int, Rows> readClipboard(TDm_DBFuncties &dbf, const QList<int> &tables)
{
    LocalSql sql;
    std::map<int, Rows> clipboard;
    // A missing clipboard table becomes an empty Rows with its field names, so later lookups and
    // byLink still work.
    for (int k : tables) {
        if (EstimateClipboard::present(dbf, k)) {
            sql.attach(schemaNames().value(k), EstimateClipboard::path(dbf, k));
            clipboard[k] = readRows(sql, k);
        } else {
            clipboard[k] = Rows{k, fieldNames(k), {}};
        }
    }
    return clipboard;
}

} // namespace

bool EstimateCopy::paste(const QList<int> &consumed, const std::function<void(Target &)> &work)
{
    if (!m_module.isReady())
        return false;
    bool done = false;
    int unreached = 0;
    try {
        settle(m_module);
        Target target;
        target.clipboard = readClipboard(m_dbf, consumed);
        // The current project is the default target; pasteProject replaces both keys with those of
        // the new project.
        target.adresId = keyOf(m_module.wwTable_Project.value(QStringLiteral("AdresId")));
        target.projectId = keyOf(m_module.wwTable_Project.value(QStringLiteral("ProjectId")));
        LocalSql sql;
        attachTargets(sql, m_module);
        Sqlite::Transaction transaction(sql.connection());
        // rowWritten is passed as the callback that runs after every appended row.
        RowWriter writer(sql.connection(), rowWritten);
        target.writer = &writer;
        work(target);
        transaction.commit();
        done = true;
        // Lines the tree walk never reached are counted. Example: 5 copied lines of which 3 hang
        // under a copied location group leave 2 unpasted. A line paste pastes every line, so it
        // gives 0.
        unreached = int(target.rows(TableId::WorkLines).rows.size()) - target.linesPasted;
    } catch (const EngineError &error) {
        Dlg::error(pasteFailedText() + QStringLiteral("\r\n") + error.message());
    }
    if (done && unreached > 0)
        Dlg::warning(QStringLiteral("%1 regel(s) van de kopie horen bij geen gekopieerde groep en zijn niet geplakt.").arg(unreached));
    // The clipboard is removed only after a successful paste; after a failure it stays for another
    // try.
    if (done) {
        QString problem;
        if (!EstimateClipboard::remove(m_dbf, consumed, &problem))
            Dlg::warning(QStringLiteral("Het plakken is gelukt, maar de kopie is niet opgeruimd.\r\n") + problem);
    }
    // The views are refreshed whether or not the paste succeeded.
    try {
        m_module.refreshViews();
    } catch (const EngineError &error) {
        Dlg::error(error.message());
    }
    return done;
}

// Locations, their location groups and the lines under them, with details and measurement rows.
void EstimateCopy::pasteTree(Target &target)
{
    RowWriter &writer = *target.writer;
    const Rows &rates = target.rows(TableId::WageRates);
    // Wage rates come first, under the target project with new keys, so the lines can be remapped
    // to them.
    for (const QVariantList &row : rates.rows) {
        const QStringList fields = fieldsFrom(TableId::WageRates, 3);
        target.dxLoon.insert(rates.key(row, QStringLiteral("LoonId")),
                             writer.append(TableId::WageRates, QStringList{QStringLiteral("ProjectId")} + fields,
                                           QVariantList{target.projectId} + valuesOf(rates, row, fields)));
    }
    const Rows &projectGroups = target.rows(TableId::ProjectGroups);
    // Each copied project group maps to a group of the same number in the target, found or added.
    for (const QVariantList &row : projectGroups.rows) {
        target.dxGroep.insert(projectGroups.key(row, QStringLiteral("ProGrpId")),
                              target.projectGroup(projectGroups.key(row, QStringLiteral("GroepNr")),
                                                  row.value(projectGroups.column(QStringLiteral("GroepId")))));
    }
    // Taken after the rates are appended, so it can be one of the pasted rates.
    const qint64 firstRate = target.firstWageRate();

    const Rows &locations = target.rows(TableId::ProjectLocations);
    const Rows &locationGroups = target.rows(TableId::LocationGroups);
    const Rows &lines = target.rows(TableId::WorkLines);
    // The work line fields are copied from position 6 on; the four link fields written before them
    // are given anew for each line.
    const QStringList lineFields = fieldsFrom(TableId::WorkLines, 6);
    const auto groupsOf = byLink(locationGroups, QStringLiteral("ProLocId"));
    const auto linesOf = byLink(lines, QStringLiteral("LocGrpId"));
    const int uurloon = int(lineFields.indexOf(QStringLiteral("Uurloon")));

    for (const QVariantList &location : locations.rows) {
        const int locatieNr = int(locations.key(location, QStringLiteral("LocatieNr")));
        // A location with the same number in the target project is reused; only a missing one is
        // appended.
        QVariant proLocId = writer.value(
            QStringLiteral("SELECT ProLocId FROM %1 WHERE ProjectId = ? AND LocatieNr = ? ORDER BY ProLocId LIMIT 1")
                .arg(records(TableId::ProjectLocations)),
            {target.projectId, locatieNr});
        if (!proLocId.isValid()) {
            const QStringList fields = fieldsFrom(TableId::ProjectLocations, 4);
            proLocId = writer.append(TableId::ProjectLocations,
                                     QStringList{QStringLiteral("AdresId"), QStringLiteral("ProjectId")} + fields,
                                     QVariantList{target.adresId, target.projectId} + valuesOf(locations, location, fields));
        }
        // Location groups are always appended, never merged, under the found or new location.
        for (const QVariantList *groupRow : groupsOf.value(locations.key(location, QStringLiteral("ProLocId")))) {
            const QVariantList &group = *groupRow;
            const QStringList fields = fieldsFrom(TableId::LocationGroups, 5);
            const qint64 locGrpId = writer.append(
                TableId::LocationGroups,
                QStringList{QStringLiteral("AdresId"), QStringLiteral("ProjectId"), QStringLiteral("ProLocId")} + fields,
                QVariantList{target.adresId, target.projectId, proLocId} + valuesOf(locationGroups, group, fields));
            for (const QVariantList *lineRow : linesOf.value(locationGroups.key(group, QStringLiteral("LocGrpId")))) {
                const QVariantList &line = *lineRow;
                const qint64 oldProGrp = lines.key(line, QStringLiteral("ProGrpId"));
                // A line whose project group was not copied gets the target's group of its
                // location group's number, found or added.
                const qint64 proGrpId = target.dxGroep.contains(oldProGrp)
                                            ? target.dxGroep.value(oldProGrp)
                                            : target.projectGroup(int(locationGroups.key(group, QStringLiteral("GroepNr"))),
                                                                  group.value(locationGroups.column(QStringLiteral("GroepId"))));
                const qint64 oldRate = lines.key(line, QStringLiteral("Uurloon"));
                QVariantList values = valuesOf(lines, line, lineFields);
                // The copied rate key is replaced by its new key, or by the target's first rate
                // when the rate was not copied.
                values[uurloon] = target.dxLoon.value(oldRate, firstRate);
                const qint64 werkId = writer.append(
                    TableId::WorkLines,
                    QStringList{QStringLiteral("AdresId"), QStringLiteral("ProjectId"), QStringLiteral("ProGrpId"),
                                QStringLiteral("LocGrpId")} + lineFields,
                    QVariantList{target.adresId, target.projectId, proGrpId, locGrpId} + values);
                const qint64 oldLine = lines.key(line, QStringLiteral("WerkId"));
                target.appendRowsOfLine(oldLine, werkId);
                ++target.linesPasted;
            }
        }
    }
}

// A new project needs a selected customer, under which it is created.
qint64 EstimateCopy::pasteProject()
{
    Table &customers = m_module.wwTable_Klanten;
    if (!customers.isOpen() || customers.isEmpty())
        return 0;
    if (!hasProject(m_dbf)) {
        Dlg::warning(nothingToPasteText());
        return 0;
    }
    qint64 newProject = 0;
    QString number;
    paste(EstimateClipboard::estimateTables(), [&](Target &target) {
        const Rows &projects = target.rows(TableId::Projects);
        if (projects.rows.isEmpty())
            throw EngineError(EngineError::NotFound, QStringLiteral("De kopie bevat geen project."));
        target.adresId = keyOf(customers.value(QStringLiteral("AdresId")));
        // The next number is derived from the ProjectNr setting; it is stored back only after the
        // paste, with newProject set at the end of the work.
        number = TDm_Begroten::nextProjectNumber(m_module.system().setting(QStringLiteral("ProjectNr")));
        const QStringList fields = fieldsFrom(TableId::Projects, 4);
        // Only the first copied project row is used; it gets the selected customer and the new
        // number.
        target.projectId = target.writer->append(TableId::Projects,
                                                 QStringList{QStringLiteral("AdresId"), QStringLiteral("Projectnummer")} + fields,
                                                 QVariantList{target.adresId, number} + valuesOf(projects, projects.rows.first(), fields));
        pasteTree(target);
        newProject = target.projectId;
    });
    if (newProject != 0) {
        m_module.storeProjectNumber(number);
        m_module.goToProject(newProject);
    }
    return newProject;
}

bool EstimateCopy::pasteGroups()
{
    const qint64 project = keyOf(m_module.wwTable_Project.value(QStringLiteral("ProjectId")));
    if (project == 0 || m_module.wwTable_Project.isEmpty())
        return false;
    if (!hasGroups(m_dbf)) {
        Dlg::warning(nothingToPasteText());
        return false;
    }
    // The groups go under the current project, and every clipboard table is deleted after success.
    return paste(EstimateClipboard::estimateTables(), [&](Target &target) { pasteTree(target); });
}

bool EstimateCopy::pasteLines()
{
    const qint64 project = keyOf(m_module.wwTable_Project.value(QStringLiteral("ProjectId")));
    if (project == 0 || m_module.wwTable_Project.isEmpty())
        return false;
    if (!EstimateClipboard::present(m_dbf, TableId::WorkLines)) {
        Dlg::warning(nothingToPasteText());
        return false;
    }
    return paste(EstimateClipboard::lineTables(), [&](Target &target) {
        // Every pasted line goes into the project and location group given by groupsForNewLine,
        // not into its old ones.
        const TDm_Begroten::LineGroups groups = m_module.groupsForNewLine();
        RowWriter &writer = *target.writer;
        const qint64 firstRate = target.firstWageRate();
        const Rows &lines = target.rows(TableId::WorkLines);
        // Only these fields are copied from each line; the wage rate becomes the project's first
        // rate, GLoon is set off, and the other fields are left to their defaults.
        const QStringList lineFields{QStringLiteral("Volgnummer"), QStringLiteral("Omschrijving"), QStringLiteral("Aantal"),
                                     QStringLiteral("Eenheid"),    QStringLiteral("Norm"),         QStringLiteral("Materiaal"),
                                     QStringLiteral("Materieel"),  QStringLiteral("Derden"),       QStringLiteral("StelPost"),
                                     QStringLiteral("BtwLoon"),    QStringLiteral("BtwMateriaal"), QStringLiteral("BtwMaterieel"),
                                     QStringLiteral("BtwDerden")};
        for (const QVariantList &line : lines.rows) {
            const qint64 werkId = writer.append(
                TableId::WorkLines,
                QStringList{QStringLiteral("AdresId"), QStringLiteral("ProjectId"), QStringLiteral("ProGrpId"),
                            QStringLiteral("LocGrpId"), QStringLiteral("Uurloon"), QStringLiteral("GLoon")} + lineFields,
                QVariantList{target.adresId, project, groups.proGrpId, groups.locGrpId, firstRate, false}
                    + valuesOf(lines, line, lineFields));
            target.appendRowsOfLine(lines.key(line, QStringLiteral("WerkId")), werkId);
            ++target.linesPasted;
        }
    });
}
