#pragma once

#include <QString>

// How a file chosen for a settings file field is stored: a file inside the document folder
// by its bare name (so the folder can move), any other file by its full path.
class DocumentFileName {
public:
    static QString stored(const QString &chosen, const QString &documentFolder);
};
