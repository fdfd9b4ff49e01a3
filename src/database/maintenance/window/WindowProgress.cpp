#include "database/maintenance/window/WindowProgress.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <climits>

namespace {

constexpr qint64 eventIntervalMs = 40;

} // namespace

WindowProgress::WindowProgress(QProgressBar *bar)
    : m_bar(bar)
{
    m_sinceEvents.start();
}

void WindowProgress::start(qint64 total)
{
    m_divisor = total > INT_MAX ? total / INT_MAX + 1 : 1;
    m_bar->setRange(0, int(std::max<qint64>(total, 1) / m_divisor));
    m_bar->setValue(0);
}

void WindowProgress::advance(qint64 done)
{
    m_bar->setValue(int(std::min<qint64>(done / m_divisor, m_bar->maximum())));
}

void WindowProgress::keepResponsive()
{
    if (m_sinceEvents.elapsed() < eventIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceEvents.restart();
}
