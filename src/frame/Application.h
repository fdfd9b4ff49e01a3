#pragma once

#include <QApplication>

class UnhandledExceptionReporter;

// The application object; an exception that reaches the event loop goes to the reporter
// instead of ending the program.
class Application final : public QApplication {
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    void setExceptionReporter(UnhandledExceptionReporter *reporter) { m_reporter = reporter; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    UnhandledExceptionReporter *m_reporter = nullptr;
};
