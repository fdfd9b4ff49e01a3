#pragma once

#include "frame/data/TreeLevel.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

class Table;

// The records of master-detail tables as a tree. The first level shows the view of its table;
// the children of a node are read when the node is opened, and a node can be opened when a
// lookup in the level below finds a record that refers to it.
class TreeModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    void setLevels(const QList<TreeLevel> &levels);
    const QList<TreeLevel> &levels() const { return m_levels; }
    int levelOf(const QModelIndex &index) const;
    QVariant keyOf(const QModelIndex &index) const;
    // The keys from the first level down to the index.
    QVariantList pathOf(const QModelIndex &index) const;
    // The node with these keys from the first level down; opens the nodes on the way.
    QModelIndex find(const QVariantList &path);
    // True while the model reports a change of its nodes; views must not move the tables then.
    bool isChanging() const { return m_changing; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Node {
        Node *parent = nullptr;
        int level = -1;
        int row = 0;
        QVariant key;
        QString text;
        QIcon icon;         // when the level has an icon function
        QIcon leafIcon;     // the same for a node without children
        std::vector<std::unique_ptr<Node>> children;
        bool loaded = false;
        int expandable = -1; // unknown
    };

    void reset();
    void onViewChanged(int level);
    void onCurrentChanged(int level);
    Node *nodeOf(const QModelIndex &index) const;
    Node *rootChild(int row) const;
    void load(Node *node) const;
    void readChildren(Node *node, std::vector<std::unique_ptr<Node>> &children) const;
    QString textOf(const Table &table, int row, int level) const;
    void setIcons(Node *node, const Table &table, int row) const;
    QString currentText(int level) const;
    Table *childCursor(int level) const;
    Node *findLoaded(Node *from, int level, const QVariant &key) const;
    QModelIndex indexOf(Node *node) const;

    QList<TreeLevel> m_levels;
    std::unique_ptr<Node> m_root;
    std::vector<std::unique_ptr<Table>> m_cursors; // per level below the first: a cursor of its own
    QList<QMetaObject::Connection> m_connections;
    bool m_changing = false;
};
