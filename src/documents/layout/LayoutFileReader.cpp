/*
 * Turns a layout file into rich text. read() tries readOnce() and, while that fails and the
 * elapsed time is under the retry limit, sleeps one interval and tries again. The retry count goes
 * to the log only when a log is set and at least one retry happened. An unreadable or unparsable
 * file shows the warning and yields nullopt.
 */
#include "documents/layout/LayoutFileReader.h"

#include "core/Dlg.h"
#include "documents/layout/MemoText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace layout {

LayoutFileReader::LayoutFileReader()
    : m_retry(Retry())
{
}

LayoutFileReader::LayoutFileReader(Retry retry)
    : m_retry(retry)
{
}

QString LayoutFileReader::unreadableText(const QString &path)
{
    return QStringLiteral("Het lay-outbestand \"%1\" kan niet gelezen worden. Er is niets afgedrukt.")
        .arg(QDir::toNativeSeparators(path));
}

std::optional<QByteArray> LayoutFileReader::readOnce(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    // A read error after a successful open also counts as a failed try.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<report::RichTextBuffer> LayoutFileReader::read(const QString &path) const
{
    QElapsedTimer elapsed;
    elapsed.start();
    int retries = 0;
    std::optional<QByteArray> data = readOnce(path);
    // The limit is checked before each sleep, so with the defaults of 50 ms and 2000 ms the last
    // try can start just after 2 s.
    while (!data && elapsed.elapsed() < m_retry.limit.count()) {
        QThread::msleep(static_cast<unsigned long>(m_retry.interval.count()));
        ++retries;
        data = readOnce(path);
    }
    if (retries > 0 && m_log)
        m_log(QStringLiteral("Retrycount: %1").arg(retries));
    report::RichTextBuffer buffer;
    if (!data || !buffer.loadData(*data, MemoText::rtfLoader())) {
        Dlg::warning(unreadableText(path));
        return std::nullopt;
    }
    return buffer;
}

} // namespace layout
