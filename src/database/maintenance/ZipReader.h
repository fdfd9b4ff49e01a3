#pragma once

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
    // Writes the entry's bytes to target; false on a damaged entry or a failed write.
    bool extract(int index, QIODevice &target);

private:
    zip_t *m_zip = nullptr;
    QString m_error;
};
