#include "frame/WidgetPresenter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wendolin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin Wendolin Projectsoftware"));
    WidgetPresenter presenter;
    Dlg::setPresenter(&presenter);

    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Project Calculatie"));
    mainWindow.showMaximized();
    return app.exec();
}
