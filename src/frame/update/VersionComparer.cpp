#include "frame/update/VersionComparer.h"

#include <algorithm>

std::optional<QList<quint64>> VersionComparer::numbers(const QString &text)
{
    QString version = text.trimmed();
    const QString prefix = QStringLiteral("Versie");
    if (version.startsWith(prefix, Qt::CaseInsensitive))
        version = version.mid(prefix.size()).trimmed();
    if (version.isEmpty())
        return std::nullopt;
    QList<quint64> result;
    for (const QString &part : version.split(u'.')) {
        const bool digitsOnly = !part.isEmpty()
                                && std::all_of(part.begin(), part.end(),
                                               [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool ok = false;
        const quint64 number = part.toULongLong(&ok);
        if (!digitsOnly || !ok)
            return std::nullopt;
        result.append(number);
    }
    return result;
}

bool VersionComparer::isNewer(const QString &offered, const QString &current)
{
    const auto offeredNumbers = numbers(offered);
    const auto currentNumbers = numbers(current);
    if (!offeredNumbers || !currentNumbers)
        return QString::compare(offered, current, Qt::CaseSensitive) > 0;
    const qsizetype count = std::max(offeredNumbers->size(), currentNumbers->size());
    for (qsizetype i = 0; i < count; ++i) {
        const quint64 a = offeredNumbers->value(i, 0);
        const quint64 b = currentNumbers->value(i, 0);
        if (a != b)
            return a > b;
    }
    return false;
}
