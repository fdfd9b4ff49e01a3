#include "frame/update/DownloadVerifier.h"

#include <QCryptographicHash>
#include <QFile>

bool DownloadVerifier::isComplete(qint64 contentLength, qint64 received)
{
    return contentLength > 0 && received == contentLength;
}

bool DownloadVerifier::checksumMatches(const QString &fileName, const QString &expectedSha256)
{
    const QByteArray expected = QByteArray::fromHex(expectedSha256.trimmed().toLatin1());
    if (expected.size() != 32 || expected.toHex() != expectedSha256.trimmed().toLower().toLatin1())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return hash.result() == expected;
}
