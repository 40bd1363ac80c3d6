#pragma once

// A small HTTP/1.0 server on 127.0.0.1 serving fixed pages by path, for the browser pane tests.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace tresvane::testing {

class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Page
    {
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        int status = 200;
        int delayMs = 0; // the answer is held back this long after the request arrives
    };

    // Listens on a free port of 127.0.0.1.
    LocalHttpServer();

    void Serve(const QString &path, Page page);
    void Serve(const QString &path, const QByteArray &html) { Serve(path, Page {html}); }

    // The address of `path` on this server.
    QUrl Url(const QString &path) const;

    // The paths requested so far, in order (the query is left out).
    const QStringList &Requested() const { return m_requested; }
    // The paths whose answer has been sent in full.
    const QStringList &Answered() const { return m_answered; }

signals:
    void RequestReceived(const QString &path);

private:
    void OnReadyRead(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QStringList m_requested;
    QStringList m_answered;
};

// An address on 127.0.0.1 where nothing listens: a port that was free a moment ago.
QUrl UnreachableUrl(const QString &path);

} // namespace tresvane::testing
