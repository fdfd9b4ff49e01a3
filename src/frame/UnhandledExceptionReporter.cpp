#include "frame/UnhandledExceptionReporter.h"

#include "core/Dlg.h"
#include "frame/DiagnosticLog.h"

#include <QScopedValueRollback>
#include <QString>

namespace {

QString describe(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Onbekende fout");
    }
}

} // namespace

UnhandledExceptionReporter::UnhandledExceptionReporter(DiagnosticLog &log)
    : m_log(log)
{
}

void UnhandledExceptionReporter::report(std::exception_ptr exception)
{
    const QString text = describe(exception);
    m_log.write(QStringLiteral("Unhandled exception: ") + text);
    // The warning runs its own event loop; a failure while it is up is only logged, so a
    // repeating fault (a paint handler, say) cannot stack boxes on top of each other.
    if (m_showing)
        return;
    const QScopedValueRollback showing(m_showing, true);
    Dlg::warning(text);
}
