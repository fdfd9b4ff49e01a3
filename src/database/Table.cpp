#include "database/Table.h"

#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/FilterExpression.h"
#include "database/Sqlite.h"
#include "database/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

using Sqlite::quoted;

namespace {

constexpr int rowCacheSize = 512;

QString columnList(const FieldDefs &fields)
{
    QStringList columns;
    for (const FieldDef &field : fields)
        columns << quoted(field.name);
    return columns.join(QLatin1String(", "));
}

QVariant fromColumn(const Sqlite::Statement &statement, int column, FieldType type)
{
    if (statement.isNull(column))
        return {};
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return statement.text(column);
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc:
        return int(statement.int64(column));
    case FieldType::Number:
    case FieldType::Money:
        return statement.real(column);
    case FieldType::Logical:
        return statement.int64(column) != 0;
    case FieldType::Date: {
        const QDate date = QDate::fromString(statement.text(column), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    }
    return {};
}

[[noreturn]] void badValue(const FieldDef &field, const QVariant &value)
{
    throw EngineError(EngineError::General,
                      QStringLiteral("'%1' is geen geldige waarde voor het veld %2.").arg(value.toString(), field.name));
}

QStringList splitFields(const QString &fields)
{
    QStringList result;
    for (const QString &part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result << part.trimmed();
    return result;
}

} // namespace

// ---- Field -----------------------------------------------------------------

QString Field::name() const { return m_table->m_fields[m_index].name; }
FieldType Field::type() const { return m_table->m_fields[m_index].type; }
int Field::size() const { return m_table->m_fields[m_index].size; }
QVariant Field::value() const { return m_table->value(m_index); }
bool Field::isNull() const { return value().isNull(); }
qint64 Field::asInteger() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}
double Field::asFloat() const { return value().toDouble(); }
bool Field::asBoolean() const { return value().toBool(); }
QDate Field::asDate() const { return value().toDate(); }
void Field::setValue(const QVariant &value) const { m_table->setValue(m_index, value); }
void Field::clear() const { m_table->setValue(m_index, QVariant()); }

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type()) {
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Number:
    case FieldType::Money: return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Logical: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

// ---- Table: binding and opening -------------------------------------------

Table::Table(QObject *parent)
    : QObject(parent), m_rowCache(rowCacheSize)
{
}

Table::~Table()
{
    try {
        close();
    } catch (const EngineError &) {
        // Closing never throws in practice; a destructor must not.
    }
}

void Table::setDatabaseName(const QString &directory)
{
    requireClosed("setDatabaseName");
    m_directory = directory;
}

void Table::setTableName(const QString &fileName)
{
    requireClosed("setTableName");
    m_fileName = fileName;
}

QString Table::filePath() const { return QDir(m_directory).filePath(m_fileName); }

void Table::setExclusive(bool exclusive)
{
    requireClosed("setExclusive");
    m_exclusive = exclusive;
}

bool Table::exists() const { return !m_fileName.isEmpty() && QFileInfo(filePath()).isFile(); }

void Table::open()
{
    if (isOpen())
        return;
    if (m_memory)
        throw EngineError(EngineError::General, QStringLiteral("Een tabel in het geheugen wordt aangemaakt, niet geopend."));
    if (!exists())
        throw EngineError(EngineError::NotFound, QStringLiteral("De tabel %1 bestaat niet.").arg(filePath()));
    auto connection = ConnectionRegistry::instance().acquire(filePath(), m_exclusive);
    try {
        TableFile::checkIsTable(*connection);
        m_connection = connection;
        resetStructure(TableFile::fields(*connection));
        m_indexes = TableFile::indexes(*connection);
    } catch (...) {
        m_connection.reset();
        connection.reset();
        ConnectionRegistry::instance().release(filePath(), m_exclusive);
        throw;
    }
    setState(State::Browse);
    invalidateKeys();
    first();
    if (events.afterOpen)
        events.afterOpen(*this);
}

void Table::createInMemory(const FieldDefs &fields)
{
    close();
    m_memory = true;
    m_connection = TableFile::createInMemory(fields);
    resetStructure(TableFile::fields(*m_connection));
    m_indexes = TableFile::indexes(*m_connection);
    setState(State::Browse);
    invalidateKeys();
    first();
}

void Table::close()
{
    if (!isOpen())
        return;
    if (events.beforeClose)
        events.beforeClose(*this);
    if (isEditing())
        cancel();
    m_readStatement.reset();
    m_insertStatement.reset();
    m_statements.clear();
    m_connection.reset();
    if (!m_memory)
        ConnectionRegistry::instance().release(filePath(), m_exclusive);
    m_memory = false;
    m_keys.clear();
    m_keysValid = false;
    m_rowCache.clear();
    m_current = {};
    m_row = -1;
    m_bof = m_eof = true;
    setState(State::Inactive);
}

void Table::resetStructure(const FieldDefs &stored)
{
    m_stored = stored;
    m_fields = stored;
    m_fields.append(m_declared);
    m_fieldByName.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldByName.insert(m_fields[i].name.toUpper(), i);
    m_lookups.clear();
    m_calculated.clear();
    for (int i = 0; i < m_declared.size(); ++i) {
        const int index = int(m_stored.size()) + i;
        const auto lookup = std::find_if(m_declaredLookups.begin(), m_declaredLookups.end(),
                                         [&](const Lookup &l) { return l.field == i; });
        if (lookup == m_declaredLookups.end()) {
            m_calculated << index;
            continue;
        }
        Lookup resolved = *lookup;
        resolved.field = index;
        resolved.keyFields.clear();
        for (const QString &name : lookup->keyFieldNames) {
            const int key = fieldIndexOf(m_stored, name);
            if (key < 0)
                throw EngineError(EngineError::UnknownField, QStringLiteral("Onbekend sleutelveld %1").arg(name));
            resolved.keyFields << key;
        }
        m_lookups << resolved;
    }
    m_current.values = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
    m_readStatement.reset();
    m_insertStatement.reset();
    m_statements.clear();
    m_rowCache.clear();
    if (m_connection) {
        m_readStatement = std::make_unique<Sqlite::Statement>(
            m_connection->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                      .arg(columnList(m_stored), quoted(TableFile::tableName))));
    }
}

Sqlite::Statement &Table::cachedStatement(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, std::make_unique<Sqlite::Statement>(m_connection->prepare(sql))).first;
    return *found->second;
}

// The integer primary key that SQLite keeps as the rowid, or -1.
int Table::rowidAlias() const
{
    for (const IndexDef &index : m_indexes) {
        if (index.primary && index.fields.size() == 1) {
            const int field = fieldIndexOf(m_stored, index.fields[0]);
            return field >= 0 && isIntegerType(m_stored[field].type) ? field : -1;
        }
    }
    return -1;
}

