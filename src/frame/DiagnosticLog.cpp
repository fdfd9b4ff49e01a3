#include "frame/DiagnosticLog.h"

#include "frame/ProgramInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

DiagnosticLog::DiagnosticLog(const QString &fileName)
    : m_fileName(fileName)
{
}

QString DiagnosticLog::defaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
           + ProgramInfo::programName() + QStringLiteral(".Csl");
}

bool DiagnosticLog::write(const QString &text)
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + text + u'\n';
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}
