#pragma once

#include <QString>
#include <QStringList>

// Facts about the computer for support, read from the running Linux system. Facts the
// platform does not offer stay empty.
struct SystemFacts {
    struct Memory {
        qint64 freeKb = 0;
        qint64 totalKb = 0;
        int percentFree() const { return totalKb > 0 ? int(freeKb * 100 / totalKb) : 0; }
    };

    QString computerName;
    QString userName;
    int processorCount = 0;
    QString processorType;
    QString operatingSystem;
    QString registeredCompany;
    QString registeredOwner;

    int screenWidth = 0;
    int screenHeight = 0;
    int colourDepth = 0;
    QString language;
    QString timeZone;
    int utcOffsetMinutes = 0;
    QString windowsDirectory;
    QString systemDirectory;
    QString tempDirectory;

    Memory physical;
    Memory virtualMemory;
    Memory page;

    QStringList printers;
    QStringList environment;

    static SystemFacts collect();
    // From the text of /proc/meminfo: physical (MemAvailable of MemTotal), virtual (commit
    // limit not yet committed) and page memory (swap).
    void readMemory(const QString &meminfo);
    void refreshMemory();
    static QString processorModel(const QString &cpuinfo);
};
