#include "database/maintenance/window/TabStopDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

TabStopDelegate::TabStopDelegate(QList<int> tabStops, QObject *parent)
    : QStyledItemDelegate(parent), m_tabStops(std::move(tabStops))
{
}

void TabStopDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const qreal characterWidth = item.fontMetrics.averageCharWidth();
    QList<qreal> stops;
    for (int stop : m_tabStops)
        stops << stop * characterWidth;
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setTabArray(stops);
    textOption.setWrapMode(QTextOption::NoWrap);
    painter->save();
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), text, textOption);
    painter->restore();
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!m_tabStops.isEmpty())
        size.setWidth(std::max(size.width(), (m_tabStops.last() + 20) * option.fontMetrics.averageCharWidth()));
    return size;
}
