#pragma once

#include <QWidget>

namespace report {
class PageModel;
}

// One page of a laid-out report on screen, as on paper, at a zoom factor (1 is real size).
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    void setModel(const report::PageModel *model);
    void setPage(int index);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // The paper at zoom 1, in pixels of this widget.
    QSizeF paperPixels() const;
    // Free space around the paper, in pixels.
    static constexpr int border = 12;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const report::PageModel *m_model = nullptr;
    int m_page = 0;
    double m_zoom = 1;
};
