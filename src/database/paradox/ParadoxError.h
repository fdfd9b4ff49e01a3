#pragma once

#include <QString>

#include <stdexcept>

// A Paradox table that cannot be read: damaged, encrypted, of another kind or cut short.
// message() is a Dutch sentence that names the table file and what is wrong with it.
class ParadoxError : public std::runtime_error {
public:
    ParadoxError(const QString &tableFile, const QString &reason, bool recordOnly = false)
        : std::runtime_error(reason.toStdString()), m_tableFile(tableFile), m_reason(reason), m_recordOnly(recordOnly) {}

    QString tableFile() const { return m_tableFile; }
    QString reason() const { return m_reason; }  // "het bestand is afgebroken", without the table
    // Only one record is hit (a damaged memo reference); the rest of the table reads.
    bool recordOnly() const { return m_recordOnly; }
    QString message() const
    {
        return QStringLiteral("De Paradox-tabel %1 kan niet gelezen worden: %2.").arg(m_tableFile, m_reason);
    }

private:
    QString m_tableFile;
    QString m_reason;
    bool m_recordOnly = false;
};
