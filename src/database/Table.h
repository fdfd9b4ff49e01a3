#pragma once

#include "database/FieldDef.h"

#include <QCache>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Sqlite { class Connection; class Statement; }
class Table;

// A handle to one field of a table's current record.
class Field {
public:
    Field(Table *table, int index) : m_table(table), m_index(index) {}

    QString name() const;
    FieldType type() const;
    int size() const;
    int index() const { return m_index; }
    bool isNull() const;
    QVariant value() const;
    QString asString() const;   // dates as dd/mm/yyyy, numbers with a "." point
    qint64 asInteger() const;
    int asInt() const { return int(asInteger()); }
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    void setValue(const QVariant &value) const;
    void clear() const;

private:
    Table *m_table;
    int m_index;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields match on their beginning
};

// How findRow compares a text field with the text sought; other fields match on their value.
struct FindOptions {
    enum class Match { Exact, Start, Anywhere };
    Match match = Match::Anywhere;
    bool caseSensitive = false;
    bool backwards = false;
};

// Handlers of a table's events; a handler may throw to stop the operation.
struct TableEvents {
    std::function<void(Table &)> onNewRecord, beforeInsert, afterInsert, beforeEdit, afterEdit,
        beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll,
        onCalcFields, afterOpen, beforeClose;
};

// A cursor over one table file (or an in-memory table): index order, key range, master-detail
// link and filter decide the view; it keeps the view's record keys in order, so moving,
// counting and random access cost O(1) after one query.
class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class BatchMode { Append, Update, AppendUpdate };

    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    // Binding
    void setDatabaseName(const QString &directory);
    QString databaseName() const { return m_directory; }
    void setTableName(const QString &fileName);
    QString tableName() const { return m_fileName; }
    QString filePath() const;
    void setExclusive(bool exclusive);
    bool exclusive() const { return m_exclusive; }
    bool exists() const;
    bool isMemory() const { return m_memory; }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    void createInMemory(const FieldDefs &fields);

    // Structure of the bound file (the table must be closed, or open exclusively to change it)
    void createTable(const FieldDefs &fields);
    void addIndex(const IndexDef &index);
    void deleteIndex(const QString &name);
    FieldDefs fieldDefs() const;       // stored fields
    IndexDefs indexDefs() const;
    QString languageDriver() const;
    void setLanguageDriver(const QString &driver);
    void setKeyAutoIncrement(const QString &field, bool autoIncrement);
    QString autoIncField() const;
    qint64 autoIncHighWater() const;
    void raiseAutoIncHighWater(qint64 value);
    void deleteTable();
    void renameTable(const QString &newFileName);
    void emptyTable();

    // View
    void setIndexName(const QString &name);
    QString indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString &fields);  // "ProjectId;LoonId"
    QStringList indexFieldNames() const { return m_indexFieldNames; }
    QStringList indexFields() const;  // the fields the view is ordered by
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();
    void setMasterSource(Table *master, const QString &masterFields, const QString &detailFields = QString());
    Table *masterSource() const { return m_master; }
    void setFilter(const QString &expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }
    void setFilterCaseInsensitive(bool caseInsensitive);

    // Navigation
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    void moveTo(int row);  // 0-based position in the view
    int row() const;       // -1 when the view is empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    void refresh();
    qint64 bookmark() const { return m_current.rowid; }
    bool gotoBookmark(qint64 bookmark);

    // Editing
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool modified() const { return m_modified; }
    void append();
    void insert() { append(); }
    void edit();
    void post();
    void cancel();
    void remove();  // deletes the current record
    void appendRecord(const QVariantList &values);
    void checkBrowseMode();  // posts a modified record, cancels an unmodified one

    // Fields
    int fieldCount() const { return int(m_fields.size()); }
    int storedFieldCount() const { return int(m_stored.size()); }
    int fieldIndex(const QString &name) const;  // -1 when unknown
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    Field field(const QString &name);
    Field field(int index);
    const FieldDef &fieldDef(int index) const { return m_fields[index]; }
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value);
    void setFieldChangeHandler(const QString &name, std::function<void(Table &, int field)> handler);

    // Declared fields: a lookup shows resultField of the record of lookupTable whose
    // lookupKeyFields equal this table's keyFields; a calculated field is set by onCalcFields.
    void addLookupField(const QString &name, FieldType type, int size, const QString &keyFields,
                        Table *lookupTable, const QString &lookupKeyFields, const QString &resultField);
    void addCalculatedField(const QString &name, FieldType type, int size = 0);

    // Finding
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    QVariant lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const;
    // The first position of the view from fromRow on (or back from it) whose field matches
    // value; -1 when there is none. The cursor does not move.
    int findRow(const QString &field, const QVariant &value, FindOptions options, int fromRow) const;

    // Grid access without moving the cursor
    QVariant valueAt(int row, int field) const;

    // Copies every record of source's view; fields match by name. Auto-increment keys get new
    // numbers on append. Update matches records by this table's primary index.
    int batchMove(Table &source, BatchMode mode);

    // Suspends view signals during bulk work; the last enable sends viewChanged.
    void disableControls();
    void enableControls();

    // Runs work in one transaction on this table's file: all of it or none of it.
    void transaction(const std::function<void()> &work);

    TableEvents events;

