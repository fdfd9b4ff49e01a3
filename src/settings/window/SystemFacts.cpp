/*
 * Gathers machine, screen, locale, memory, printer and environment facts in one pass through
 * collect, from Qt queries, uname and the text of /proc/cpuinfo and /proc/meminfo. Memory is
 * handled apart: refreshMemory rereads only /proc/meminfo and readMemory parses it into the three
 * Memory pairs. A caller can therefore follow memory without collecting everything again.
 * processorModel and readMemory take plain text, so they work on any captured file content.
 */
#include "settings/window/SystemFacts.h"

#include "settings/window/EnvironmentMask.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPrinterInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>

#include <sys/utsname.h>

#include <algorithm>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, which the parsers turn into an empty model name
    // and all-zero memory.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

SystemFacts SystemFacts::collect()
{
    SystemFacts facts;
    facts.computerName = QSysInfo::machineHostName();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // USER is used first, then LOGNAME; the name is empty if neither is set.
    facts.userName = environment.value(QStringLiteral("USER"), environment.value(QStringLiteral("LOGNAME")));
    facts.processorCount = QThread::idealThreadCount();
    facts.processorType = processorModel(readText(QStringLiteral("/proc/cpuinfo")));
    if (facts.processorType.isEmpty())
        facts.processorType = QSysInfo::currentCpuArchitecture();
    utsname names{};
    const QString build = uname(&names) == 0 ? QString::fromLocal8Bit(names.version) : QString();
    facts.operatingSystem = QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion();
    if (!build.isEmpty())
        facts.operatingSystem += QStringLiteral(" (") + build + QLatin1Char(')');

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        facts.screenWidth = screen->size().width();
        facts.screenHeight = screen->size().height();
        facts.colourDepth = screen->depth();
    }
    const QLocale locale = QLocale::system();
    facts.language = QLocale::languageToString(locale.language()) + QStringLiteral(" (") + locale.name() + QLatin1Char(')');
    const QTimeZone zone = QTimeZone::systemTimeZone();
    facts.timeZone = QString::fromUtf8(zone.id());
    // offsetFromUtc gives seconds, so an offset of 3600 becomes 60.
    facts.utcOffsetMinutes = zone.offsetFromUtc(QDateTime::currentDateTime()) / 60;
    facts.tempDirectory = QDir::tempPath();

    facts.refreshMemory();
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &printer : printers)
        facts.printers << printer.printerName();
    facts.environment = EnvironmentMask::lines(environment);
    return facts;
}

void SystemFacts::refreshMemory() { readMemory(readText(QStringLiteral("/proc/meminfo"))); }

void SystemFacts::readMemory(const QString &meminfo)
{
    QHash<QString, qint64> values;
    // Only lines made of word characters, a colon and digits match, so a key with parentheses such
    // as Active(anon) is skipped; values stay in the file's kB units.
    static const QRegularExpression line(QStringLiteral("^(\\w+):\\s+(\\d+)"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(meminfo); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        values.insert(match.captured(1), match.captured(2).toLongLong());
    }
    // MemFree is used where MemAvailable is missing from the text.
    physical = {values.value(QStringLiteral("MemAvailable"), values.value(QStringLiteral("MemFree"))),
                values.value(QStringLiteral("MemTotal"))};
    const qint64 limit = values.value(QStringLiteral("CommitLimit"));
    // Clamped at zero: with CommitLimit 10000 and Committed_AS 12000 the free part is 0, not
    // -2000.
    virtualMemory = {std::max<qint64>(0, limit - values.value(QStringLiteral("Committed_AS"))), limit};
    page = {values.value(QStringLiteral("SwapFree")), values.value(QStringLiteral("SwapTotal"))};
}

QString SystemFacts::processorModel(const QString &cpuinfo)
{
    static const QRegularExpression model(QStringLiteral("^model name\\s*:\\s*(.+)$"), QRegularExpression::MultilineOption);
    // Only the first matching line counts, so on a multi-core listing the first processor's model
    // is returned; no match gives an empty string.
    return model.match(cpuinfo).captured(1).trimmed();
}
