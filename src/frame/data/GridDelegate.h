#pragma once

#include <QStyledItemDelegate>

// Draws the grid's logical fields as centred check boxes that toggle with a click or the
// space bar, and limits the cell editor of a text field to the field's size.
class GridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    static bool isCheckCell(const QModelIndex &index);
    static QRect checkRect(const QStyleOptionViewItem &option);
};
