#include "settings/window/EnvironmentMask.h"

#include <algorithm>

bool EnvironmentMask::isSensitive(const QString &name)
{
    static const QStringList parts = {QStringLiteral("PASS"), QStringLiteral("TOKEN"), QStringLiteral("SECRET"),
                                      QStringLiteral("KEY")};
    return std::any_of(parts.begin(), parts.end(),
                       [&name](const QString &part) { return name.contains(part, Qt::CaseInsensitive); });
}

QString EnvironmentMask::line(const QString &name, const QString &value)
{
    return name + QLatin1Char('=') + (isSensitive(name) ? mask : value);
}

QStringList EnvironmentMask::lines(const QProcessEnvironment &environment)
{
    QStringList names = environment.keys();
    names.sort();
    QStringList result;
    result.reserve(names.size());
    for (const QString &name : std::as_const(names))
        result << line(name, environment.value(name));
    return result;
}
