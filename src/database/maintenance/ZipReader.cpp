#include "database/maintenance/ZipReader.h"

#include "database/maintenance/ZipError.h"

#include <QFile>
#include <QIODevice>

#include <zip.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>

ZipReader::ZipReader(const QString &archivePath)
{
    int code = ZIP_ER_OK;
    m_zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = ZipError::describe(code, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
}

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

int ZipReader::entryCount() const
{
    return m_zip ? int(std::min<zip_int64_t>(zip_get_num_entries(m_zip, 0), INT_MAX)) : 0;
}

QString ZipReader::entryName(int index) const
{
    const char *name = m_zip ? zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

qint64 ZipReader::entrySize(int index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!m_zip || zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    return stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? -1 : qint64(stat.size);
}

QByteArray ZipReader::head(int index, int bytes)
{
    if (!m_zip)
        return {};
    const auto closer = [](zip_file_t *file) { zip_fclose(file); };
    std::unique_ptr<zip_file_t, decltype(closer)> file(zip_fopen_index(m_zip, zip_uint64_t(index), 0), closer);
    if (!file)
        return {};
    QByteArray buffer(bytes, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data() + filled, zip_uint64_t(bytes - filled));
        if (read <= 0)
            break;
        filled += qsizetype(read);
    }
    buffer.truncate(filled);
    return buffer;
}

bool ZipReader::extract(int index, QIODevice &target, qint64 maxBytes)
{
    if (!m_zip)
        return false;
    const auto closer = [](zip_file_t *file) { zip_fclose(file); };
    std::unique_ptr<zip_file_t, decltype(closer)> file(zip_fopen_index(m_zip, zip_uint64_t(index), 0), closer);
    if (!file) {
        zip_error_t *error = zip_get_error(m_zip);
        m_error = ZipError::describe(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
        return false;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            zip_error_t *error = zip_file_get_error(file.get());
            m_error = ZipError::describe(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
            return false;
        }
        if (read == 0)
            return true;
        total += read;
        if (maxBytes >= 0 && total > maxBytes) {
            m_error = QStringLiteral("het bestand is groter dan het archief opgeeft");
            return false;
        }
        if (target.write(buffer.constData(), read) != read) {
            m_error = QStringLiteral("het bestand kan niet geschreven worden (schijf vol?): ") + target.errorString();
            return false;
        }
    }
}
