#include "frame/data/DbTreeView.h"

#include "database/Table.h"
#include "frame/data/TableActions.h"
#include "frame/data/TreeModel.h"

#include <QHeaderView>
#include <QScopedValueRollback>

DbTreeView::DbTreeView(QWidget *parent)
    : QTreeView(parent), m_model(new TreeModel(this))
{
    setObjectName(QStringLiteral("fcDBTreeView"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
}

void DbTreeView::setLevels(const QList<TreeLevel> &levels)
{
    m_model->setLevels(levels);
}

void DbTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_syncing || m_model->isChanging() || !current.isValid())
        return;
    const QScopedValueRollback syncing(m_syncing, true);
    const QVariantList path = m_model->pathOf(current);
    const QList<TreeLevel> &levels = m_model->levels();
    for (int level = 0; level < path.size() && level < levels.size(); ++level) {
        Table *table = levels[level].table;
        const QString field = levels[level].keyField;
        const QVariant key = path[level];
        bool found = false;
        if (!TableActions::run([&] { found = table->locate(field, {key}); }) || !found)
            break;
    }
}

void DbTreeView::selectCurrent()
{
    QVariantList path;
    for (const TreeLevel &level : m_model->levels()) {
        if (!level.table->isOpen() || level.table->row() < 0)
            break;
        path << level.table->value(level.keyField);
    }
    const QModelIndex index = m_model->find(path);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    const QScopedValueRollback syncing(m_syncing, true);
    setCurrentIndex(index);
    scrollTo(index);
}
