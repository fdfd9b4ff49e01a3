#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class UserSettings;

// Where the update check looks and what it compares against.
struct UpdateConfig {
    QUrl serverBase;                            // https only
    QList<QSslCertificate> extraCaCertificates; // trusted besides the system's authorities
    QString productName;                        // asked for in the information address
    QString currentVersion;                     // "Versie " + the program version
    // False while the server is the built-in placeholder: nothing is asked of it then.
    bool configured = true;

    // serverBase + "/download.php?update=" + productName
    QUrl informationAddress() const;

    // The program's own server and version.
    static UpdateConfig standard();
    // standard(), with the server and an extra certificate authority (a PEM file) taken from the
    // section "Update" (keys "Server", "CaCertificate") of the user settings when present;
    // without a server there it is not configured.
    static UpdateConfig fromUserSettings(const UserSettings &settings);
};
