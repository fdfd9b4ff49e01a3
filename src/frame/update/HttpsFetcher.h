#pragma once

#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;
class QNetworkAccessManager;

// Fetches an address by GET over HTTPS only, also across redirects, and streams the body into a
// device in small blocks. Waits for the reply in a local event loop, so the user interface keeps
// being painted meanwhile.
class HttpsFetcher {
public:
    struct Result {
        bool ok = false;          // status 200 and the body arrived without a transfer error
        qint64 contentLength = -1; // the announced length; -1 when the reply announced none
        qint64 received = 0;
        QUrl finalAddress;        // after redirects
        QString error;            // why it failed, for the log
    };
    using Progress = std::function<void(qint64 received, qint64 total)>;

    static constexpr qint64 BlockSize = 1025;

    // extraCaCertificates are trusted besides the system's certificate authorities.
    explicit HttpsFetcher(const QList<QSslCertificate> &extraCaCertificates = {});
    ~HttpsFetcher();
    HttpsFetcher(const HttpsFetcher &) = delete;
    HttpsFetcher &operator=(const HttpsFetcher &) = delete;

    static bool isHttps(const QUrl &address);

    Result get(const QUrl &address, QIODevice &sink, const Progress &progress = {});

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QSslConfiguration m_sslConfiguration;
};
