#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>

// Draws every node of a tree with the picture a window chooses for it, e.g. one picture for a
// group with articles and another for an empty one.
class TreeIconDelegate final : public QStyledItemDelegate {
public:
    TreeIconDelegate(std::function<QIcon(const QModelIndex &)> icon, QObject *parent)
        : QStyledItemDelegate(parent), m_icon(std::move(icon))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = m_icon(index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }

private:
    std::function<QIcon(const QModelIndex &)> m_icon;
};
