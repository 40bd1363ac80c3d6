/*
 * Answers HTTP requests from a table of pages, driven by the Qt event loop, which must run for
 * anything to be served. OnReadyRead gathers the request head on the socket itself, records the
 * path and calls Answer at once or after the page's delay. Answer writes one reply and closes, so
 * a connection carries one request.
 */
#include "local_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

namespace tresvane::testing {

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system pick a free port, which Url reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LocalHttpServer::Serve(const QString &path, Page page)
{
    m_pages.insert(path, std::move(page));
}

QUrl LocalHttpServer::Url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalHttpServer::OnReadyRead(QTcpSocket *socket)
{
    // The whole request head is needed; the engine sends no bodies here.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // A head may arrive in pieces; the next call continues from this property.
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    // Set before any delay, so that later data on the socket brings no second reply.
    socket->setProperty("answered", true);

    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    if (const qsizetype query = path.indexOf(QLatin1Char('?')); query >= 0)
        path.truncate(query);
    m_requested.append(path);
    emit RequestReceived(path);

    // An unknown path gives a default Page, so its 404 goes out without delay.
    const int delay = m_pages.value(path).delayMs;
    if (delay <= 0) {
        Answer(socket, path);
        return;
    }
    // If the client hangs up during the delay the socket is deleted, the guard turns null and
    // nothing is recorded as answered.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delay, this, [this, guard, path] {
        if (guard)
            Answer(guard, path);
    });
}

void LocalHttpServer::Answer(QTcpSocket *socket, const QString &path)
{
    const auto found = m_pages.constFind(path);
    const Page page = found != m_pages.cend() ? *found : Page {QByteArray(), "text/plain", 404, 0};
    QByteArray reply = "HTTP/1.0 " + QByteArray::number(page.status)
                       + (page.status == 200 ? " OK" : " Not Found") + "\r\n";
    reply += "Content-Type: " + page.contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
    reply += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    reply += page.body;
    socket->write(reply);
    socket->disconnectFromHost();
    m_answered.append(path);
}

QUrl UnreachableUrl(const QString &path)
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port on 127.0.0.1");
    // Read before close, since a closed server reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}

} // namespace tresvane::testing
