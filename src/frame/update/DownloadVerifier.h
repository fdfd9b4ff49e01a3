#pragma once

#include <QString>

// Checks a finished download before anything is done with it.
class DownloadVerifier {
public:
    // The announced length must be positive and every announced byte must have arrived.
    static bool isComplete(qint64 contentLength, qint64 received);

    // SHA-256 of the file equals the expected hexadecimal text (any case); false for an
    // empty or malformed expectation and for an unreadable file.
    static bool checksumMatches(const QString &fileName, const QString &expectedSha256);
};