Sqlite::Connection &Table::connection() const
{
    requireOpen();
    return *m_connection;
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw EngineError(EngineError::InvalidState, QStringLiteral("De tabel %1 is niet geopend.").arg(m_fileName));
}

void Table::requireClosed(const char *operation) const
{
    if (isOpen())
        throw EngineError(EngineError::InvalidState,
                          QStringLiteral("De tabel %1 moet gesloten zijn voor %2.").arg(m_fileName, QLatin1String(operation)));
}

// Runs work on this table's connection, or on a private one to the closed file. Changes to the
// structure need the file to ourselves: closed and unused in this process, or open exclusively.
template <typename Work>
auto Table::withFile(Work work) const
{
    if (m_connection)
        return work(*m_connection);
    if (!exists())
        throw EngineError(EngineError::NotFound, QStringLiteral("De tabel %1 bestaat niet.").arg(filePath()));
    if (ConnectionRegistry::instance().inUse(filePath()))
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 is in gebruik.").arg(m_fileName));
    Sqlite::Connection connection(filePath(), Sqlite::Connection::Mode::ReadWrite);
    TableFile::checkIsTable(connection);
    return work(connection);
}

// ---- Structure -------------------------------------------------------------

void Table::createTable(const FieldDefs &fields)
{
    requireClosed("createTable");
    if (ConnectionRegistry::instance().inUse(filePath()))
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 is in gebruik.").arg(m_fileName));
    TableFile::create(filePath(), fields);
}

namespace {
void requireExclusive(const Table &table)
{
    if (table.isOpen() && !table.exclusive() && !table.isMemory())
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 moet exclusief geopend zijn.").arg(table.tableName()));
}
} // namespace

void Table::addIndex(const IndexDef &index)
{
    requireExclusive(*this);
    withFile([&](Sqlite::Connection &c) { TableFile::addIndex(c, index); });
    if (isOpen()) {
        resetStructure(TableFile::fields(*m_connection));
        m_indexes = TableFile::indexes(*m_connection);
        invalidateKeys();
    }
}

void Table::deleteIndex(const QString &name)
{
    requireExclusive(*this);
    withFile([&](Sqlite::Connection &c) { TableFile::deleteIndex(c, name); });
    if (isOpen()) {
        m_indexes = TableFile::indexes(*m_connection);
        if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
            m_indexName.clear();
        invalidateKeys();
    }
}

FieldDefs Table::fieldDefs() const
{
    return isOpen() ? m_stored : withFile([](Sqlite::Connection &c) { return TableFile::fields(c); });
}

IndexDefs Table::indexDefs() const
{
    return isOpen() ? m_indexes : withFile([](Sqlite::Connection &c) { return TableFile::indexes(c); });
}

QString Table::languageDriver() const
{
    return withFile([](Sqlite::Connection &c) { return TableFile::languageDriver(c); });
}

void Table::setLanguageDriver(const QString &driver)
{
    requireExclusive(*this);
    withFile([&](Sqlite::Connection &c) { TableFile::setLanguageDriver(c, driver); });
}

void Table::setKeyAutoIncrement(const QString &field, bool autoIncrement)
{
    requireExclusive(*this);
    if (isEditing())
        cancel();
    withFile([&](Sqlite::Connection &c) { TableFile::setKeyAutoIncrement(c, field, autoIncrement); });
    if (isOpen()) {
        resetStructure(TableFile::fields(*m_connection));
        m_indexes = TableFile::indexes(*m_connection);
        invalidateKeys();
        first();
    }
}

QString Table::autoIncField() const
{
    for (const FieldDef &field : fieldDefs()) {
        if (field.type == FieldType::AutoInc)
            return field.name.left(31);
    }
    return {};
}

qint64 Table::autoIncHighWater() const
{
    return withFile([](Sqlite::Connection &c) { return TableFile::autoIncHighWater(c); });
}

void Table::raiseAutoIncHighWater(qint64 value)
{
    withFile([&](Sqlite::Connection &c) { TableFile::raiseAutoIncHighWater(c, value); });
}

void Table::deleteTable()
{
    requireClosed("deleteTable");
    if (ConnectionRegistry::instance().inUse(filePath()))
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 is in gebruik.").arg(m_fileName));
    if (exists() && !QFile::remove(filePath()))
        throw EngineError(EngineError::General, QStringLiteral("De tabel %1 kan niet verwijderd worden.").arg(filePath()));
    QFile::remove(filePath() + QStringLiteral("-journal"));
}

void Table::renameTable(const QString &newFileName)
{
    requireClosed("renameTable");
    const QString target = QDir(m_directory).filePath(newFileName);
    if (ConnectionRegistry::instance().inUse(filePath()) || ConnectionRegistry::instance().inUse(target))
        throw EngineError(EngineError::Locked, QStringLiteral("De tabel %1 is in gebruik.").arg(m_fileName));
    if (QFileInfo::exists(target))
        throw EngineError(EngineError::General, QStringLiteral("Het bestand %1 bestaat al.").arg(target));
    if (!QFile::rename(filePath(), target))
        throw EngineError(EngineError::General, QStringLiteral("De tabel %1 kan niet hernoemd worden.").arg(filePath()));
    m_fileName = newFileName;
}

void Table::emptyTable()
{
    requireOpen();
    if (isEditing())
        cancel();
    connection().exec(QStringLiteral("DELETE FROM %1").arg(quoted(TableFile::tableName)));
    invalidateKeys();
    first();
    emitView();
}

// ---- View ------------------------------------------------------------------

