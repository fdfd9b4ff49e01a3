#include "database/maintenance/ZipError.h"

#include <zip.h>

namespace ZipError {

QString describe(int zipErrorCode, const QString &libraryText)
{
    QString text;
    switch (zipErrorCode) {
    case ZIP_ER_NOZIP: text = QStringLiteral("het is geen zip-bestand"); break;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB: text = QStringLiteral("het archief is beschadigd of onvolledig"); break;
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: text = QStringLiteral("het bestand kan niet gelezen worden"); break;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE: text = QStringLiteral("het archief kan niet geschreven worden (schijf vol of geen schrijfrechten?)"); break;
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: text = QStringLiteral("dit soort archief wordt niet ondersteund"); break;
    case ZIP_ER_MEMORY: text = QStringLiteral("onvoldoende geheugen"); break;
    default: text = QStringLiteral("fout in het archief"); break;
    }
    return libraryText.isEmpty() ? text : text + QStringLiteral(" (") + libraryText + QLatin1Char(')');
}

} // namespace ZipError
