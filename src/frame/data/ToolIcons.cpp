#include "frame/data/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int size = 32;

QPixmap canvas()
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon ToolIcons::printer()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(60, 60, 60);
    p.setPen(QPen(outline, 1.5));
    // Sheet going in at the top.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    // Body.
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    // Sheet coming out, with lines of text.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int y = 22; y <= 26; y += 2)
        p.drawLine(QPointF(11, y), QPointF(21, y));
    // Power light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(QPointF(25, 15.5), 1.5, 1.5);
    p.end();
    return QIcon(pixmap);
}

QIcon ToolIcons::magnifier()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(200, 225, 245));
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(QPen(QColor(90, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
    p.end();
    return QIcon(pixmap);
}