void Table::setIndexName(const QString &name)
{
    if (isOpen() && !name.isEmpty()) {
        const bool known = std::any_of(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &index) {
            return !index.primary && index.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            throw EngineError(EngineError::General, QStringLiteral("Index %1 bestaat niet in %2.").arg(name, m_fileName));
    }
    m_indexName = name;
    m_indexFieldNames.clear();
    restartView();
}

void Table::setIndexFieldNames(const QString &fields)
{
    m_indexFieldNames = splitFields(fields);
    m_indexName.clear();
    restartView();
}

QStringList Table::indexFields() const
{
    QStringList names;
    for (int index : orderFields())
        names << m_fields[index].name;
    return names;
}

QList<int> Table::orderFields() const
{
    QStringList names = m_indexFieldNames;
    if (names.isEmpty()) {
        for (const IndexDef &index : m_indexes) {
            const bool wanted = m_indexName.isEmpty() ? index.primary : index.name.compare(m_indexName, Qt::CaseInsensitive) == 0;
            if (wanted) {
                names = index.fields;
                break;
            }
        }
    }
    QList<int> result;
    for (const QString &name : names) {
        const int at = fieldIndexOf(m_stored, name);
        if (at < 0)
            throw EngineError(EngineError::UnknownField, QStringLiteral("Onbekend indexveld %1 in %2.").arg(name, m_fileName));
        result << at;
    }
    return result;
}

void Table::setRange(const QVariantList &start, const QVariantList &end)
{
    m_hasRange = true;
    m_rangeStart = start;
    m_rangeEnd = end;
    restartView();
}

void Table::cancelRange()
{
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    restartView();
}

void Table::setMasterSource(Table *master, const QString &masterFields, const QString &detailFields)
{
    if (m_masterConnection)
        disconnect(m_masterConnection);
    m_master = master;
    m_masterFields = splitFields(masterFields);
    m_detailFields = splitFields(detailFields);
    if (master)
        m_masterConnection = connect(master, &Table::currentChanged, this, &Table::onMasterChanged);
    restartView();
}

void Table::onMasterChanged() { restartView(); }

// Takes the view afresh after its order, range, link or filter changed.
void Table::restartView()
{
    if (!isOpen())
        return;
    checkBrowseMode();
    invalidateKeys();
    first();
    emitView();
}

void Table::setFilter(const QString &expression)
{
    if (isOpen() && m_filtered)
        parseFilter(expression, m_stored, m_filterCaseInsensitive);  // refuse bad text before taking it
    m_filterText = expression;
    if (m_filtered)
        restartView();
}

void Table::setFiltered(bool filtered)
{
    if (isOpen() && filtered)
        parseFilter(m_filterText, m_stored, m_filterCaseInsensitive);
    m_filtered = filtered;
    restartView();
}

void Table::setFilterCaseInsensitive(bool caseInsensitive)
{
    m_filterCaseInsensitive = caseInsensitive;
    if (m_filtered)
        restartView();
}

Table::ViewQuery Table::viewQuery() const
{
    ViewQuery query;
    QStringList conditions;
    const QList<int> order = orderFields();

    bool caseInsensitiveOrder = false;
    if (!m_indexName.isEmpty() || !m_indexFieldNames.isEmpty()) {
        for (const IndexDef &index : m_indexes) {
            const bool named = !m_indexName.isEmpty() && index.name.compare(m_indexName, Qt::CaseInsensitive) == 0;
            const bool byFields = !m_indexFieldNames.isEmpty() && !index.primary
                                  && index.fields.mid(0, m_indexFieldNames.size()).join(QLatin1Char(';')).compare(
                                         m_indexFieldNames.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0;
            if (named || byFields) {
                caseInsensitiveOrder = index.caseInsensitive;
                break;
            }
        }
    }
    const auto column = [&](int field) {
        QString sql = quoted(m_stored[field].name);
        if (isTextType(m_stored[field].type))
            sql += caseInsensitiveOrder ? QStringLiteral(" COLLATE NOCASE") : QStringLiteral(" COLLATE BINARY");
        return sql;
    };
    const auto bindable = [&](int field, const QVariant &value) { return storageValue(field, convertIn(field, value)); };

    if (m_hasRange) {
        const int count = int(std::min<qsizetype>(order.size(), std::max(m_rangeStart.size(), m_rangeEnd.size())));
        for (int i = 0; i < count; ++i) {
            const int field = order[i];
            const QVariant low = i < m_rangeStart.size() ? bindable(field, m_rangeStart[i]) : QVariant();
            const QVariant high = i < m_rangeEnd.size() ? bindable(field, m_rangeEnd[i]) : QVariant();
            if (i < m_rangeStart.size() && i < m_rangeEnd.size() && low == high && !low.isNull()) {
                conditions << column(field) + QStringLiteral(" = ?");
                query.params << low;
                continue;
            }
            // Unequal bounds end the prefix: compare the remaining key lexicographically.
            QStringList lowColumns, highColumns;
            QVariantList lowParams, highParams;
            for (int j = i; j < count; ++j) {
                if (j < m_rangeStart.size() && !m_rangeStart[j].isNull()) {
                    lowColumns << column(order[j]);
                    lowParams << bindable(order[j], m_rangeStart[j]);
                }
                if (j < m_rangeEnd.size() && !m_rangeEnd[j].isNull()) {
                    highColumns << column(order[j]);
                    highParams << bindable(order[j], m_rangeEnd[j]);
                }
            }
            const auto tuple = [](const QStringList &items) {
                return items.size() == 1 ? items[0] : QLatin1Char('(') + items.join(QLatin1String(", ")) + QLatin1Char(')');
            };
            const auto marks = [](qsizetype n) {
                const QString list = QStringList(n, QStringLiteral("?")).join(QLatin1String(", "));
                return n == 1 ? list : QLatin1Char('(') + list + QLatin1Char(')');
            };
            if (!lowColumns.isEmpty()) {
                conditions << tuple(lowColumns) + QStringLiteral(" >= ") + marks(lowColumns.size());
                query.params << lowParams;
            }
            if (!highColumns.isEmpty()) {
                conditions << tuple(highColumns) + QStringLiteral(" <= ") + marks(highColumns.size());
                query.params << highParams;
            }
            break;
        }
    }

    if (m_master) {
        if (!m_master->isOpen() || m_master->state() == State::Insert || m_master->m_current.rowid == 0) {
            conditions << QStringLiteral("0");
        } else {
            QStringList detail = m_detailFields;
            for (int i = detail.size(); i < m_masterFields.size(); ++i)
                detail << (i < order.size() && m_detailFields.isEmpty() ? m_stored[order[i]].name : m_masterFields[i]);
            for (int i = 0; i < m_masterFields.size(); ++i) {
                const int field = fieldIndexOf(m_stored, detail[i]);
                if (field < 0)
                    throw EngineError(EngineError::UnknownField, QStringLiteral("Onbekend koppelveld %1 in %2.").arg(detail[i], m_fileName));
                const QVariant value = m_master->value(m_masterFields[i]);
                if (value.isNull()) {
                    conditions << quoted(m_stored[field].name) + QStringLiteral(" IS NULL");
                } else {
                    conditions << column(field) + QStringLiteral(" = ?");
                    query.params << bindable(field, value);
                }
            }
        }
    }

    if (m_filtered && !m_filterText.trimmed().isEmpty()) {
        const SqlCondition filter = parseFilter(m_filterText, m_stored, m_filterCaseInsensitive);
        conditions << filter.sql;
        query.params << filter.params;
    }

    query.where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    QStringList orderBy;
    for (int field : order)
        orderBy << column(field);
    orderBy << QStringLiteral("rowid");
    query.order = QStringLiteral(" ORDER BY ") + orderBy.join(QLatin1String(", "));
    query.orderFields = order;
    for (int field : order)
        query.noCase << (isTextType(m_stored[field].type) && caseInsensitiveOrder);
    return query;
}

// ---- Keys and position -----------------------------------------------------

void Table::invalidateKeys()
{
    m_keysValid = false;
    m_rowCache.clear();
}

void Table::reloadKeys() const
{
    const ViewQuery query = viewQuery();
    Sqlite::Statement statement = m_connection->prepare(
        QStringLiteral("SELECT rowid FROM %1%2%3").arg(quoted(TableFile::tableName), query.where, query.order));
    statement.bindAll(query.params);
    m_keys.clear();
    while (statement.step())
        m_keys.push_back(statement.int64(0));
    m_keysValid = true;
    noteKeysInStep();
}

void Table::ensureKeys() const
{
    if (m_keysValid || !isOpen())
        return;
    reloadKeys();
    auto *self = const_cast<Table *>(this);
    const int found = m_current.rowid ? findPosition(m_current.rowid) : -1;
    if (found >= 0)
        self->m_row = found;
    else if (m_keys.empty())
        self->m_row = -1;
    else
        self->m_row = std::clamp(m_row, 0, int(m_keys.size()) - 1);
}

// One binary search over the key list, comparing sort keys as the view's ORDER BY does; a
// key list that no longer matches the file is searched from end to end.
int Table::findPosition(qint64 rowid) const
{
    if (m_row >= 0 && m_row < int(m_keys.size()) && m_keys[m_row] == rowid)
        return m_row;
    const ViewQuery query = viewQuery();
    Sqlite::Statement &statement = sortKeyStatement(query);
    SortKey target;
    if (readSortKey(statement, rowid, target)) {
        SortKey probe;
        const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), rowid, [&](qint64 key, qint64) {
            return !readSortKey(statement, key, probe) || compareSortKeys(probe, target, query.noCase) < 0;
        });
        if (it != m_keys.end() && *it == rowid)
            return int(it - m_keys.begin());
    }
    const auto it = std::find(m_keys.begin(), m_keys.end(), rowid);
    return it == m_keys.end() ? -1 : int(it - m_keys.begin());
}

