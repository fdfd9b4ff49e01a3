#include "frame/ShowModal.h"
#include "frame/TForm_CheckingUpdate.h"
#include "frame/TForm_Startup.h"
#include "frame/WidgetUpdateView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QPoint screenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

bool isBorderlessOnTop(const QWidget &window)
{
    return window.isWindow() && window.windowFlags().testFlag(Qt::FramelessWindowHint)
           && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

TEST(StartupWindow, IsAShapedPictureOnTopThatClosesItselfAfterTwoSeconds)
{
    QPointer<TForm_Startup> startup = new TForm_Startup;
    EXPECT_TRUE(isBorderlessOnTop(*startup));
    EXPECT_FALSE(startup->testAttribute(Qt::WA_QuitOnClose));
    const QRegion shape = startup->mask();
    EXPECT_FALSE(shape.isEmpty());
    EXPECT_NE(shape.boundingRect(), shape); // not a plain rectangle
    EXPECT_LE((startup->geometry().center() - screenCentre()).manhattanLength(), 2);

    startup->showForAWhile();
    EXPECT_TRUE(startup->isVisible());
    auto *timer = startup->findChild<QTimer *>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 2000);

    QMetaObject::invokeMethod(timer, "timeout");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(startup.isNull());
}

TEST(UpdateWindows, CheckingNoticeIsABorderlessCentredPanelInBold)
{
    QProgressBar bar;
    WidgetUpdateView view(nullptr, bar);
    view.showChecking();
    QWidget *notice = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TForm_CheckingUpdate *>(window) && window->isVisible())
            notice = window;
    }
    ASSERT_TRUE(notice);
    EXPECT_TRUE(isBorderlessOnTop(*notice));
    auto *label = notice->findChild<QLabel *>();
    EXPECT_EQ(label->text(), QStringLiteral("Bezig met controleren op updates"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_LE((notice->geometry().center() - screenCentre()).manhattanLength(), 2);

    const QPointer<QWidget> gone = notice;
    view.hideChecking();
    EXPECT_TRUE(gone.isNull());
}

TEST(UpdateWindows, InformationWindowLetsTheUserCancel)
{
    QProgressBar bar;
    WidgetUpdateView view(nullptr, bar);
    for (const auto &[button, expected] : {std::pair{"&OK", true}, std::pair{"&Cancel", false}}) {
        SCOPED_TRACE(button);
        QString caption;
        QString shown;
        const ScopedModalHandler modal([&](QDialog *dialog) {
            caption = dialog->windowTitle();
            auto *future = dialog->findChild<QCheckBox *>();
            EXPECT_EQ(future->text(), QStringLiteral("C&heck for updates in the future"));
            EXPECT_TRUE(future->isChecked());
            for (QLabel *label : dialog->findChildren<QLabel *>())
                shown += label->text();
            for (QPushButton *push : dialog->findChildren<QPushButton *>()) {
                if (push->text() == QString::fromUtf8(button))
                    push->click();
            }
            return dialog->result();
        });
        EXPECT_EQ(view.showInformation(QUrl(QStringLiteral("https://www.velorin.nl/nieuw.html")), "<p>Nieuw</p>"),
                  expected);
        EXPECT_EQ(caption, QStringLiteral("mxWebUpdate"));
        EXPECT_TRUE(shown.contains(QStringLiteral("https://www.velorin.nl/nieuw.html")));
    }
}

TEST(UpdateWindows, ProgressBarFollowsTheDownload)
{
    QWidget window;
    auto *bar = new QProgressBar(&window);
    bar->hide();
    window.show();
    WidgetUpdateView view(&window, *bar);

    view.showProgress(0, -1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 0); // busy until the length is known
    view.showProgress(1025, 4100);
    EXPECT_EQ(bar->maximum(), 4100);
    EXPECT_EQ(bar->value(), 1025);
    view.showProgress(qint64(3) << 32, qint64(6) << 32); // beyond the bar's int range
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.5, 1e-6);
    view.hideProgress();
    EXPECT_FALSE(bar->isVisible());
}
