#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable Qt values in GoogleTest failure messages.
inline void PrintTo(const QString &value, std::ostream *out) { *out << '"' << value.toStdString() << '"'; }

inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < value.size(); ++i)
        *out << (i ? ", " : "") << '"' << value[i].toStdString() << '"';
    *out << '}';
}

inline void PrintTo(const QDate &date, std::ostream *out)
{
    *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("invalid"));
}

inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << "QVariant(" << value.typeName() << ", " << value.toString().toStdString() << ')';
}