// ---- Keeping the key list --------------------------------------------------

bool Table::keysInStep() const
{
    if (!m_keysValid || !m_connection)
        return false;
    Sqlite::Statement &version = const_cast<Table *>(this)->cachedStatement(QStringLiteral("PRAGMA data_version"));
    version.reset();
    const qint64 dataVersion = version.step() ? version.int64(0) : -1;
    version.reset();
    return sqlite3_total_changes64(m_connection->handle()) == m_keysChanges && dataVersion == m_keysDataVersion;
}

void Table::noteKeysInStep() const
{
    Sqlite::Statement &version = const_cast<Table *>(this)->cachedStatement(QStringLiteral("PRAGMA data_version"));
    version.reset();
    m_keysDataVersion = version.step() ? version.int64(0) : -1;
    version.reset();
    m_keysChanges = sqlite3_total_changes64(m_connection->handle());
}

Sqlite::Statement &Table::sortKeyStatement(const ViewQuery &query) const
{
    QStringList columns;
    for (int field : query.orderFields)
        columns << quoted(m_stored[field].name);
    columns << QStringLiteral("rowid");
    return const_cast<Table *>(this)->cachedStatement(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columns.join(QLatin1String(", ")), quoted(TableFile::tableName)));
}

// The last column of the statement is the rowid.
bool Table::readSortKey(Sqlite::Statement &statement, qint64 rowid, SortKey &key)
{
    statement.reset();
    statement.bind(1, rowid);
    if (!statement.step()) {
        statement.reset();
        return false;
    }
    const int count = statement.columnCount() - 1;
    key.values.resize(count);
    for (int i = 0; i < count; ++i)
        key.values[i] = statement.value(i);
    key.rowid = rowid;
    statement.reset();
    return true;
}

namespace {

// SQLite's order of stored values: NULL, numbers, text, blobs.
int storageClass(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double: return 1;
    case QMetaType::QString: return 2;
    default: return 3;
    }
}

// Text as the collations compare it: UTF-8 bytes, with NOCASE folding ASCII letters only.
int compareText(const QByteArray &a, const QByteArray &b, bool caseInsensitive)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (caseInsensitive) {
            if (x >= 'A' && x <= 'Z')
                x += 'a' - 'A';
            if (y >= 'A' && y <= 'Z')
                y += 'a' - 'A';
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int compareStored(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const int classA = storageClass(a);
    const int classB = storageClass(b);
    if (classA != classB)
        return classA < classB ? -1 : 1;
    switch (classA) {
    case 0: return 0;
    case 1:
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x == y ? 0 : x < y ? -1 : 1;
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x == y ? 0 : x < y ? -1 : 1;
        }
    case 2: return compareText(a.toString().toUtf8(), b.toString().toUtf8(), caseInsensitive);
    default: return compareText(a.toByteArray(), b.toByteArray(), false);
    }
}

} // namespace

int Table::compareSortKeys(const SortKey &a, const SortKey &b, const QList<bool> &noCase)
{
    for (int i = 0; i < a.values.size() && i < b.values.size(); ++i) {
        if (const int order = compareStored(a.values[i], b.values[i], noCase.value(i)))
            return order;
    }
    return a.rowid == b.rowid ? 0 : a.rowid < b.rowid ? -1 : 1;
}

bool Table::inView(const ViewQuery &query, qint64 rowid) const
{
    if (query.where.isEmpty())
        return true;
    // query.where begins with " WHERE ".
    Sqlite::Statement statement = m_connection->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)")
                                                            .arg(quoted(TableFile::tableName), query.where.mid(7)));
    statement.bind(1, rowid);
    for (int i = 0; i < query.params.size(); ++i)
        statement.bind(i + 2, query.params[i]);
    return statement.step();
}

