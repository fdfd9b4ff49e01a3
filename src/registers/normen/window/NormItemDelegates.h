#pragma once

#include <QIcon>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

// Draws each node of a tree with the picture a function chooses for it.
class NodeIconDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using IconOf = std::function<QIcon(const QModelIndex &index)>;

    NodeIconDelegate(IconOf iconOf, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    IconOf m_iconOf;
};

// Shows a grid's column of one field as a picture: iconOf chooses it from the field's value.
// Every other column, and all editing, stays with the grid's own delegate.
class FieldIconDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using IconOf = std::function<QIcon(const QVariant &value)>;

    FieldIconDelegate(QString field, IconOf iconOf, QAbstractItemDelegate *inner, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool isIconColumn(const QModelIndex &index) const;

    QString m_field;
    IconOf m_iconOf;
    QPointer<QAbstractItemDelegate> m_inner;
};
