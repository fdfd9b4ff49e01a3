#pragma once

#include <QString>

// Appends time-stamped lines to the program's diagnostic log ("wendolin.Csl" in the user's
// configuration folder).
class DiagnosticLog {
public:
    explicit DiagnosticLog(const QString &fileName = defaultFileName());

    static QString defaultFileName();
    const QString &fileName() const { return m_fileName; }

    // False when the line could not be written.
    bool write(const QString &text);

private:
    QString m_fileName;
};