// The posted record leaves its old place and takes its place in the order, when the view still
// holds it; the rows between move by one. Anything else changed the file since the key list
// was read: it is then read again.
void Table::keepKeysAfterPost(qint64 rowid, int oldRow)
{
    m_rowCache.remove(rowid);
    if (oldRow >= 0)
        m_keys.erase(m_keys.begin() + oldRow);
    const ViewQuery query = viewQuery();
    Sqlite::Statement &statement = sortKeyStatement(query);
    SortKey target;
    if (inView(query, rowid) && readSortKey(statement, rowid, target)) {
        SortKey probe;
        bool missing = false;
        const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), rowid, [&](qint64 key, qint64) {
            if (!readSortKey(statement, key, probe)) {
                missing = true;
                return false;
            }
            return compareSortKeys(probe, target, query.noCase) < 0;
        });
        if (missing) {
            invalidateKeys();
            return;
        }
        m_row = int(m_keys.insert(at, rowid) - m_keys.begin());
    } else if (m_keys.empty()) {
        m_row = -1;
    } else {
        m_row = std::clamp(m_row, 0, int(m_keys.size()) - 1);
    }
    noteKeysInStep();
}

int Table::recordCount() const
{
    if (!isOpen())
        return 0;
    ensureKeys();
    return int(m_keys.size());
}

int Table::row() const
{
    ensureKeys();
    return m_keys.empty() ? -1 : m_row;
}

void Table::clearRecord()
{
    m_current.rowid = 0;
    m_current.values.fill(QVariant());
    m_changed.fill(false);
}

bool Table::readRecord(qint64 rowid, Record &record) const
{
    Sqlite::Statement &statement = *m_readStatement;
    statement.bind(1, rowid);
    const bool found = statement.step();
    record.rowid = rowid;
    record.values = QVector<QVariant>(m_fields.size());
    if (found) {
        for (int i = 0; i < m_stored.size(); ++i)
            record.values[i] = fromColumn(statement, i, m_stored[i].type);
    }
    statement.reset();
    if (found)
        computeDerived(record);
    return found;
}

void Table::computeDerived(Record &record) const
{
    for (const Lookup &lookup : m_lookups) {
        QVariantList keys;
        for (int key : lookup.keyFields)
            keys << record.values[key];
        const bool usable = lookup.table && lookup.table->isOpen()
                            && std::none_of(keys.begin(), keys.end(), [](const QVariant &v) { return v.isNull(); });
        record.values[lookup.field] = usable ? lookup.table->lookup(lookup.lookupKeyFields.join(QLatin1Char(';')), keys,
                                                                    lookup.resultField)
                                             : QVariant();
    }
    if (m_calculated.isEmpty())
        return;
    for (int index : m_calculated)
        record.values[index] = QVariant();
    if (!events.onCalcFields)
        return;
    auto *self = const_cast<Table *>(this);
    Record *previous = self->m_active;
    const bool wasInCalc = self->m_inCalc;
    self->m_active = &record;
    self->m_inCalc = true;
    try {
        events.onCalcFields(*self);
    } catch (...) {
        self->m_active = previous;
        self->m_inCalc = wasInCalc;
        throw;
    }
    self->m_active = previous;
    self->m_inCalc = wasInCalc;
}

void Table::loadCurrent()
{
    if (m_row < 0 || m_row >= int(m_keys.size())) {
        clearRecord();
        return;
    }
    if (!readRecord(m_keys[m_row], m_current)) {
        // Deleted by another program meanwhile: take the view afresh.
        reloadKeys();
        if (m_keys.empty()) {
            m_row = -1;
            clearRecord();
            return;
        }
        m_row = std::clamp(m_row, 0, int(m_keys.size()) - 1);
        readRecord(m_keys[m_row], m_current);
    }
    m_changed.fill(false);
}

void Table::setPosition(int row)
{
    m_row = row;
    loadCurrent();
    if (!m_controlsDisabled)
        emit currentChanged();
    if (events.afterScroll)
        events.afterScroll(*this);
}

void Table::first()
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    setPosition(m_keys.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_keys.empty();
}

void Table::last()
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    setPosition(int(m_keys.size()) - 1);
    m_eof = true;
    m_bof = m_keys.empty();
}

void Table::next()
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    if (m_row + 1 < int(m_keys.size())) {
        setPosition(m_row + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Table::prior()
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    if (m_row > 0) {
        setPosition(m_row - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Table::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    if (m_keys.empty()) {
        m_bof = m_eof = true;
        return;
    }
    const qint64 target = qint64(m_row) + distance;
    const int clamped = int(std::clamp<qint64>(target, 0, qint64(m_keys.size()) - 1));
    if (clamped != m_row)
        setPosition(clamped);
    m_bof = target < 0;
    m_eof = target >= qint64(m_keys.size());
}

void Table::moveTo(int row)
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    if (m_keys.empty())
        return;
    setPosition(std::clamp(row, 0, int(m_keys.size()) - 1));
    m_bof = m_eof = false;
}

void Table::refresh()
{
    requireOpen();
    checkBrowseMode();
    invalidateKeys();
    ensureKeys();
    setPosition(m_keys.empty() ? -1 : m_row);
    m_bof = m_eof = m_keys.empty();
    emitView();
}

bool Table::gotoBookmark(qint64 bookmark)
{
    requireOpen();
    checkBrowseMode();
    ensureKeys();
    const int found = findPosition(bookmark);
    if (found < 0)
        return false;
    setPosition(found);
    m_bof = m_eof = false;
    return true;
}

// ---- Editing ---------------------------------------------------------------

void Table::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!m_controlsDisabled)
        emit stateChanged();
}

void Table::fillMasterLink()
{
    if (!m_master || !m_master->isOpen())
        return;
    QStringList detail = m_detailFields;
    const QList<int> order = orderFields();
    for (int i = int(detail.size()); i < m_masterFields.size(); ++i)
        detail << (i < order.size() && m_detailFields.isEmpty() ? m_stored[order[i]].name : m_masterFields[i]);
    for (int i = 0; i < m_masterFields.size(); ++i) {
        const int field = fieldIndexOf(m_stored, detail[i]);
        if (field >= 0 && m_stored[field].type != FieldType::AutoInc) {
            m_current.values[field] = convertIn(field, m_master->value(m_masterFields[i]));
            m_changed[field] = true;
        }
    }
}

void Table::append()
{
    requireOpen();
    checkBrowseMode();
    if (events.beforeInsert)
        events.beforeInsert(*this);
    clearRecord();
    setState(State::Insert);
    fillMasterLink();
    computeDerived(m_current);
    if (events.onNewRecord)
        events.onNewRecord(*this);
    m_modified = false;
    if (events.afterInsert)
        events.afterInsert(*this);
    if (!m_controlsDisabled)
        emit currentChanged();
}

void Table::edit()
{
    requireOpen();
    if (isEditing())
        return;
    ensureKeys();
    if (m_keys.empty() || m_current.rowid == 0) {
        append();
        return;
    }
    if (events.beforeEdit)
        events.beforeEdit(*this);
    if (!readRecord(m_current.rowid, m_current)) {
        refresh();
        throw EngineError(EngineError::General, QStringLiteral("Het record is door een ander programma verwijderd."));
    }
    m_changed.fill(false);
    m_modified = false;
    setState(State::Edit);
    if (events.afterEdit)
        events.afterEdit(*this);
}

