#pragma once

#include "frame/WindowPlacement.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The user settings file "Pendrako.ini": one section per window (its object name), holding the
// window's placement and stored properties. A file that cannot be parsed is discarded.
class UserSettings {
public:
    explicit UserSettings(const QString &fileName = defaultFileName());
    ~UserSettings();
    UserSettings(const UserSettings &) = delete;
    UserSettings &operator=(const UserSettings &) = delete;

    static QString defaultFileName();
    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    int readInteger(const QString &section, const QString &key, int fallback) const;
    // "TRUE", "YES", "Y" and "FALSE", "NO", "N" in any case; anything else gives the fallback.
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    // Dates are written as yyyy-mm-dd; dd/mm/yyyy is read too.
    QDate readDate(const QString &section, const QString &key, const QDate &fallback) const;
    std::optional<WindowPlacement> readPlacement(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeDate(const QString &section, const QString &key, const QDate &value);
    void writePlacement(const QString &section, const WindowPlacement &placement);

    // Forgets everything a window stored.
    void eraseSection(const QString &section);

    // Writes pending changes; false when the file could not be written.
    bool save();

private:
    static QString path(const QString &section, const QString &key);
    void open();

    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
};
