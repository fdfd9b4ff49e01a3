#include "documents/layout/window/PreviewWindow.h"

#include "core/Dlg.h"
#include "documents/layout/window/PageView.h"
#include "documents/layout/window/PdfSaver.h"
#include "documents/report/window/PrinterOutput.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr std::array zoomFactors{0.5, 0.75, 1.0, 1.5, 2.0};
constexpr double zoomStep = 1.25;

} // namespace

PreviewWindow::PreviewWindow(const report::PageModel &model, QWidget *parent)
    : TBasisForm(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    m_fixedBorder = false;
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(m_model.setup().jobTitle.isEmpty()
                       ? QStringLiteral("Afdrukvoorbeeld")
                       : QStringLiteral("Afdrukvoorbeeld - ") + m_model.setup().jobTitle);

    Action_Print = addToolAction(QStringLiteral("Action_Print"), QStringLiteral("Afdrukken"),
                                 QStringLiteral("Afdrukken op printer/fax"), QKeySequence::Print);
    Action_PdfOpslaan = addToolAction(QStringLiteral("Action_PdfOpslaan"), QStringLiteral("PDF opslaan"),
                                      QStringLiteral("Document opslaan als PDF-bestand"), QKeySequence::Save);
    toolBar()->insertSeparator(toolBarSpacer());
    Action_FirstPage = addToolAction(QStringLiteral("Action_FirstPage"), QStringLiteral("Eerste pagina"),
                                     QStringLiteral("Ga naar de eerste pagina"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    Action_PriorPage = addToolAction(QStringLiteral("Action_PriorPage"), QStringLiteral("Vorige pagina"),
                                     QStringLiteral("Ga naar de vorige pagina"), QKeySequence(Qt::Key_PageUp));
    SpinEdit_Page = new QSpinBox(toolBar());
    SpinEdit_Page->setObjectName(QStringLiteral("SpinEdit_Page"));
    SpinEdit_Page->setToolTip(QStringLiteral("Ga naar pagina"));
    SpinEdit_Page->setStatusTip(SpinEdit_Page->toolTip());
    toolBar()->insertWidget(toolBarSpacer(), SpinEdit_Page);
    m_pageCount = new QLabel(toolBar());
    m_pageCount->setObjectName(QStringLiteral("Label_PageCount"));
    toolBar()->insertWidget(toolBarSpacer(), m_pageCount);
    Action_NextPage = addToolAction(QStringLiteral("Action_NextPage"), QStringLiteral("Volgende pagina"),
                                    QStringLiteral("Ga naar de volgende pagina"), QKeySequence(Qt::Key_PageDown));
    Action_LastPage = addToolAction(QStringLiteral("Action_LastPage"), QStringLiteral("Laatste pagina"),
                                    QStringLiteral("Ga naar de laatste pagina"), QKeySequence(Qt::CTRL | Qt::Key_End));
    toolBar()->insertSeparator(toolBarSpacer());
    Action_ZoomOut = addToolAction(QStringLiteral("Action_ZoomOut"), QStringLiteral("Uitzoomen"),
                                   QStringLiteral("Kleiner weergeven"), QKeySequence::ZoomOut);
    ComboBox_Zoom = new QComboBox(toolBar());
    ComboBox_Zoom->setObjectName(QStringLiteral("ComboBox_Zoom"));
    ComboBox_Zoom->setToolTip(QStringLiteral("Zoomfactor"));
    ComboBox_Zoom->setStatusTip(ComboBox_Zoom->toolTip());
    ComboBox_Zoom->addItem(QStringLiteral("Paginabreedte"));
    ComboBox_Zoom->addItem(QStringLiteral("Hele pagina"));
    for (const double factor : zoomFactors)
        ComboBox_Zoom->addItem(QStringLiteral("%1%").arg(qRound(factor * 100)), factor);
    toolBar()->insertWidget(toolBarSpacer(), ComboBox_Zoom);
    Action_ZoomIn = addToolAction(QStringLiteral("Action_ZoomIn"), QStringLiteral("Inzoomen"),
                                  QStringLiteral("Groter weergeven"), QKeySequence::ZoomIn);

    m_view = new PageView;
    m_view->setModel(&m_model);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollArea_Page"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    clientLayout()->addWidget(m_scroll);

    connect(Action_FirstPage, &QAction::triggered, this, [this] { showPage(0); });
    connect(Action_PriorPage, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(Action_NextPage, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(Action_LastPage, &QAction::triggered, this, [this] { showPage(m_model.pageCount() - 1); });
    connect(SpinEdit_Page, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    connect(Action_ZoomIn, &QAction::triggered, this, [this] { setZoomFactor(zoom() * zoomStep); });
    connect(Action_ZoomOut, &QAction::triggered, this, [this] { setZoomFactor(zoom() / zoomStep); });
    connect(ComboBox_Zoom, &QComboBox::activated, this, &PreviewWindow::ComboBox_ZoomActivated);
    connect(Action_Print, &QAction::triggered, this, &PreviewWindow::Action_PrintExecute);
    connect(Action_PdfOpslaan, &QAction::triggered, this, &PreviewWindow::Action_PdfOpslaanExecute);

    SpinEdit_Page->setRange(m_model.pageCount() > 0 ? 1 : 0, m_model.pageCount());
    setPrinter(nullptr, false);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.8);
    updateState();
}

QAction *PreviewWindow::addToolAction(const QString &name, const QString &caption, const QString &hint,
                                      const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    toolBar()->insertAction(toolBarSpacer(), action);
    return action;
}

void PreviewWindow::setPrinter(QPrinter *printer, bool printAllowed)
{
    m_printer = printAllowed ? printer : nullptr;
    Action_Print->setVisible(m_printer != nullptr);
    Action_Print->setEnabled(m_printer != nullptr && m_model.pageCount() > 0);
}

int PreviewWindow::currentPage() const
{
    return m_view->page();
}

void PreviewWindow::showPage(int index)
{
    m_view->setPage(index);
    m_scroll->verticalScrollBar()->setValue(0);
    updateState();
}

double PreviewWindow::zoom() const
{
    return m_view->zoom();
}

void PreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom();
}

void PreviewWindow::setZoomFactor(double factor)
{
    m_factor = std::clamp(factor, 0.1, 8.0);
    m_zoomMode = ZoomMode::Factor;
    applyZoom();
}

void PreviewWindow::applyZoom()
{
    const QSizeF paper = m_view->paperPixels();
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageView::border, 2 * PageView::border);
    double factor = m_factor;
    if (paper.width() > 0 && paper.height() > 0 && room.width() > 0 && room.height() > 0) {
        if (m_zoomMode == ZoomMode::PageWidth)
            factor = room.width() / paper.width();
        else if (m_zoomMode == ZoomMode::WholePage)
            factor = std::min(room.width() / paper.width(), room.height() / paper.height());
    }
    m_view->setZoom(factor);
    updateState();
}

void PreviewWindow::ComboBox_ZoomActivated(int index)
{
    if (index == 0)
        setZoomMode(ZoomMode::PageWidth);
    else if (index == 1)
        setZoomMode(ZoomMode::WholePage);
    else
        setZoomFactor(ComboBox_Zoom->itemData(index).toDouble());
}

void PreviewWindow::updateState()
{
    const int count = m_model.pageCount();
    const int page = count > 0 ? currentPage() + 1 : 0;
    {
        const QSignalBlocker blocker(SpinEdit_Page);
        SpinEdit_Page->setValue(page);
    }
    m_pageCount->setText(QStringLiteral(" van %1 ").arg(count));
    Action_FirstPage->setEnabled(page > 1);
    Action_PriorPage->setEnabled(page > 1);
    Action_NextPage->setEnabled(page < count);
    Action_LastPage->setEnabled(page < count);
    Action_PdfOpslaan->setEnabled(count > 0);
    const QSignalBlocker blocker(ComboBox_Zoom);
    if (m_zoomMode == ZoomMode::PageWidth)
        ComboBox_Zoom->setCurrentIndex(0);
    else if (m_zoomMode == ZoomMode::WholePage)
        ComboBox_Zoom->setCurrentIndex(1);
    else
        ComboBox_Zoom->setCurrentIndex(ComboBox_Zoom->findText(QStringLiteral("%1%").arg(qRound(zoom() * 100))));
    hintPanel()->setText(QStringLiteral("Pagina %1 van %2, %3%").arg(page).arg(count).arg(qRound(zoom() * 100)));
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    TBasisForm::resizeEvent(event);
    if (m_zoomMode != ZoomMode::Factor)
        applyZoom();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    TBasisForm::showEvent(event);
    // Page Up and Page Down turn the pages, whatever had the focus before.
    m_scroll->setFocus();
    applyZoom();
}

void PreviewWindow::Action_PrintExecute()
{
    if (!m_printer)
        return;
    if (!report::PrinterOutput::print(m_model, *m_printer))
        Dlg::warning(QStringLiteral("Het document kan niet worden afgedrukt. Controleer de printer en de "
                                    "printerinstellingen."));
}

void PreviewWindow::Action_PdfOpslaanExecute()
{
    QString path;
    if (PdfSaver::save(m_model, this, &path))
        hintPanel()->setText(QStringLiteral("Opgeslagen als %1").arg(QDir::toNativeSeparators(path)));
}
