#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// Environment strings for the system information, with the values of variables that look
// like credentials (names containing PASS, TOKEN, SECRET or KEY) masked.
class EnvironmentMask {
public:
    static inline const QString mask = QStringLiteral("********");

    static bool isSensitive(const QString &name);
    static QString line(const QString &name, const QString &value);
    // "NAME=value", one per variable, sorted by name.
    static QStringList lines(const QProcessEnvironment &environment);
};
