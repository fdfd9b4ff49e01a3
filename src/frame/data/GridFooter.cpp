#include "frame/data/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

GridFooter::GridFooter(QHeaderView *header, QWidget *parent)
    : QWidget(parent), m_header(header)
{
    setObjectName(QStringLiteral("GridFooter"));
    connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

void GridFooter::setTexts(const QStringList &texts)
{
    if (texts == m_texts)
        return;
    m_texts = texts;
    update();
}

void GridFooter::setAlignments(const QList<Qt::Alignment> &alignments)
{
    m_alignments = alignments;
    update();
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 6);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.setPen(palette().buttonText().color());
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (int logical = 0; logical < m_header->count(); ++logical) {
        if (m_header->isSectionHidden(logical) || m_texts.value(logical).isEmpty())
            continue;
        const QRect cell(m_header->sectionViewportPosition(logical), 0, m_header->sectionSize(logical), height());
        painter.setPen(palette().mid().color());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(palette().buttonText().color());
        const Qt::Alignment alignment = m_alignments.value(logical, Qt::AlignRight);
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(alignment | Qt::AlignVCenter), m_texts[logical]);
    }
}
