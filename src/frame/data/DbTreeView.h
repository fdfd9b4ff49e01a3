#pragma once

#include "frame/data/TreeLevel.h"

#include <QTreeView>

class TreeModel;

// A tree over master-detail tables. Choosing a node makes its record, and the records of its
// parents, current in the level tables.
class DbTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit DbTreeView(QWidget *parent = nullptr);

    void setLevels(const QList<TreeLevel> &levels);
    TreeModel *treeModel() const { return m_model; }
    // Shows the node of the tables' current records, opening its parents.
    void selectCurrent();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    TreeModel *m_model;
    bool m_syncing = false;
};