signals:
    void stateChanged();
    void currentChanged();   // another record became current, or it was reloaded
    void fieldChanged(int field);
    void viewChanged();      // records were added, removed or reordered

private:
    struct Record {
        qint64 rowid = 0;
        QVector<QVariant> values;
    };
    struct Lookup {
        int field;
        QList<int> keyFields;
        QStringList keyFieldNames;
        QPointer<Table> table;
        QStringList lookupKeyFields;
        QString resultField;
    };
    struct ViewQuery {
        QString where;
        QVariantList params;
        QString order;
        QList<int> orderFields;  // stored fields of the order, then the rowid
        QList<bool> noCase;      // per order field: text compared without regard to ASCII case
    };
    // The values a record sorts by in the view, as stored.
    struct SortKey {
        QVariantList values;
        qint64 rowid = 0;
    };

    friend class Field;
    friend class TableTransaction;

    Sqlite::Connection &connection() const;
    Sqlite::Statement &cachedStatement(const QString &sql);
    int rowidAlias() const;
    void requireOpen() const;
    void requireClosed(const char *operation) const;
    template <typename Work> auto withFile(Work work) const;
    void setState(State state);
    void resetStructure(const FieldDefs &stored);
    ViewQuery viewQuery() const;
    QList<int> orderFields() const;
    void ensureKeys() const;
    void invalidateKeys();
    void reloadKeys() const;
    void loadCurrent();
    bool readRecord(qint64 rowid, Record &record) const;
    void computeDerived(Record &record) const;
    void clearRecord();
    void setPosition(int row);
    QVariant storageValue(int index, const QVariant &value) const;
    QVariant convertIn(int index, const QVariant &value) const;
    void emitView();
    void onMasterChanged();
    void restartView();
    void fillMasterLink();
    int findPosition(qint64 rowid) const;
    bool keysInStep() const;
    void noteKeysInStep() const;
    Sqlite::Statement &sortKeyStatement(const ViewQuery &query) const;
    static bool readSortKey(Sqlite::Statement &statement, qint64 rowid, SortKey &key);
    static int compareSortKeys(const SortKey &a, const SortKey &b, const QList<bool> &noCase);
    bool inView(const ViewQuery &query, qint64 rowid) const;
    void keepKeysAfterPost(qint64 rowid, int oldRow);

    QString m_directory;
    QString m_fileName;
    bool m_exclusive = false;
    bool m_memory = false;
    std::shared_ptr<Sqlite::Connection> m_connection;
    std::unique_ptr<Sqlite::Statement> m_readStatement;
    std::unique_ptr<Sqlite::Statement> m_insertStatement;
    std::map<QString, std::unique_ptr<Sqlite::Statement>> m_statements;

    FieldDefs m_stored;
    FieldDefs m_fields;  // stored, then lookup and calculated fields
    QHash<QString, int> m_fieldByName;  // upper-case name
    QList<Lookup> m_lookups;
    QList<int> m_calculated;
    QHash<int, std::function<void(Table &, int)>> m_changeHandlers;
    IndexDefs m_indexes;
    QList<FieldDef> m_declared;  // lookup and calculated definitions, kept across open/close
    QList<Lookup> m_declaredLookups;

    State m_state = State::Inactive;
    Record m_current;
    Record *m_active = &m_current;
    bool m_modified = false;
    QVector<bool> m_changed;
    bool m_bof = true;
    bool m_eof = true;
    int m_row = -1;
    bool m_inCalc = false;
    int m_controlsDisabled = 0;
    bool m_viewPending = false;

    QString m_indexName;
    QStringList m_indexFieldNames;
    bool m_hasRange = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    QPointer<Table> m_master;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QMetaObject::Connection m_masterConnection;
    QString m_filterText;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;

    mutable std::vector<qint64> m_keys;
    mutable bool m_keysValid = false;
    // The connection's change count and the file's data version when m_keys last matched the
    // file: while both stand, a post or delete can move one key instead of querying again.
    mutable qint64 m_keysChanges = -1;
    mutable qint64 m_keysDataVersion = -1;
    mutable QCache<qint64, Record> m_rowCache;
};
