#include "documents/report/PagePainter.h"

#include "documents/report/FontMeasurer.h"
#include "documents/report/LayoutDevice.h"
#include "documents/report/RichTextLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace report {

namespace {

// Millimetres to device pixels.
class DeviceScale {
public:
    DeviceScale(const QPaintDevice &device, double scale)
        : m_x(device.logicalDpiX() / 25.4 * scale)
        , m_y(device.logicalDpiY() / 25.4 * scale)
        , m_scale(scale)
    {
    }

    QPointF point(QPointF mm) const { return QPointF(mm.x() * m_x, mm.y() * m_y); }
    QRectF rect(const QRectF &mm) const { return QRectF(point(mm.topLeft()), point(mm.bottomRight())); }
    double length(double mm) const { return mm * (m_x + m_y) / 2; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    double scale() const { return m_scale; }

private:
    double m_x;
    double m_y;
    double m_scale;
};

QColor greyShade(int percent)
{
    const int level = qBound(0, 255 - percent * 255 / 100, 255);
    return QColor(level, level, level);
}

void paintText(QPainter &painter, const DeviceScale &scale, const TextItem &item)
{
    // Underline and strike-out are separate line items.
    QFont font = FontMeasurer::toQFont(item.font);
    font.setPointSizeF(item.font.points * scale.scale());
    painter.setFont(font);
    painter.setPen(item.font.colour);
    // Keep the edge the text was aligned to, whatever this device's metrics make of its width.
    const double deviceWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(item.text);
    const QPointF origin = scale.point(item.origin);
    double x = origin.x();
    if (item.align == TextAlign::Right)
        x = (item.origin.x() + item.width) * scale.x() - deviceWidth;
    else if (item.align == TextAlign::Centre)
        x = (item.origin.x() + item.width / 2) * scale.x() - deviceWidth / 2;
    painter.drawText(QPointF(x, origin.y()), item.text);
}

void paintLine(QPainter &painter, const DeviceScale &scale, const LineItem &item)
{
    QPen pen(item.colour, scale.length(item.width));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(scale.point(item.from), scale.point(item.to));
}

void paintRichText(QPainter &painter, const DeviceScale &scale, const RichTextItem &item)
{
    if (!item.layout)
        return;
    const QRectF target = scale.rect(item.rect);
    const double top = LayoutDevice::toPixels(item.documentTop);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(scale.x() / LayoutDevice::pixelsPerMm, scale.y() / LayoutDevice::pixelsPerMm);
    painter.translate(0, -top);
    painter.setPen(item.colour);
    item.layout->draw(painter, top, LayoutDevice::toPixels(item.rect.height()));
    painter.restore();
}

} // namespace

PagePainter::PagePainter(const PageModel &model)
    : m_model(model)
{
}

void PagePainter::paintPage(QPainter &painter, int pageIndex, double scale) const
{
    if (pageIndex < 0 || pageIndex >= m_model.pageCount() || !painter.device())
        return;
    const DeviceScale device(*painter.device(), scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageItem &item : m_model.page(pageIndex).items) {
        if (const auto *text = std::get_if<TextItem>(&item)) {
            paintText(painter, device, *text);
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            paintLine(painter, device, *line);
        } else if (const auto *rect = std::get_if<RectItem>(&item)) {
            painter.fillRect(device.rect(rect->rect), greyShade(rect->shade));
        } else if (const auto *image = std::get_if<ImageItem>(&item)) {
            painter.drawImage(device.rect(image->rect), image->image);
        } else if (const auto *rich = std::get_if<RichTextItem>(&item)) {
            paintRichText(painter, device, *rich);
        }
    }
    painter.restore();
}

} // namespace report
