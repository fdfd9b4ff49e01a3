#include "database/maintenance/ZipReader.h"

#include "database/maintenance/ZipError.h"

#include <QFile>
#include <QIODevice>

#include <zip.h>

#include <algorithm>
#include <climits>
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

bool ZipReader::extract(int index, QIODevice &target)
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
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            zip_error_t *error = zip_file_get_error(file.get());
            m_error = ZipError::describe(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
            return false;
        }
        if (read == 0)
            return true;
        if (target.write(buffer.constData(), read) != read) {
            m_error = QStringLiteral("het bestand kan niet geschreven worden (schijf vol?): ") + target.errorString();
            return false;
        }
    }
}
