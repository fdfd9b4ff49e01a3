#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

typedef struct zip zip_t;

// Writes a standard zip archive (deflate). Nothing reaches the archive path until commit()
// succeeds: the archive is written to a temporary file beside it and renamed at the end, so
// a failure leaves an existing file of that name as it was.
class ZipWriter {
public:
    explicit ZipWriter(const QString &archivePath);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // The entry name is stored as given (UTF-8). The file is read during commit().
    bool addFile(const QString &entryName, const QString &filePath);
    bool addData(const QString &entryName, const QByteArray &data);
    // Writes the archive and flushes it to disk; progress receives fractions from 0 to 1.
    bool commit(const std::function<void(double)> &progress = {});
    QString errorText() const { return m_error; }

private:
    bool add(const QString &entryName, struct zip_source *source);
    void takeError();

    zip_t *m_zip = nullptr;
    QString m_path;
    QString m_error;
    QList<QByteArray> m_buffers;  // data of addData, alive until the archive is written
    std::function<void(double)> m_progress;
};
