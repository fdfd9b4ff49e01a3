#include "registers/normen/window/NormItemDelegates.h"

#include "frame/data/TableModel.h"

#include <QApplication>
#include <QPainter>

NodeIconDelegate::NodeIconDelegate(IconOf iconOf, QObject *parent)
    : QStyledItemDelegate(parent), m_iconOf(std::move(iconOf))
{
}

void NodeIconDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QIcon icon = m_iconOf(index);
    if (!icon.isNull()) {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = icon;
    }
}

FieldIconDelegate::FieldIconDelegate(QString field, IconOf iconOf, QAbstractItemDelegate *inner, QObject *parent)
    : QStyledItemDelegate(parent), m_field(std::move(field)), m_iconOf(std::move(iconOf)), m_inner(inner)
{
    // The view listens to this delegate only.
    if (inner) {
        connect(inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
        connect(inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    }
}

bool FieldIconDelegate::isIconColumn(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TableModel *>(index.model());
    return model && index.column() < model->columns().size()
           && model->columns().at(index.column()).field.compare(m_field, Qt::CaseInsensitive) == 0;
}

void FieldIconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isIconColumn(index)) {
        if (m_inner)
            m_inner->paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QIcon icon = m_iconOf(index.data(Qt::EditRole));
    cell.text.clear();
    cell.icon = icon;
    cell.features = icon.isNull() ? cell.features & ~QStyleOptionViewItem::HasDecoration
                                  : cell.features | QStyleOptionViewItem::HasDecoration;
    cell.decorationAlignment = Qt::AlignCenter;
    cell.decorationPosition = QStyleOptionViewItem::Top;
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

QSize FieldIconDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner ? m_inner->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
}

QWidget *FieldIconDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (isIconColumn(index) || !m_inner)
        return nullptr;
    return m_inner->createEditor(parent, option, index);
}

void FieldIconDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (m_inner)
        m_inner->setEditorData(editor, index);
}

void FieldIconDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (m_inner)
        m_inner->setModelData(editor, model, index);
}

void FieldIconDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    if (m_inner)
        m_inner->updateEditorGeometry(editor, option, index);
}

bool FieldIconDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (isIconColumn(index) || !m_inner)
        return false;
    return m_inner->editorEvent(event, model, option, index);
}
