#include "frame/data/TreeModel.h"

#include "database/EngineError.h"
#include "database/Table.h"
#include "frame/data/TableFilter.h"

#include <QScopedValueRollback>

TreeModel::TreeModel(QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
}

TreeModel::~TreeModel() = default;

void TreeModel::setLevels(const QList<TreeLevel> &levels)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_levels = levels;
    m_cursors.clear();
    for (int level = 0; level < levels.size(); ++level) {
        Table *table = levels[level].table;
        m_connections << connect(table, &Table::viewChanged, this, [this, level] { onViewChanged(level); })
                      << connect(table, &Table::currentChanged, this, [this, level] { onCurrentChanged(level); });
        if (level > 0) {
            auto cursor = std::make_unique<Table>();
            cursor->setDatabaseName(table->databaseName());
            cursor->setTableName(table->tableName());
            m_cursors.push_back(std::move(cursor));
        }
    }
    reset();
}

// A cursor of its own over the file of a level below the first, ordered like the level's
// table, so reading children never moves the window's tables.
Table *TreeModel::childCursor(int level) const
{
    if (level < 1 || level >= m_levels.size())
        return nullptr;
    Table *cursor = m_cursors[level - 1].get();
    const Table *table = m_levels[level].table;
    if (!cursor->isOpen() && table->isOpen() && !table->isMemory()) {
        try {
            cursor->open();
            if (!table->indexName().isEmpty())
                cursor->setIndexName(table->indexName());
            else if (!table->indexFieldNames().isEmpty())
                cursor->setIndexFieldNames(table->indexFieldNames().join(u';'));
        } catch (const EngineError &) {
            cursor->close();
        }
    }
    return cursor->isOpen() ? cursor : nullptr;
}

void TreeModel::reset()
{
    const QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_root->loaded = true;
    if (!m_levels.isEmpty() && m_levels[0].table->isOpen())
        m_root->children.resize(size_t(m_levels[0].table->recordCount()));
    endResetModel();
}

QString TreeModel::textOf(const Table &table, int row, int level) const
{
    if (m_levels[level].text)
        return m_levels[level].text(table, row);
    QStringList parts;
    for (const QString &field : m_levels[level].displayField.split(u';', Qt::SkipEmptyParts)) {
        const QVariant value = table.valueAt(row, table.fieldIndex(field.trimmed()));
        parts << (value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                      : value.toString());
    }
    return parts.join(QLatin1String(" - "));
}

void TreeModel::setIcons(Node *node, const Table &table, int row) const
{
    const TreeLevel &level = m_levels[node->level];
    if (!level.icon)
        return;
    node->icon = level.icon(table, row, true);
    node->leafIcon = level.icon(table, row, false);
}

QString TreeModel::currentText(int level) const
{
    const Table &table = *m_levels[level].table;
    if (m_levels[level].text)
        return table.row() < 0 ? QString() : m_levels[level].text(table, table.row());
    QStringList parts;
    for (const QString &field : m_levels[level].displayField.split(u';', Qt::SkipEmptyParts)) {
        const QVariant value = table.value(field.trimmed());
        parts << (value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                      : value.toString());
    }
    return parts.join(QLatin1String(" - "));
}

TreeModel::Node *TreeModel::rootChild(int row) const
{
    if (row < 0 || row >= int(m_root->children.size()))
        return nullptr;
    std::unique_ptr<Node> &slot = m_root->children[size_t(row)];
    if (!slot) {
        const Table &table = *m_levels[0].table;
        slot = std::make_unique<Node>();
        slot->parent = m_root.get();
        slot->level = 0;
        slot->row = row;
        slot->key = table.valueAt(row, table.fieldIndex(m_levels[0].keyField));
        slot->text = textOf(table, row, 0);
        setIcons(slot.get(), table, row);
    }
    return slot.get();
}

void TreeModel::readChildren(Node *node, std::vector<std::unique_ptr<Node>> &children) const
{
    children.clear();
    const int level = node->level + 1;
    Table *cursor = childCursor(level);
    if (!cursor || node->key.isNull())
        return;
    const TreeLevel &definition = m_levels[level];
    const QString key = node->key.typeId() == QMetaType::QString ? TableFilter::quoted(node->key.toString())
                                                                  : node->key.toString();
    try {
        cursor->setFilter(QStringLiteral("[%1] = %2").arg(definition.parentField, key));
        cursor->setFiltered(true);
        const int keyField = cursor->fieldIndex(definition.keyField);
        const int count = cursor->recordCount();
        for (int row = 0; row < count; ++row) {
            auto child = std::make_unique<Node>();
            child->parent = node;
            child->level = level;
            child->row = row;
            child->key = cursor->valueAt(row, keyField);
            child->text = textOf(*cursor, row, level);
            setIcons(child.get(), *cursor, row);
            children.push_back(std::move(child));
        }
    } catch (const EngineError &) {
        children.clear();
    }
}

