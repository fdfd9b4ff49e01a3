#pragma once

#include "documents/report/PageModel.h"
#include "frame/data/TBasisForm.h"

class PageView;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

// The print preview: the pages of a laid-out document as they will be printed, with page
// navigation, zoom, "PDF opslaan" and, when the document allows it, printing.
class PreviewWindow : public TBasisForm {
    Q_OBJECT

public:
    explicit PreviewWindow(const report::PageModel &model, QWidget *parent = nullptr);

    // Printing from the preview goes to this printer; without one, or when not allowed,
    // the print action is hidden.
    void setPrinter(QPrinter *printer, bool printAllowed);

    const report::PageModel &model() const { return m_model; }
    int currentPage() const; // 0-based
    void showPage(int index);
    double zoom() const;

    enum class ZoomMode { Factor, PageWidth, WholePage };
    void setZoomMode(ZoomMode mode);
    void setZoomFactor(double factor);

    QAction *Action_FirstPage;
    QAction *Action_PriorPage;
    QAction *Action_NextPage;
    QAction *Action_LastPage;
    QAction *Action_ZoomIn;
    QAction *Action_ZoomOut;
    QAction *Action_Print;
    QAction *Action_PdfOpslaan;
    QSpinBox *SpinEdit_Page;
    QComboBox *ComboBox_Zoom;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *addToolAction(const QString &name, const QString &caption, const QString &hint,
                           const QKeySequence &shortcut);
    void Action_PrintExecute();
    void Action_PdfOpslaanExecute();
    void ComboBox_ZoomActivated(int index);
    void applyZoom();
    void updateState();

    report::PageModel m_model;
    QPrinter *m_printer = nullptr;
    PageView *m_view;
    QScrollArea *m_scroll;
    QLabel *m_pageCount;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    double m_factor = 1;
};
