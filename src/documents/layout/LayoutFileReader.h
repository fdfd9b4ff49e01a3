#pragma once

#include "documents/report/RichTextBuffer.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace layout {

// Reads layout and footer files. A file that cannot be read (another program may be
// writing it) is tried again every interval until the limit has passed; then a warning
// names the file and the caller prints nothing.
class LayoutFileReader {
public:
    struct Retry {
        std::chrono::milliseconds interval{50};
        std::chrono::milliseconds limit{2000};
    };
    using Log = std::function<void(const QString &line)>;

    LayoutFileReader();
    explicit LayoutFileReader(Retry retry);

    // Receives "Retrycount: n" when a file needed more than one try.
    void setLog(Log log) { m_log = std::move(log); }
    const Retry &retry() const { return m_retry; }

    // The file as rich text; nullopt once the retries have run out (the warning is shown).
    std::optional<report::RichTextBuffer> read(const QString &path) const;

    static QString unreadableText(const QString &path);

private:
    static std::optional<QByteArray> readOnce(const QString &path);

    Retry m_retry;
    Log m_log;
};

} // namespace layout
