#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
typedef struct zip zip_t;

// Reads a zip archive, checking its consistency when it is opened; entries are checked
// against their CRC while they are read.
class ZipReader {
public:
    explicit ZipReader(const QString &archivePath);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    QString errorText() const { return m_error; }

    int entryCount() const;
    QString entryName(int index) const;  // as stored; may hold folders or worse
    // Declared (uncompressed) size of an entry; -1 when unknown.
    qint64 entrySize(int index) const;
    // The first bytes of an entry (fewer when it is shorter); empty on a damaged entry.
    QByteArray head(int index, int bytes);
    // Writes the entry's bytes to target; false on a damaged entry, a failed write, or more
    // than maxBytes bytes when maxBytes is not negative.
    bool extract(int index, QIODevice &target, qint64 maxBytes = -1);

private:
    zip_t *m_zip = nullptr;
    QString m_error;
};
