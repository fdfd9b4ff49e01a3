#include "frame/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString keyLeft = QStringLiteral("Left");
const QString keyTop = QStringLiteral("Top");
const QString keyWidth = QStringLiteral("Width");
const QString keyHeight = QStringLiteral("Height");
const QString keyMaximized = QStringLiteral("Maximized");

} // namespace

UserSettings::UserSettings(const QString &fileName)
    : m_fileName(fileName)
{
    open();
    if (m_settings->status() == QSettings::FormatError) {
        // Damaged: start afresh rather than keep half of it; the next save rewrites the file.
        m_settings.reset();
        QFile::remove(m_fileName);
        open();
    }
}

UserSettings::~UserSettings() = default;

void UserSettings::open()
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
}

QString UserSettings::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Pendrako.ini");
}

QString UserSettings::path(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

QString UserSettings::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const QVariant value = m_settings->value(path(section, key));
    return value.isValid() ? value.toString() : fallback;
}

int UserSettings::readInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool UserSettings::readBool(const QString &section, const QString &key, bool fallback) const
{
    const QString value = readString(section, key).trimmed().toUpper();
    if (value == u"TRUE" || value == u"YES" || value == u"Y")
        return true;
    if (value == u"FALSE" || value == u"NO" || value == u"N")
        return false;
    return fallback;
}

QDate UserSettings::readDate(const QString &section, const QString &key, const QDate &fallback) const
{
    const QString text = readString(section, key).trimmed();
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date : fallback;
}

std::optional<WindowPlacement> UserSettings::readPlacement(const QString &section) const
{
    WindowPlacement placement;
    placement.normalGeometry = QRect(readInteger(section, keyLeft, 0), readInteger(section, keyTop, 0),
                                     readInteger(section, keyWidth, 0), readInteger(section, keyHeight, 0));
    placement.maximized = readBool(section, keyMaximized, false);
    if (!placement.isValid())
        return std::nullopt;
    return placement;
}

void UserSettings::writeString(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(path(section, key), value);
}

void UserSettings::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void UserSettings::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void UserSettings::writeDate(const QString &section, const QString &key, const QDate &value)
{
    writeString(section, key, value.toString(Qt::ISODate));
}

void UserSettings::writePlacement(const QString &section, const WindowPlacement &placement)
{
    writeInteger(section, keyLeft, placement.normalGeometry.left());
    writeInteger(section, keyTop, placement.normalGeometry.top());
    writeInteger(section, keyWidth, placement.normalGeometry.width());
    writeInteger(section, keyHeight, placement.normalGeometry.height());
    writeBool(section, keyMaximized, placement.maximized);
}

void UserSettings::eraseSection(const QString &section)
{
    m_settings->remove(section);
}

bool UserSettings::save()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
