#include "frame/update/UpdateCheck.h"

#include "core/Dlg.h"
#include "frame/DiagnosticLog.h"
#include "frame/update/ClientFileName.h"
#include "frame/update/DownloadVerifier.h"
#include "frame/update/HttpsFetcher.h"
#include "frame/update/UpdateCheckView.h"
#include "frame/update/UpdateInfoParser.h"
#include "frame/update/VersionComparer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

const QString textDownloadError = QStringLiteral("Er kan helaas niet van de website gedownload worden!");
const QString textNoUpdate = QStringLiteral("Er is geen update beschikbaar!");
const QString textUpdateAvailable =
    QStringLiteral("U gebruikt nu %1, maar %2 is ook beschikbaar \r\nWilt u het programma nu updaten?");
const QString textReadInformation = QStringLiteral("Wilt u het informatiebestand lezen?");
const QString textSavedAs = QStringLiteral("Update zal worden opgeslagen als %1");
const QString textOverwrite = QStringLiteral("Bestand %1 bestaat reeds. Wilt u het overschrijven?");
const QString textDownloaded = QStringLiteral("Update is gedownload.");
const QString textNoChecksum = QStringLiteral(
    "De update is opgeslagen als %1.\r\nDe website geeft er geen controlegetal (SHA-256) bij, "
    "daarom wordt de update niet gestart.");
const QString textWrongChecksum = QStringLiteral(
    "De update is opgeslagen als %1.\r\nHet controlegetal (SHA-256) klopt niet, "
    "daarom wordt de update niet gestart.");
const QString textNotStarted =
    QStringLiteral("De update is opgeslagen als %1.\r\nDe update kon niet gestart worden.");

} // namespace

UpdateCheck::UpdateCheck(const UpdateConfig &config, UpdateCheckView &view)
    : m_config(config)
    , m_view(view)
    , m_runProgram(&UpdateCheck::startDetached)
    , m_downloadFolder(&UpdateCheck::makePrivateFolder)
{
}

UpdateCheck::Outcome UpdateCheck::run()
{
    m_view.showChecking();
    const bool fetched = fetchInformation();
    m_view.hideChecking();
    if (!fetched || m_info.product.isEmpty() || m_info.version.isEmpty())
        return fail(QStringLiteral("no usable update information"));

    if (!VersionComparer::isNewer(m_info.version, m_config.currentVersion)) {
        Dlg::information(textNoUpdate);
        return Outcome::NoUpdate;
    }
    if (!wantsUpdate())
        return Outcome::Declined;
    return downloadAndStart();
}

bool UpdateCheck::fetchInformation()
{
    m_informationAddress = m_config.informationAddress();
    if (!fetchPage(m_informationAddress, m_informationPage))
        return false;
    m_info = UpdateInfoParser::parse(m_informationPage);
    if (m_info.redirection.isEmpty())
        return true;
    // The redirected page's tags replace the first ones.
    m_informationAddress = QUrl(m_info.redirection);
    m_info = {};
    if (!fetchPage(m_informationAddress, m_informationPage))
        return false;
    m_info = UpdateInfoParser::parse(m_informationPage);
    return true;
}

bool UpdateCheck::fetchPage(const QUrl &address, QByteArray &page)
{
    page.clear();
    QBuffer buffer(&page);
    buffer.open(QIODevice::WriteOnly);
    HttpsFetcher fetcher(m_config.extraCaCertificates);
    const HttpsFetcher::Result result = fetcher.get(address, buffer);
    if (!result.ok && m_log)
        m_log->write(QStringLiteral("Update information %1: %2").arg(address.toString(), result.error));
    return result.ok;
}

bool UpdateCheck::wantsUpdate()
{
    if (!Dlg::ask(textUpdateAvailable.arg(m_config.currentVersion, m_info.version),
                  Dlg::captionInformation, Dlg::Answer::Yes, Dlg::Kind::Information))
        return false;
    if (Dlg::ask(textReadInformation) && !m_view.showInformation(m_informationAddress, m_informationPage))
        return false;
    return true;
}

UpdateCheck::Outcome UpdateCheck::downloadAndStart()
{
    const QString folder = m_downloadFolder();
    const QString name = ClientFileName::sanitize(m_info.clientSideName);
    if (folder.isEmpty() || name.isEmpty())
        return fail(QStringLiteral("no download folder or file name (mxClientSideName \"%1\")")
                        .arg(m_info.clientSideName));
    const QString fileName = QDir(folder).absoluteFilePath(name);
    const QString shownName = QDir::toNativeSeparators(fileName);

    Dlg::information(textSavedAs.arg(shownName));
    if (QFileInfo::exists(fileName) && !Dlg::ask(textOverwrite.arg(shownName)))
        return fail(QStringLiteral("not overwritten: ") + fileName);

    const bool downloaded = download(QUrl(m_info.download), fileName);
    m_view.hideProgress();
    if (!downloaded)
        return fail(QStringLiteral("download of %1 failed").arg(m_info.download));
    Dlg::information(textDownloaded);
    return start(fileName);
}

bool UpdateCheck::download(const QUrl &address, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    m_view.showProgress(0, -1);
    HttpsFetcher fetcher(m_config.extraCaCertificates);
    const HttpsFetcher::Result result =
        fetcher.get(address, file, [this](qint64 received, qint64 total) { m_view.showProgress(received, total); });
    if (!result.ok || !DownloadVerifier::isComplete(result.contentLength, result.received)) {
        if (m_log)
            m_log->write(QStringLiteral("Update download %1: %2 (%3 of %4 bytes)")
                             .arg(address.toString(), result.error)
                             .arg(result.received)
                             .arg(result.contentLength));
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

UpdateCheck::Outcome UpdateCheck::start(const QString &fileName)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    if (m_info.sha256.trimmed().isEmpty()) {
        Dlg::warning(textNoChecksum.arg(shownName));
        return Outcome::NotStarted;
    }
    if (!DownloadVerifier::checksumMatches(fileName, m_info.sha256)) {
        Dlg::warning(textWrongChecksum.arg(shownName));
        return Outcome::NotStarted;
    }
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!m_runProgram(fileName, QProcess::splitCommand(m_info.runParameters))) {
        Dlg::warning(textNotStarted.arg(shownName));
        return Outcome::NotStarted;
    }
    return Outcome::Started;
}

UpdateCheck::Outcome UpdateCheck::fail(const QString &reason)
{
    if (m_log)
        m_log->write(QStringLiteral("Update check: ") + reason);
    Dlg::error(textDownloadError);
    return Outcome::Failed;
}

bool UpdateCheck::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString UpdateCheck::makePrivateFolder()
{
    // Owner-only and uniquely named; kept after the check, since the file is run or shown from it.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/wendolin-update-XXXXXX"));
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
}
