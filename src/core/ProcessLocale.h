#pragma once

#include <QLocale>
#include <QString>

// The process-wide locale follows the program's fixed formats (decimal ",", thousands ".")
// instead of the desktop's, so Qt's own spin boxes and date pickers read "10,5" the way every
// field of the program does; Qt's own dialogs speak Dutch.
namespace ProcessLocale {

// The locale of the fixed formats.
QLocale locale();

// Makes that locale the default for every object created afterwards and loads Qt's Dutch
// translations; call once right after the application object exists. Returns the file the
// translations came from, or an empty text when none was found (Qt then stays English).
QString install();

// Where Qt's Dutch translations are looked for: Qt's own translation folder, then the
// program's folder.
QStringList translationFolders();

} // namespace ProcessLocale
