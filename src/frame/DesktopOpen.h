#pragma once

#include <QString>
#include <QUrl>

// Hands a file or an address to the desktop and tells the user in Dutch when nothing could
// open it.
namespace DesktopOpen {

// what names the thing in the message ("de handleiding"); true when the desktop took it.
bool address(const QUrl &url, const QString &what);
// "handleiding.pdf" in the program folder; a missing manual is told as such.
bool manual(const QString &programFolder);

} // namespace DesktopOpen