void Table::post()
{
    requireOpen();
    if (!isEditing())
        return;
    if (events.beforePost)
        events.beforePost(*this);

    qint64 rowid = m_current.rowid;
    const bool keysInStepBefore = keysInStep();
    int oldRow = -1;
    if (keysInStepBefore && m_state == State::Edit) {
        oldRow = m_row >= 0 && m_row < int(m_keys.size()) && m_keys[m_row] == rowid ? m_row : -1;
        if (oldRow < 0) {
            const auto it = std::find(m_keys.begin(), m_keys.end(), rowid);
            oldRow = it == m_keys.end() ? -1 : int(it - m_keys.begin());
        }
    }
    if (m_state == State::Insert) {
        // Every stored column, so one prepared statement serves all inserts; a NULL key is numbered.
        if (!m_insertStatement) {
            m_insertStatement = std::make_unique<Sqlite::Statement>(m_connection->prepare(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoted(TableFile::tableName), columnList(m_stored),
                         QStringList(m_stored.size(), QStringLiteral("?")).join(QLatin1String(", ")))));
        }
        Sqlite::Statement &insert = *m_insertStatement;
        for (int i = 0; i < m_stored.size(); ++i)
            insert.bind(i + 1, storageValue(i, m_current.values[i]));
        insert.run();
        rowid = m_connection->lastInsertRowid();
        for (int i = 0; i < m_stored.size(); ++i) {
            if (m_stored[i].type == FieldType::AutoInc || (isIntegerType(m_stored[i].type) && m_current.values[i].isNull()
                                                           && rowidAlias() == i))
                m_current.values[i] = int(rowid);
        }
    } else {
        QStringList assignments;
        QVariantList values;
        for (int i = 0; i < m_stored.size(); ++i) {
            if (m_changed[i]) {
                assignments << quoted(m_stored[i].name) + QStringLiteral(" = ?");
                values << storageValue(i, m_current.values[i]);
            }
        }
        if (!assignments.isEmpty()) {
            Sqlite::Statement &update = cachedStatement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                                            .arg(quoted(TableFile::tableName), assignments.join(QLatin1String(", "))));
            update.bindAll(values);
            update.bind(int(values.size()) + 1, rowid);
            update.run();
        }
    }

    m_current.rowid = rowid;
    computeDerived(m_current);
    m_changed.fill(false);
    m_modified = false;
    if (keysInStepBefore)
        keepKeysAfterPost(rowid, oldRow);
    else
        invalidateKeys();
    setState(State::Browse);
    if (events.afterPost)
        events.afterPost(*this);
    if (!m_controlsDisabled)
        emit currentChanged();
    emitView();
}

void Table::cancel()
{
    if (!isEditing())
        return;
    if (events.beforeCancel)
        events.beforeCancel(*this);
    setState(State::Browse);
    ensureKeys();
    if (m_row >= 0 && m_row < int(m_keys.size()))
        loadCurrent();
    else
        clearRecord();
    m_modified = false;
    if (events.afterCancel)
        events.afterCancel(*this);
    if (!m_controlsDisabled)
        emit currentChanged();
}

void Table::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Table::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    ensureKeys();
    if (m_keys.empty() || m_current.rowid == 0)
        throw EngineError(EngineError::InvalidState, QStringLiteral("Er is geen record om te verwijderen."));
    if (events.beforeDelete)
        events.beforeDelete(*this);
    const bool keysInStepBefore = keysInStep();
    const int at = findPosition(m_current.rowid);
    Sqlite::Statement statement = m_connection->prepare(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(TableFile::tableName)));
    statement.bind(1, m_current.rowid);
    statement.run();
    m_rowCache.remove(m_current.rowid);
    if (at >= 0)
        m_keys.erase(m_keys.begin() + at);
    if (keysInStepBefore)
        noteKeysInStep();
    const int row = m_keys.empty() ? -1 : std::min(std::max(at, 0), int(m_keys.size()) - 1);
    setPosition(row);
    m_bof = m_eof = m_keys.empty();
    if (events.afterDelete)
        events.afterDelete(*this);
    emitView();
}

void Table::appendRecord(const QVariantList &values)
{
    append();
    for (int i = 0; i < values.size() && i < m_stored.size(); ++i) {
        if (values[i].isValid() && m_stored[i].type != FieldType::AutoInc)
            setValue(i, values[i]);
    }
    post();
}

// ---- Fields ----------------------------------------------------------------

int Table::fieldIndex(const QString &name) const { return m_fieldByName.value(name.toUpper(), -1); }

Field Table::field(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(name, m_fileName));
    return Field(this, index);
}

Field Table::field(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veldnummer %1 bestaat niet in %2.").arg(index).arg(m_fileName));
    return Field(this, index);
}

QVariant Table::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(name, m_fileName));
    return value(index);
}

QVariant Table::value(int index) const
{
    if (index < 0 || index >= m_active->values.size())
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veldnummer %1 bestaat niet in %2.").arg(index).arg(m_fileName));
    return m_active->values[index];
}

void Table::setValue(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(name, m_fileName));
    setValue(index, value);
}

void Table::setValue(int index, const QVariant &value)
{
    if (index < 0 || index >= m_fields.size())
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veldnummer %1 bestaat niet in %2.").arg(index).arg(m_fileName));
    const bool derived = index >= m_stored.size();
    if (m_inCalc && derived) {
        m_active->values[index] = convertIn(index, value);
        return;
    }
    if (derived)
        throw EngineError(EngineError::InvalidState, QStringLiteral("Het veld %1 kan niet gewijzigd worden.").arg(m_fields[index].name));
    if (!isEditing())
        throw EngineError(EngineError::InvalidState,
                          QStringLiteral("De tabel %1 is niet in wijzigmodus.").arg(m_fileName));
    m_current.values[index] = convertIn(index, value);
    m_changed[index] = true;
    m_modified = true;
    computeDerived(m_current);
    if (!m_controlsDisabled)
        emit fieldChanged(index);
    if (const auto handler = m_changeHandlers.constFind(index); handler != m_changeHandlers.cend())
        (*handler)(*this, index);
}

void Table::setFieldChangeHandler(const QString &name, std::function<void(Table &, int)> handler)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(name, m_fileName));
    m_changeHandlers.insert(index, std::move(handler));
}

