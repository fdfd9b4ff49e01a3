#include "frame/Application.h"

#include "frame/UnhandledExceptionReporter.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_reporter)
            throw;
        m_reporter->report(std::current_exception());
        return false;
    }
}
