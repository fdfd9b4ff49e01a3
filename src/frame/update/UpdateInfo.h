#pragma once

#include <QString>

// The tags of the update information page.
struct UpdateInfo {
    QString product;        // mxProduct
    QString clientSideName; // mxClientSideName
    QString version;        // mxVersion
    QString author;         // mxAuthor
    QString email;          // mxEmail
    QString download;       // mxDownload
    QString redirection;    // mxRedirection
    QString runParameters;  // mxRunParameters
    QString sha256;         // mxSha256: checksum of the download, hexadecimal
};
