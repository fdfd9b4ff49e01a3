#include "database/maintenance/ZipWriter.h"

#include "database/maintenance/ZipError.h"

#include <QFile>

#include <zip.h>

namespace {

// The level "zip" itself uses by default: a good balance of size and speed.
constexpr zip_uint32_t deflateLevel = 6;
// About three times as fast, the archive about a tenth larger.
constexpr zip_uint32_t fastDeflateLevel = 1;

void onProgress(zip_t *, double fraction, void *state)
{
    const auto *progress = static_cast<const std::function<void(double)> *>(state);
    if (progress && *progress)
        (*progress)(fraction);
}

} // namespace

ZipWriter::ZipWriter(const QString &archivePath, OutputFile::Mode mode, Deflate deflate)
    : m_output(archivePath, mode), m_fastDeflate(deflate == Deflate::Fast)
{
    if (!m_output.open()) {
        m_error = m_output.errorText();
        return;
    }
    int code = ZIP_ER_OK;
    m_zip = zip_open(QFile::encodeName(m_output.temporaryPath()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = ZipError::describe(code, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipWriter::takeError()
{
    zip_error_t *error = zip_get_error(m_zip);
    m_error = ZipError::describe(zip_error_code_zip(error), QString::fromUtf8(zip_error_strerror(error)));
}

bool ZipWriter::add(const QString &entryName, zip_source *source)
{
    if (!source) {
        takeError();
        return false;
    }
    const zip_int64_t index = zip_file_add(m_zip, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        takeError();
        return false;
    }
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, m_fastDeflate ? fastDeflateLevel : deflateLevel) != 0) {
        takeError();
        return false;
    }
    return true;
}

bool ZipWriter::addFile(const QString &entryName, const QString &filePath)
{
    if (!m_zip)
        return false;
    return add(entryName, zip_source_file(m_zip, QFile::encodeName(filePath).constData(), 0, -1));
}

bool ZipWriter::addData(const QString &entryName, const QByteArray &data)
{
    if (!m_zip)
        return false;
    m_buffers.append(data);
    const QByteArray &kept = m_buffers.last();
    return add(entryName, zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0));
}

bool ZipWriter::commit(const std::function<void(double)> &progress)
{
    if (!m_zip)
        return false;
    // libzip would delete an existing file of that name rather than write an empty archive.
    if (zip_get_num_entries(m_zip, 0) <= 0) {
        m_error = QStringLiteral("er zijn geen bestanden om op te slaan");
        return false;
    }
    m_progress = progress;
    if (m_progress)
        zip_register_progress_callback_with_state(m_zip, 0.01, onProgress, nullptr, &m_progress);
    if (zip_close(m_zip) != 0) {
        takeError();
        return false;
    }
    m_zip = nullptr;
    if (!m_output.commit()) {
        m_error = m_output.errorText();
        return false;
    }
    return true;
}
