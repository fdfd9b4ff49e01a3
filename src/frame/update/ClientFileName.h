#pragma once

#include <QString>

// The file name a download is saved under, taken from a name the server sends: only its last
// path element, without control characters. Empty when nothing usable remains.
class ClientFileName {
public:
    static QString sanitize(const QString &name);
};
