#pragma once

#include <QList>
#include <QString>

#include <optional>

// Decides whether an offered version text is later than the running one. Texts such as
// "Versie 1.1.0.958" or "1.1.0.958" are compared number by number (missing numbers count as
// 0); when either text is not of that form they are compared character by character.
class VersionComparer {
public:
    static bool isNewer(const QString &offered, const QString &current);

private:
    static std::optional<QList<quint64>> numbers(const QString &text);
};
