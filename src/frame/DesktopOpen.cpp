#include "frame/DesktopOpen.h"

#include "core/Dlg.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

bool DesktopOpen::address(const QUrl &url, const QString &what)
{
    if (QDesktopServices::openUrl(url))
        return true;
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    Dlg::warning(QStringLiteral("Er is geen programma gevonden dat %1 kan openen:\r\n%2").arg(what, shown));
    return false;
}

bool DesktopOpen::manual(const QString &programFolder)
{
    const QString fileName = QDir(programFolder).filePath(QStringLiteral("handleiding.pdf"));
    if (!QFileInfo::exists(fileName)) {
        Dlg::warning(QStringLiteral("De handleiding is niet gevonden:\r\n%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    return address(QUrl::fromLocalFile(fileName), QStringLiteral("de handleiding"));
}
