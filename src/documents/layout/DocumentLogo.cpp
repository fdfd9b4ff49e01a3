#include "documents/layout/DocumentLogo.h"

#include "documents/report/ReportEngine.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace layout {

DocumentLogo::DocumentLogo(const LogoSettings &settings, bool onFollowingPages)
    : m_settings(settings)
    , m_onFollowingPages(onFollowingPages)
{
}

bool DocumentLogo::load()
{
    m_image = QImage();
    if (m_settings.fileName.isEmpty() || !QFileInfo(m_settings.fileName).isFile())
        return false;
    QImageReader reader(m_settings.fileName);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    m_image = image;
    return true;
}

QSizeF DocumentLogo::size(int width, int height, const QSize &pixels)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {};
    double w = width;
    double h = height;
    if (width == 0)
        w = double(height) * pixels.width() / pixels.height();
    if (height == 0)
        h = double(width) * pixels.height() / pixels.width();
    if (w <= 0 || h <= 0)
        return {};
    return QSizeF(w, h);
}

std::optional<QRectF> DocumentLogo::rect(int page, const QMarginsF &unprintable) const
{
    if (!m_enabled || !isLoaded() || (page > 1 && !m_onFollowingPages))
        return std::nullopt;
    const QSizeF logoSize = size(m_settings.width, m_settings.height, m_image.size());
    if (logoSize.isEmpty())
        return std::nullopt;
    const double left = std::max<double>(m_settings.left, unprintable.left());
    const double top = std::max<double>(m_settings.top, unprintable.top());
    return QRectF(QPointF(left, top), logoSize);
}

void DocumentLogo::print(report::ReportEngine &report) const
{
    if (const std::optional<QRectF> where = rect(report.pageNumber(), report.unprintable()))
        report.drawImage(*where, m_image);
}

} // namespace layout
