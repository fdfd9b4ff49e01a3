#include "estimating/window/EstimatePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

enum class Shape { Dot, Material, Sheet, Person, Document, Pin, Folder };

struct Look {
    Shape shape;
    QColor colour;
};

void draw(QPainter &p, const Look &look, bool selected);

Look nodeLook(int number)
{
    switch (number) {
    case 2:
    case 3:
        return {Shape::Person, QColor(0x15, 0x65, 0xc0)};
    case 4:
    case 5:
        return {Shape::Document, QColor(0x75, 0x75, 0x75)};  // finished
    case 6:
    case 7:
        return {Shape::Document, QColor(0x2e, 0x7d, 0x32)};  // ordered
    case 8:
    case 9:
        return {Shape::Document, QColor(0xef, 0x8f, 0x00)};  // estimate
    case 10:
    case 11:
        return {Shape::Pin, QColor(0xc6, 0x28, 0x28)};
    case 12:
    case 13:
        return {Shape::Folder, QColor(0x5d, 0x73, 0x8a)};
    default:
        return {Shape::Dot, QColor(0x9e, 0x9e, 0x9e)};
    }
}

QIcon paint(const Look &look, bool selected)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, look, selected);
    painter.end();
    return QIcon(pixmap);
}

void draw(QPainter &p, const Look &look, bool selected)
{
    const QColor fill = selected ? look.colour.lighter(135) : look.colour;
    const QColor line = selected ? QColor(Qt::black) : look.colour.darker(150);
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    switch (look.shape) {
    case Shape::Dot:
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    case Shape::Material:
        p.drawRect(QRectF(2.5, 5.5, 11, 8));
        p.drawLine(QPointF(2.5, 5.5), QPointF(5.5, 2.5));
        p.drawLine(QPointF(13.5, 5.5), QPointF(10.5, 2.5));
        p.drawLine(QPointF(5.5, 2.5), QPointF(10.5, 2.5));
        break;
    case Shape::Sheet:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (double y : {4.5, 7.5, 10.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    case Shape::Person:
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6), 3, 3);
        break;
    case Shape::Document: {
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(QPen(Qt::white, 1));
        for (double y : {6.5, 9.0, 11.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    }
    case Shape::Pin: {
        QPainterPath pin;
        pin.moveTo(8, 15);
        pin.cubicTo(2, 8, 3, 1.5, 8, 1.5);
        pin.cubicTo(13, 1.5, 14, 8, 8, 15);
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 4, 4, 4));
        break;
    }
    case Shape::Folder:
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    }
}

} // namespace

QIcon EstimatePictures::node(int number)
{
    // The second of a pair is the selected look of the first.
    return paint(nodeLook(number), number >= 3 && number % 2 == 1);
}

QIcon EstimatePictures::line(int number)
{
    if (number == 1)
        return paint({Shape::Material, QColor(0x2e, 0x7d, 0x32)}, false);
    if (number == 2)
        return paint({Shape::Sheet, QColor(0x15, 0x65, 0xc0)}, false);
    return {};
}