QVariant Table::convertIn(int index, const QVariant &value) const
{
    const FieldDef &field = m_fields[index];
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
        if (field.type == FieldType::Alpha && field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Integer:
    case FieldType::ShortInteger:
    case FieldType::AutoInc: {
        qint64 number = 0;
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return {};
            bool ok = false;
            number = text.toLongLong(&ok);
            if (!ok)
                badValue(field, value);
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double real = value.toDouble();
            if (!std::isfinite(real))
                badValue(field, value);
            number = qRound64(real);
        } else {
            bool ok = false;
            number = value.toLongLong(&ok);
            if (!ok)
                badValue(field, value);
        }
        const qint64 limit = field.type == FieldType::ShortInteger ? 32767 : 2147483647;
        if (number > limit || number < -limit - 1)
            badValue(field, value);
        return int(number);
    }
    case FieldType::Number:
    case FieldType::Money: {
        double number = 0;
        bool ok = false;
        if (value.typeId() == QMetaType::QString) {
            QString text = value.toString().trimmed();
            if (text.isEmpty())
                return {};
            if (text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('.')))
                text.replace(QLatin1Char(','), QLatin1Char('.'));
            number = text.toDouble(&ok);
        } else {
            number = value.toDouble(&ok);
        }
        if (!ok || !std::isfinite(number))
            badValue(field, value);
        return number;
    }
    case FieldType::Logical: {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed().toUpper();
            if (text.isEmpty())
                return {};
            static const QStringList yes = {QStringLiteral("TRUE"), QStringLiteral("YES"), QStringLiteral("Y"),
                                            QStringLiteral("1"), QStringLiteral("JA"), QStringLiteral("J"), QStringLiteral("WAAR")};
            static const QStringList no = {QStringLiteral("FALSE"), QStringLiteral("NO"), QStringLiteral("N"),
                                           QStringLiteral("0"), QStringLiteral("NEE"), QStringLiteral("ONWAAR")};
            if (yes.contains(text))
                return true;
            if (no.contains(text))
                return false;
            badValue(field, value);
        }
        return value.toBool();
    }
    case FieldType::Date: {
        QDate date;
        if (value.typeId() == QMetaType::QDate)
            date = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return {};
            date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            if (!date.isValid())
                date = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
            if (!date.isValid())
                date = QDate::fromString(text, Qt::ISODate);
        }
        if (!date.isValid())
            badValue(field, value);
        return date;
    }
    }
    return value;
}

QVariant Table::storageValue(int index, const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (m_fields[index].type) {
    case FieldType::Date: return value.toDate().toString(Qt::ISODate);
    case FieldType::Logical: return value.toBool() ? 1 : 0;
    default: return value;
    }
}

// ---- Declared fields -------------------------------------------------------

void Table::addLookupField(const QString &name, FieldType type, int size, const QString &keyFields, Table *lookupTable,
                           const QString &lookupKeyFields, const QString &resultField)
{
    requireClosed("addLookupField");
    m_declaredLookups << Lookup{int(m_declared.size()), {}, splitFields(keyFields), lookupTable,
                                splitFields(lookupKeyFields), resultField};
    m_declared << FieldDef{name, type, size};
}

void Table::addCalculatedField(const QString &name, FieldType type, int size)
{
    requireClosed("addCalculatedField");
    m_declared << FieldDef{name, type, size};
}

// ---- Finding ---------------------------------------------------------------

bool Table::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireOpen();
    checkBrowseMode();
    const QStringList names = splitFields(fields);
    if (names.size() != values.size())
        throw EngineError(EngineError::General, QStringLiteral("Aantal zoekvelden en waarden verschillen."));
    ViewQuery query = viewQuery();
    QStringList conditions;
    QVariantList params;
    for (int i = 0; i < names.size(); ++i) {
        const int field = fieldIndexOf(m_stored, names[i]);
        if (field < 0)
            throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(names[i], m_fileName));
        const QVariant value = storageValue(field, convertIn(field, values[i]));
        const QString column = quoted(m_stored[field].name);
        if (value.isNull()) {
            conditions << column + QStringLiteral(" IS NULL");
            continue;
        }
        const QString collate = options.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QStringLiteral(" COLLATE BINARY");
        if (isTextType(m_stored[field].type) && options.partialKey) {
            conditions << QStringLiteral("substr(%1, 1, ?) = ?%2").arg(column, collate);
            params << value.toString().size() << value;
        } else if (isTextType(m_stored[field].type)) {
            // The NOCASE term lets a case-insensitive index find the candidates.
            conditions << column + QStringLiteral(" = ? COLLATE NOCASE");
            params << value;
            if (!options.caseInsensitive) {
                conditions << column + QStringLiteral(" = ? COLLATE BINARY");
                params << value;
            }
        } else {
            conditions << column + QStringLiteral(" = ?");
            params << value;
        }
    }
    const QString where = (query.where.isEmpty() ? QStringLiteral(" WHERE ") : query.where + QStringLiteral(" AND "))
                          + conditions.join(QLatin1String(" AND "));
    Sqlite::Statement statement = m_connection->prepare(
        QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT 1").arg(quoted(TableFile::tableName), where, query.order));
    statement.bindAll(query.params + params);
    if (!statement.step())
        return false;
    const qint64 rowid = statement.int64(0);
    ensureKeys();
    const int found = findPosition(rowid);
    if (found < 0)
        return false;
    setPosition(found);
    m_bof = m_eof = false;
    return true;
}

QVariant Table::lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const
{
    requireOpen();
    const QStringList names = splitFields(keyFields);
    const int result = fieldIndexOf(m_stored, resultField);
    if (result < 0 || names.size() != values.size())
        throw EngineError(EngineError::UnknownField, QStringLiteral("Ongeldige opzoeking in %1.").arg(m_fileName));
    QStringList conditions;
    QVariantList params;
    for (int i = 0; i < names.size(); ++i) {
        const int field = fieldIndexOf(m_stored, names[i]);
        if (field < 0)
            throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(names[i], m_fileName));
        conditions << quoted(m_stored[field].name) + QStringLiteral(" = ?");
        params << storageValue(field, convertIn(field, values[i]));
    }
    Sqlite::Statement statement = m_connection->prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
            .arg(quoted(m_stored[result].name), quoted(TableFile::tableName), conditions.join(QLatin1String(" AND "))));
    statement.bindAll(params);
    return statement.step() ? fromColumn(statement, 0, m_stored[result].type) : QVariant();
}

