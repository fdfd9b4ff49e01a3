#include "LoopbackWebServer.h"

#include <QFile>
#include <QSslSocket>

#include <stdexcept>

namespace {

QByteArray readFixture(const char *name)
{
    QFile file(QStringLiteral(WENDOLIN_FIXTURES "/frame/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return file.readAll();
}

} // namespace

LoopbackWebServer::LoopbackWebServer(Transport transport)
    : m_transport(transport)
    , m_certificate(readFixture("loopback-cert.pem"), QSsl::Pem)
    , m_key(readFixture("loopback-key.pem"), QSsl::Rsa, QSsl::Pem)
{
    if (m_certificate.isNull() || m_key.isNull())
        throw std::runtime_error("unreadable loopback certificate or key");
    if (!listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1");
}

QList<QSslCertificate> LoopbackWebServer::certificates()
{
    return QSslCertificate::fromData(readFixture("loopback-cert.pem"), QSsl::Pem);
}

QUrl LoopbackWebServer::url(const QString &pathAndQuery) const
{
    const QString scheme = m_transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(serverPort()).arg(pathAndQuery));
}

void LoopbackWebServer::serve(const QString &pathAndQuery, const Response &response)
{
    m_responses.insert(pathAndQuery, response);
}

void LoopbackWebServer::redirect(const QString &pathAndQuery, const QUrl &target)
{
    Response response;
    response.status = 302;
    response.headers.append({"Location", target.toEncoded()});
    serve(pathAndQuery, response);
}

void LoopbackWebServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        QByteArray &received = m_received[socket];
        const bool complete = received.contains("\r\n\r\n");
        received.append(socket->readAll());
        if (!complete && received.contains("\r\n\r\n"))
            answer(socket, received);
    });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_received.remove(socket);
        socket->deleteLater();
    });
    if (m_transport == Transport::Https)
        socket->startServerEncryption();
}

void LoopbackWebServer::answer(QTcpSocket *socket, const QByteArray &request)
{
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromUtf8(requestLine.value(1));
    m_requests.append(path);
    for (const QByteArray &line : lines) {
        if (line.toLower().startsWith("user-agent:"))
            m_lastUserAgent = line.mid(11).trimmed();
    }

    const Response response = m_responses.value(path, Response{404, "not found", {}, {}, true});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\nConnection: close\r\n";
    for (const auto &[name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    if (response.announceLength)
        reply += "Content-Length: " + QByteArray::number(response.contentLength.value_or(response.body.size())) + "\r\n";
    reply += "\r\n" + response.body;
    socket->write(reply);
    socket->disconnectFromHost(); // after the pending bytes are written
}
