#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands a message with one attachment to the desktop's mail program: through "xdg-email" when
// it is installed, otherwise as a "mailto:" link that names the attachment in its text.
class MailHandOff {
public:
    // Starts a program with its arguments; true when it started.
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    using UrlOpener = std::function<bool(const QUrl &url)>;

    inline static const QString supportMailbox = QStringLiteral("support@wendolin.nl");

    MailHandOff();
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    void setXdgEmail(const QString &program) { m_xdgEmail = program; }  // empty when not installed

    static QString backupSubject(const QString &firmName);  // "Backup " and the firm, at most 57 characters
    static QStringList xdgEmailArguments(const QString &recipient, const QString &subject, const QString &attachment);
    static QUrl mailtoUrl(const QString &recipient, const QString &subject, const QString &attachment);

    bool send(const QString &recipient, const QString &subject, const QString &attachment) const;

private:
    QString m_xdgEmail;
    ProgramStarter m_startProgram;
    UrlOpener m_openUrl;
};
