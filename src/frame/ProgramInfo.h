#pragma once

#include <QString>

// The program's version record: facts fixed at build time.
class ProgramInfo {
public:
    static QString versionText();    // e.g. "1.1.0.958"
    static QString versionCaption(); // "Versie " + versionText()
    static QString internalName();   // product name, also used in the update address
    static QString programName();    // executable name; names the log file
    static QString title();          // application title
    static QString makerName();
    static QString makerCopyright();
    static QString makerWebsite();
};
