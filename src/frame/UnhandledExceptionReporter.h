#pragma once

#include <exception>

class DiagnosticLog;

// What happens to an exception that reaches the event loop: it is logged and shown in a
// warning, and the program goes on.
class UnhandledExceptionReporter {
public:
    explicit UnhandledExceptionReporter(DiagnosticLog &log);

    void report(std::exception_ptr exception);

private:
    DiagnosticLog &m_log;
    bool m_showing = false;
};
