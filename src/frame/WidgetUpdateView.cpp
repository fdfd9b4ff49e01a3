#include "frame/WidgetUpdateView.h"

#include "frame/ShowModal.h"
#include "frame/TForm_CheckingUpdate.h"
#include "frame/Tfrm_ShowInfoUpdate.h"

#include <QProgressBar>

#include <limits>

WidgetUpdateView::WidgetUpdateView(QWidget *owner, QProgressBar &progressBar)
    : m_owner(owner)
    , m_progressBar(progressBar)
{
}

WidgetUpdateView::~WidgetUpdateView() = default;

void WidgetUpdateView::showChecking()
{
    m_checking = std::make_unique<TForm_CheckingUpdate>();
    m_checking->show();
    m_checking->repaint();
}

void WidgetUpdateView::hideChecking()
{
    m_checking.reset();
}

bool WidgetUpdateView::showInformation(const QUrl &address, const QByteArray &page)
{
    Tfrm_ShowInfoUpdate window(m_owner);
    window.setPage(address, page);
    return showModal(&window) == QDialog::Accepted;
}

void WidgetUpdateView::showProgress(qint64 received, qint64 total)
{
    m_progressBar.setVisible(true);
    if (total <= 0) {
        m_progressBar.setRange(0, 0); // busy until the length is known
        return;
    }
    // The bar counts in int; very large files are counted in larger units.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    const qint64 unit = total > limit ? total / limit + 1 : 1;
    m_progressBar.setRange(0, int(total / unit));
    m_progressBar.setValue(int(std::min(received, total) / unit));
}

void WidgetUpdateView::hideProgress()
{
    m_progressBar.setVisible(false);
    m_progressBar.reset();
}
