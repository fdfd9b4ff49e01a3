#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The start-up picture: borderless, on top, centred, shaped like its picture. It closes and
// deletes itself a while after it is shown.
class TForm_Startup final : public QWidget {
    Q_OBJECT

public:
    static constexpr int DisplayTimeMs = 2000;

    explicit TForm_Startup(QWidget *parent = nullptr);

    // Shows and paints the window at once and starts the timer that closes it.
    void showForAWhile();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QPixmap drawPicture();

    QPixmap m_picture;
    QTimer *m_closeTimer;
};
