#include "frame/TForm_Startup.h"

#include "frame/ProgramInfo.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

TForm_Startup::TForm_Startup(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_picture(drawPicture())
    , m_closeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Form_Startup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing it before the main window is up must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(m_picture.size());
    setMask(m_picture.mask());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));

    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(DisplayTimeMs);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
}

void TForm_Startup::showForAWhile()
{
    show();
    repaint();
    m_closeTimer->start();
}

void TForm_Startup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

QPixmap TForm_Startup::drawPicture()
{
    const QSize size(460, 240);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // A leaf-shaped plate: round on two corners, pointed on the others.
    QPainterPath leaf;
    leaf.moveTo(20, size.height() - 20);
    leaf.cubicTo(20, 60, 120, 20, size.width() - 20, 20);
    leaf.cubicTo(size.width() - 20, 180, size.width() - 120, size.height() - 20, 20, size.height() - 20);
    QLinearGradient green(0, 0, size.width(), size.height());
    green.setColorAt(0.0, QColor(0x7c, 0xb3, 0x42));
    green.setColorAt(1.0, QColor(0x2e, 0x6b, 0x1f));
    painter.fillPath(leaf, green);
    painter.setPen(QPen(QColor(0x1f, 0x4d, 0x14), 3));
    painter.drawPath(leaf);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    painter.drawLine(QPointF(40, size.height() - 40), QPointF(size.width() - 60, 45));

    painter.setPen(Qt::white);
    QFont name = painter.font();
    name.setPointSize(30);
    name.setBold(true);
    painter.setFont(name);
    painter.drawText(QRect(0, 70, size.width(), 60), Qt::AlignCenter, ProgramInfo::internalName());
    QFont line = painter.font();
    line.setPointSize(11);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(QRect(0, 130, size.width(), 24), Qt::AlignCenter, ProgramInfo::title());
    painter.drawText(QRect(0, 154, size.width(), 24), Qt::AlignCenter, ProgramInfo::versionCaption());
    return picture;
}
