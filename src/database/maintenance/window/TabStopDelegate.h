#pragma once

#include <QList>
#include <QStyledItemDelegate>

// Draws an item's text with tab stops, given in average character widths, so the columns of a
// list line up: "description<TAB>operation<TAB>result".
class TabStopDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    TabStopDelegate(QList<int> tabStops, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QList<int> m_tabStops;
};