void TreeModel::load(Node *node) const
{
    if (node->loaded)
        return;
    readChildren(node, node->children);
    node->loaded = true;
}

TreeModel::Node *TreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex TreeModel::indexOf(Node *node) const
{
    return !node || node == m_root.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    Node *node = nodeOf(parent);
    Node *child = nullptr;
    if (node == m_root.get()) {
        child = rootChild(row);
    } else {
        load(node);
        if (row < int(node->children.size()))
            child = node->children[size_t(row)].get();
    }
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    Node *node = nodeOf(parent);
    if (node != m_root.get()) {
        if (node->level + 1 >= m_levels.size())
            return 0;
        load(node);
    }
    return int(node->children.size());
}

int TreeModel::columnCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : 1;
}

bool TreeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    Node *node = nodeOf(parent);
    if (node == m_root.get())
        return !node->children.empty();
    if (node->level + 1 >= m_levels.size())
        return false;
    if (node->loaded)
        return !node->children.empty();
    if (node->expandable < 0) {
        const TreeLevel &below = m_levels[node->level + 1];
        Table *cursor = childCursor(node->level + 1);
        bool found = false;
        try {
            found = cursor && !node->key.isNull()
                    && !cursor->lookup(below.parentField, {node->key}, below.parentField).isNull();
        } catch (const EngineError &) {
            found = false;
        }
        node->expandable = found ? 1 : 0;
    }
    return node->expandable == 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = nodeOf(index);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return node->text;
    if (role == Qt::UserRole)
        return node->key;
    if (role == Qt::DecorationRole && node->level >= 0 && node->level < m_levels.size() && m_levels[node->level].icon)
        return hasChildren(index) ? node->icon : node->leafIcon;
    return {};
}

int TreeModel::levelOf(const QModelIndex &index) const
{
    return nodeOf(index)->level;
}

QVariant TreeModel::keyOf(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->key : QVariant();
}

QVariantList TreeModel::pathOf(const QModelIndex &index) const
{
    QVariantList path;
    for (const Node *node = nodeOf(index); node && node != m_root.get(); node = node->parent)
        path.prepend(node->key);
    return path;
}

QModelIndex TreeModel::find(const QVariantList &path)
{
    Node *node = m_root.get();
    for (int level = 0; level < path.size() && level < m_levels.size(); ++level) {
        Node *next = nullptr;
        if (level == 0) {
            const Table &table = *m_levels[0].table;
            int row = -1;
            try {
                row = table.findRow(m_levels[0].keyField, path[0], {FindOptions::Match::Exact, true}, 0);
            } catch (const EngineError &) {
                row = -1;
            }
            next = rootChild(row);
        } else {
            load(node);
            for (const auto &child : node->children) {
                if (child->key == path[level]) {
                    next = child.get();
                    break;
                }
            }
        }
        if (!next)
            break;
        node = next;
    }
    return indexOf(node);
}

TreeModel::Node *TreeModel::findLoaded(Node *from, int level, const QVariant &key) const
{
    for (const auto &child : from->children) {
        if (!child)
            continue;
        if (child->level == level) {
            if (child->key == key)
                return child.get();
            continue;
        }
        if (child->loaded)
            if (Node *found = findLoaded(child.get(), level, key))
                return found;
    }
    return nullptr;
}

void TreeModel::onViewChanged(int level)
{
    if (m_changing)
        return;
    const QScopedValueRollback changing(m_changing, true);
    if (level == 0) {
        reset();
        return;
    }
    const TreeLevel &above = m_levels[level - 1];
    if (!above.table->isOpen())
        return;
    Node *parent = findLoaded(m_root.get(), level - 1, above.table->value(above.keyField));
    if (!parent || !parent->loaded)
        return;
    std::vector<std::unique_ptr<Node>> fresh;
    readChildren(parent, fresh);
    const bool same = fresh.size() == parent->children.size()
                      && std::equal(fresh.begin(), fresh.end(), parent->children.begin(), [](const auto &a, const auto &b) {
                             return a->key == b->key && a->text == b->text;
                         });
    if (same)
        return;
    const QModelIndex index = indexOf(parent);
    if (!parent->children.empty()) {
        beginRemoveRows(index, 0, int(parent->children.size()) - 1);
        parent->children.clear();
        endRemoveRows();
    }
    parent->expandable = -1;
    if (!fresh.empty()) {
        beginInsertRows(index, 0, int(fresh.size()) - 1);
        parent->children = std::move(fresh);
        endInsertRows();
    }
}

void TreeModel::onCurrentChanged(int level)
{
    const Table &table = *m_levels[level].table;
    if (!table.isOpen() || table.isEditing())
        return;
    Node *node = findLoaded(m_root.get(), level, table.value(m_levels[level].keyField));
    if (!node)
        return;
    const QString text = currentText(level);
    if (m_levels[level].icon && table.row() >= 0)
        setIcons(node, table, table.row());
    else if (text == node->text)
        return;
    node->text = text;
    const QModelIndex index = indexOf(node);
    emit dataChanged(index, index);
}