int Table::findRow(const QString &fieldName, const QVariant &value, FindOptions options, int fromRow) const
{
    requireOpen();
    const int field = fieldIndexOf(m_stored, fieldName);
    if (field < 0)
        throw EngineError(EngineError::UnknownField, QStringLiteral("Veld %1 bestaat niet in %2.").arg(fieldName, m_fileName));
    ensureKeys();
    if (m_keys.empty())
        return -1;

    const QString column = quoted(m_stored[field].name);
    QString condition;
    QVariantList params;
    const QString text = value.toString();
    if (isTextType(m_stored[field].type) && text.isEmpty()) {
        condition = QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
    } else if (isTextType(m_stored[field].type)) {
        using Match = FindOptions::Match;
        const QString collate = options.caseSensitive ? QStringLiteral(" COLLATE BINARY") : QStringLiteral(" COLLATE NOCASE");
        if (options.match == Match::Exact) {
            condition = column + QStringLiteral(" = ?") + collate;
            params << text;
        } else if (options.match == Match::Start) {
            condition = QStringLiteral("substr(%1, 1, ?) = ?").arg(column) + collate;
            params << text.size() << text;
        } else {
            condition = options.caseSensitive ? QStringLiteral("instr(%1, ?) > 0").arg(column)
                                              : QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(column);
            params << text;
        }
    } else {
        const QVariant stored = storageValue(field, convertIn(field, value));
        condition = stored.isNull() ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ?");
        if (!stored.isNull())
            params << stored;
    }

    const ViewQuery query = viewQuery();
    const QString where = (query.where.isEmpty() ? QStringLiteral(" WHERE ") : query.where + QStringLiteral(" AND ")) + condition;
    Sqlite::Statement statement =
        m_connection->prepare(QStringLiteral("SELECT rowid FROM %1%2").arg(quoted(TableFile::tableName), where));
    statement.bindAll(query.params + params);
    QSet<qint64> matches;
    while (statement.step())
        matches.insert(statement.int64(0));
    if (matches.isEmpty())
        return -1;

    const int count = int(m_keys.size());
    if (options.backwards) {
        for (int row = std::min(fromRow, count - 1); row >= 0; --row) {
            if (matches.contains(m_keys[row]))
                return row;
        }
    } else {
        for (int row = std::max(fromRow, 0); row < count; ++row) {
            if (matches.contains(m_keys[row]))
                return row;
        }
    }
    return -1;
}

QVariant Table::valueAt(int row, int field) const
{
    requireOpen();
    ensureKeys();
    if (row < 0 || row >= int(m_keys.size()) || field < 0 || field >= m_fields.size())
        return {};
    const qint64 rowid = m_keys[row];
    if (rowid == m_current.rowid)
        return m_current.values[field];
    if (Record *cached = m_rowCache.object(rowid))
        return cached->values[field];
    auto record = std::make_unique<Record>();
    if (!readRecord(rowid, *record))
        return {};
    const QVariant result = record->values[field];
    m_rowCache.insert(rowid, record.release());
    return result;
}

// ---- Batch work ------------------------------------------------------------

int Table::batchMove(Table &source, BatchMode mode)
{
    requireOpen();
    source.requireOpen();
    checkBrowseMode();
    source.checkBrowseMode();

    QList<int> sourceField;  // per stored field of this table, -1 when the source lacks it
    for (const FieldDef &field : m_stored)
        sourceField << source.fieldIndex(field.name);

    QList<int> keyFields;
    for (const IndexDef &index : m_indexes) {
        if (index.primary)
            for (const QString &name : index.fields)
                keyFields << fieldIndexOf(m_stored, name);
    }
    if (mode != BatchMode::Append && keyFields.isEmpty())
        throw EngineError(EngineError::General, QStringLiteral("De tabel %1 heeft geen primaire index.").arg(m_fileName));

    QStringList insertColumns, updateColumns, keyConditions;
    QList<int> insertFields, updateFields;
    for (int i = 0; i < m_stored.size(); ++i) {
        if (sourceField[i] < 0)
            continue;
        const bool isKey = keyFields.contains(i);
        if (!(mode == BatchMode::Append && m_stored[i].type == FieldType::AutoInc)) {
            insertColumns << quoted(m_stored[i].name);
            insertFields << i;
        }
        if (!isKey) {
            updateColumns << quoted(m_stored[i].name) + QStringLiteral(" = ?");
            updateFields << i;
        }
    }
    for (int key : keyFields) {
        if (sourceField[key] < 0)
            throw EngineError(EngineError::UnknownField, QStringLiteral("Het sleutelveld %1 ontbreekt in de bron.").arg(m_stored[key].name));
        keyConditions << quoted(m_stored[key].name) + QStringLiteral(" = ?");
    }

    const QString table = quoted(TableFile::tableName);
    Sqlite::Statement insert = m_connection->prepare(
        insertColumns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, insertColumns.join(QLatin1String(", ")),
                                           QStringList(insertColumns.size(), QStringLiteral("?")).join(QLatin1String(", "))));
    std::unique_ptr<Sqlite::Statement> update;
    if (mode != BatchMode::Append && !updateColumns.isEmpty()) {
        update = std::make_unique<Sqlite::Statement>(m_connection->prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(table, updateColumns.join(QLatin1String(", ")), keyConditions.join(QLatin1String(" AND ")))));
    }
    const auto valueOf = [&](int row, int field) {
        return storageValue(field, convertIn(field, source.valueAt(row, sourceField[field])));
    };

    int moved = 0;
    Sqlite::Transaction transaction(*m_connection);
    const int rows = source.recordCount();
    for (int row = 0; row < rows; ++row) {
        if (mode != BatchMode::Append) {
            bool updated = false;
            if (update) {
                int at = 1;
                for (int field : updateFields)
                    update->bind(at++, valueOf(row, field));
                for (int key : keyFields)
                    update->bind(at++, valueOf(row, key));
                update->run();
                updated = m_connection->changes() > 0;
            }
            if (updated) {
                ++moved;
                continue;
            }
            if (mode == BatchMode::Update)
                continue;
        }
        int at = 1;
        for (int field : insertFields)
            insert.bind(at++, valueOf(row, field));
        insert.run();
        ++moved;
    }
    transaction.commit();
    invalidateKeys();
    first();
    emitView();
    return moved;
}

// ---- Controls and transactions ---------------------------------------------

void Table::emitView()
{
    if (m_controlsDisabled) {
        m_viewPending = true;
        return;
    }
    emit viewChanged();
}

void Table::disableControls() { ++m_controlsDisabled; }

void Table::enableControls()
{
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    m_viewPending = false;
    emit viewChanged();
    emit stateChanged();
    emit currentChanged();
}

void Table::transaction(const std::function<void()> &work)
{
    Sqlite::Transaction transaction(connection());
    try {
        work();
        transaction.commit();
    } catch (...) {
        invalidateKeys();
        throw;
    }
}
