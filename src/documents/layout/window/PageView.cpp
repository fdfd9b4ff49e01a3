#include "documents/layout/window/PageView.h"

#include "documents/report/PageModel.h"
#include "documents/report/PagePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setModel(const report::PageModel *model)
{
    m_model = model;
    m_page = 0;
    updateGeometry();
    update();
}

void PageView::setPage(int index)
{
    if (!m_model || m_model->pageCount() == 0)
        return;
    m_page = std::clamp(index, 0, m_model->pageCount() - 1);
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    resize(sizeHint());
    updateGeometry();
    update();
}

QSizeF PageView::paperPixels() const
{
    if (!m_model)
        return {};
    const QSizeF mm = m_model->pageSizeMm();
    return QSizeF(mm.width() * logicalDpiX() / 25.4, mm.height() * logicalDpiY() / 25.4);
}

QSize PageView::sizeHint() const
{
    const QSizeF paper = paperPixels() * m_zoom;
    return QSize(static_cast<int>(std::ceil(paper.width())) + 2 * border,
                 static_cast<int>(std::ceil(paper.height())) + 2 * border);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_model || m_model->pageCount() == 0)
        return;
    const QSizeF paper = paperPixels() * m_zoom;
    const QRectF sheet(border, border, paper.width(), paper.height());
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    painter.translate(sheet.topLeft());
    report::PagePainter(*m_model).paintPage(painter, m_page, m_zoom);
}
