#include "frame/data/RtfRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

constexpr int halfMarker = RtfRuler::markerWidth / 2;

int toPixels(double points)
{
    return int(std::lround(points * 4.0 / 3.0));
}

} // namespace

RtfRuler::RtfRuler(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setMouseTracking(false);
}

int RtfRuler::firstPosition(double firstIndent)
{
    return toPixels(firstIndent) + 2;
}

int RtfRuler::leftPosition(double leftIndent, double firstIndent)
{
    return toPixels(leftIndent + firstIndent) + 2;
}

int RtfRuler::rightPosition(int rulerWidth, double rightIndent)
{
    return rulerWidth - toPixels(rightIndent + 6) - 6;
}

int RtfRuler::firstIndentAt(int position)
{
    return int(std::lround((position + halfMarker - 6) * 3.0 / 4.0));
}

int RtfRuler::rightIndentAt(int rulerWidth, int position)
{
    return int(std::lround((rulerWidth + halfMarker - position - 2) * 3.0 / 4.0 - 12));
}

void RtfRuler::setIndents(double firstIndent, double leftIndent, double rightIndent)
{
    m_positions[int(Marker::First)] = firstPosition(firstIndent);
    m_positions[int(Marker::Left)] = leftPosition(leftIndent, firstIndent);
    m_rightIndent = rightIndent;
    m_positions[int(Marker::Right)] = rightPosition(width(), rightIndent);
    update();
}

int RtfRuler::position(Marker marker) const
{
    return m_positions[int(marker)];
}

void RtfRuler::setPosition(Marker marker, int position)
{
    m_positions[int(marker)] = position;
    update();
}

int RtfRuler::firstIndent() const
{
    return firstIndentAt(position(Marker::First));
}

int RtfRuler::leftIndent() const
{
    return firstIndentAt(position(Marker::Left)) - firstIndent();
}

int RtfRuler::rightIndent() const
{
    return rightIndentAt(width(), position(Marker::Right));
}

QSize RtfRuler::sizeHint() const
{
    return QSize(200, 20);
}

QRect RtfRuler::markerRect(Marker marker) const
{
    const int half = height() / 2;
    const int top = marker == Marker::First ? 0 : half;
    return QRect(position(marker), top, markerWidth, half);
}

void RtfRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, height() - 1, width(), height() - 1);
    for (int x = 6; x < width(); x += toPixels(72.0 / 2.54)) // a tick per centimetre
        painter.drawLine(x, height() / 2 - 2, x, height() / 2 + 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette().buttonText());
    for (Marker marker : {Marker::First, Marker::Left, Marker::Right}) {
        const QRect area = markerRect(marker);
        QPolygon triangle;
        if (marker == Marker::First)
            triangle << area.topLeft() << area.topRight() << QPoint(area.center().x(), area.bottom());
        else
            triangle << area.bottomLeft() << area.bottomRight() << QPoint(area.center().x(), area.top());
        painter.drawPolygon(triangle);
    }
}

void RtfRuler::mousePressEvent(QMouseEvent *event)
{
    m_dragged = -1;
    for (Marker marker : {Marker::First, Marker::Left, Marker::Right}) {
        if (markerRect(marker).adjusted(-1, 0, 1, 0).contains(event->position().toPoint()))
            m_dragged = int(marker);
    }
}

void RtfRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragged < 0)
        return;
    m_positions[m_dragged] = int(event->position().x()) - halfMarker;
    update();
}

void RtfRuler::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragged < 0)
        return;
    m_positions[m_dragged] = int(event->position().x()) - halfMarker;
    const Marker marker = Marker(m_dragged);
    m_dragged = -1;
    update();
    emit released(marker);
}

void RtfRuler::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_positions[int(Marker::Right)] = rightPosition(width(), m_rightIndent);
}
