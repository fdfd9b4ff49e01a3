#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <optional>
#include <utility>

// A small web server on 127.0.0.1, by default HTTPS with the fixture certificate; answers GET
// requests with canned responses and records what was asked.
class LoopbackWebServer final : public QTcpServer {
    Q_OBJECT

public:
    enum class Transport { Https, PlainHttp };

    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Announced length; the body's size when not set. announceLength false sends none.
        std::optional<qint64> contentLength;
        bool announceLength = true;
    };

    explicit LoopbackWebServer(Transport transport = Transport::Https);

    // The certificate the client must trust.
    static QList<QSslCertificate> certificates();

    QUrl url(const QString &pathAndQuery) const;
    QUrl base() const { return url(QStringLiteral("/")); }

    void serve(const QString &pathAndQuery, const Response &response);
    void serve(const QString &pathAndQuery, const QByteArray &body) { serve(pathAndQuery, Response{200, body, {}, {}, true}); }
    void redirect(const QString &pathAndQuery, const QUrl &target);

    // Paths (with query) in the order they were asked for.
    const QStringList &requests() const { return m_requests; }
    const QByteArray &lastUserAgent() const { return m_lastUserAgent; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QTcpSocket *socket, const QByteArray &request);

    Transport m_transport;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, Response> m_responses;
    QStringList m_requests;
    QByteArray m_lastUserAgent;
    QHash<QTcpSocket *, QByteArray> m_received;
};
