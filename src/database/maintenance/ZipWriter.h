#pragma once

#include "core/OutputFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

typedef struct zip zip_t;

// Writes a standard zip archive (deflate) under the rule of OutputFile: nothing reaches the
// archive path until commit() succeeds, a failure leaves an existing file of that name as it
// was, and a table file of the data directory is never the target.
class ZipWriter {
public:
    // Fast: the lowest deflate level, for a backup taken in passing before a large operation.
    enum class Deflate { Default, Fast };

    explicit ZipWriter(const QString &archivePath, OutputFile::Mode mode = OutputFile::Mode::Replace,
                       Deflate deflate = Deflate::Default);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool nameTaken() const { return m_output.nameTaken(); }  // Mode::CreateNew: the name exists
    // The entry name is stored as given (UTF-8). The file is read during commit().
    bool addFile(const QString &entryName, const QString &filePath);
    bool addData(const QString &entryName, const QByteArray &data);
    // Writes the archive and flushes it to disk; progress receives fractions from 0 to 1.
    bool commit(const std::function<void(double)> &progress = {});
    QString errorText() const { return m_error; }

private:
    bool add(const QString &entryName, struct zip_source *source);
    void takeError();

    OutputFile m_output;
    zip_t *m_zip = nullptr;
    bool m_fastDeflate = false;
    QString m_error;
    QList<QByteArray> m_buffers;  // data of addData, alive until the archive is written
    std::function<void(double)> m_progress;
};
