#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: canned answers by path (any
// status, type, headers and body; slow, silent, dripping, endless or cut off
// or reset mid-body) and static files below a prefix, over plain HTTP or HTTPS. It runs
// on the event loop of the thread that made it.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        int delayMs = 0;            // wait before sending anything
        qint64 dropAfterBytes = -1; // close after this many body bytes; Content-Length announces the whole body
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 announcedLength = -1;  // Content-Length to announce instead of the body's size
        bool chunked = false;         // chunked transfer coding, no Content-Length
        bool endless = false;         // chunked, the body repeated until the client goes away
        bool silentAfterHeaders = false; // the status line and headers, then nothing, connection left open
        int dripIntervalMs = 0;       // the body one byte at a time, this far apart
        qint64 resetAfterBytes = -1;  // the headers and this many body bytes, then the connection is reset

        static Response redirect(int status, const QUrl &location)
        {
            Response r = of(status, "text/plain", "moved");
            r.headers = {{"Location", location.toEncoded()}};
            return r;
        }

        static Response of(int status, QByteArray contentType, QByteArray body, int delayMs = 0)
        {
            Response r;
            r.status = status;
            r.contentType = std::move(contentType);
            r.body = std::move(body);
            r.delayMs = delayMs;
            return r;
        }
    };

    enum class Transport { Http, Https };

    // Https serves a self-signed certificate for localhost and 127.0.0.1 and
    // adds it to this process's trusted certificates, so that Qt clients in the
    // test accept it.
    explicit HttpTestServer(QObject *parent = nullptr) : HttpTestServer(Transport::Http, parent) {}
    explicit HttpTestServer(Transport transport, QObject *parent = nullptr);
    ~HttpTestServer() override;

    quint16 port() const { return m_port; }
    QUrl url(const QString &path) const;

    void setResponse(const QString &path, const Response &response);
    // The answer for the path, made anew for each request (a live playlist).
    void setResponder(const QString &path, std::function<Response()> responder);
    void serveDirectory(const QString &urlPrefix, const QString &directory);
    int requestCount(const QString &path) const { return m_requestCounts.value(path); }

    // One request as it arrived: its path (without the query) and its header
    // lines, names as sent.
    struct Request {
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The value of the first header of that name (in any case); null when absent.
        QByteArray header(const QByteArray &name) const;
    };
    // Every request so far, in order of arrival.
    const QList<Request> &requests() const { return m_requests; }
    // Requests for paths below the prefix are answered 403 unless they carry
    // every one of these headers with exactly these values (names in any case).
    void requireHeaders(const QString &urlPrefix, const QList<QPair<QByteArray, QByteArray>> &headers);

    // Stops listening and drops open connections: new connections are refused.
    void stop();
    // Listens again on the same port.
    bool restart();
    // While silent, connections are accepted and requests read, but none is
    // answered (a server that hangs); a request left unanswered stays so.
    void setSilent(bool silent) { m_silent = silent; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    Response lookup(const QString &path) const;
    static void send(QTcpSocket *socket, const Response &response);
    static void drip(QTcpSocket *socket, QByteArray bytes, int intervalMs);
    static void sendForever(QTcpSocket *socket, const QByteArray &chunk);
    static void resetAfter(QTcpSocket *socket, const QByteArray &bytes);

    QTcpServer *m_server = nullptr;
    QString m_scheme;
    quint16 m_port = 0;
    QHash<QString, Response> m_responses;
    QHash<QString, std::function<Response()>> m_responders;
    bool m_silent = false;
    QList<QPair<QString, QString>> m_directories;
    QHash<QString, int> m_requestCounts;
    QList<Request> m_requests;
    QList<QPair<QString, QList<QPair<QByteArray, QByteArray>>>> m_requiredHeaders;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// Responses go into QtTest data tables.
Q_DECLARE_METATYPE(HttpTestServer::Response)
