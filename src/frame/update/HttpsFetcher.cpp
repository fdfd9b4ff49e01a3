#include "frame/update/HttpsFetcher.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int MaximumRedirects = 5;
constexpr int InactivityTimeoutMs = 30000;

qint64 announcedLength(const QNetworkReply &reply)
{
    if (!reply.hasRawHeader("Content-Length"))
        return -1;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok ? length : -1;
}

} // namespace

HttpsFetcher::HttpsFetcher(const QList<QSslCertificate> &extraCaCertificates)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_sslConfiguration(QSslConfiguration::defaultConfiguration())
{
    if (!extraCaCertificates.isEmpty())
        m_sslConfiguration.addCaCertificates(extraCaCertificates);
}

HttpsFetcher::~HttpsFetcher() = default;

bool HttpsFetcher::isHttps(const QUrl &address)
{
    return address.isValid() && address.scheme() == u"https" && !address.host().isEmpty();
}

HttpsFetcher::Result HttpsFetcher::get(const QUrl &address, QIODevice &sink, const Progress &progress)
{
    Result result;
    result.finalAddress = address;
    if (!isHttps(address)) {
        result.error = QStringLiteral("not an https address: ") + address.toString();
        return result;
    }

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TmxWebUpdate"));
    request.setRawHeader("Accept", "*/*");
    // Unpacked on the fly, a body would no longer match its announced length.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setSslConfiguration(m_sslConfiguration);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    request.setTransferTimeout(InactivityTimeoutMs);

    bool insecureRedirect = false;
    bool writeFailed = false;
    std::unique_ptr<QNetworkReply> reply(m_manager->get(request));

    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl &target) {
        if (isHttps(target)) {
            emit reply->redirectAllowed();
        } else {
            insecureRedirect = true;
            result.finalAddress = target;
            reply->abort();
        }
    });
    const auto drain = [&] {
        char block[BlockSize];
        qint64 count = 0;
        while (!writeFailed && (count = reply->read(block, BlockSize)) > 0) {
            if (sink.write(block, count) != count) {
                writeFailed = true;
                reply->abort();
                return;
            }
            result.received += count;
            if (progress)
                progress(result.received, announcedLength(*reply));
        }
    };
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), drain);

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!insecureRedirect && !writeFailed)
        drain();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentLength = announcedLength(*reply);
    if (!insecureRedirect)
        result.finalAddress = reply->url();
    if (insecureRedirect)
        result.error = QStringLiteral("redirected to a non-https address: ") + result.finalAddress.toString();
    else if (writeFailed)
        result.error = QStringLiteral("could not write: ") + sink.errorString();
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    else if (status != 200)
        result.error = QStringLiteral("HTTP status %1").arg(status);
    else
        result.ok = true;
    return result;
}
