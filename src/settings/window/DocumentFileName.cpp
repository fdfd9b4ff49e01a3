#include "settings/window/DocumentFileName.h"

#include <QDir>
#include <QFileInfo>

QString DocumentFileName::stored(const QString &chosen, const QString &documentFolder)
{
    const QFileInfo file(QDir::fromNativeSeparators(chosen));
    if (documentFolder.trimmed().isEmpty())
        return QDir::toNativeSeparators(file.absoluteFilePath());
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(documentFolder.trimmed()));
    const QString fileFolder = QDir::cleanPath(file.absolutePath());
    if (fileFolder.compare(folder, Qt::CaseInsensitive) == 0)
        return file.fileName();
    return QDir::toNativeSeparators(file.absoluteFilePath());
}
