#include "database/maintenance/window/MailHandOff.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {

constexpr int maxSubjectLength = 57;

} // namespace

MailHandOff::MailHandOff()
    : m_xdgEmail(QStandardPaths::findExecutable(QStringLiteral("xdg-email"))),
      m_startProgram([](const QString &program, const QStringList &arguments) {
          return QProcess::startDetached(program, arguments);
      }),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

QString MailHandOff::backupSubject(const QString &firmName)
{
    return QString(QStringLiteral("Backup ") + firmName).left(maxSubjectLength);
}

QStringList MailHandOff::xdgEmailArguments(const QString &recipient, const QString &subject, const QString &attachment)
{
    return {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), attachment, recipient};
}

QUrl MailHandOff::mailtoUrl(const QString &recipient, const QString &subject, const QString &attachment)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(recipient);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QString(subject).replace(QLatin1Char('&'), QLatin1String("%26")));
    query.addQueryItem(QStringLiteral("body"),
                       QStringLiteral("Voeg als bijlage toe: %1").arg(attachment).replace(QLatin1Char('&'), QLatin1String("%26")));
    url.setQuery(query);
    return url;
}

bool MailHandOff::send(const QString &recipient, const QString &subject, const QString &attachment) const
{
    if (!m_xdgEmail.isEmpty() && m_startProgram(m_xdgEmail, xdgEmailArguments(recipient, subject, attachment)))
        return true;
    return m_openUrl(mailtoUrl(recipient, subject, attachment));
}
