/*
 * Serves prepared HTTP answers on the loopback address from inside the test process, over plain
 * TCP or TLS. Bytes from a socket gather in m_pending until a header block is complete;
 * onReadyRead() then counts and records the request and gives it to answer(), which finds the
 * response with lookup(), applies the required headers and calls send(), at once or after a delay.
 * send() picks one way of writing: whole, stalled, endless, cut short, reset or byte by byte.
 * Sockets and timers need the event loop, so a test must keep it turning while it waits.
 */
#include "http_test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Used for files from served directories only; a Response set by a test brings its own type. The
// suffix is lowered first, so "A.TS" is video/mp2t as well.
QByteArray contentTypeFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("m3u8"))
        return "application/vnd.apple.mpegurl";
    if (suffix == QLatin1String("m3u"))
        return "audio/x-mpegurl";
    if (suffix == QLatin1String("ts"))
        return "video/mp2t";
    if (suffix == QLatin1String("m4s") || suffix == QLatin1String("mp4"))
        return "video/mp4";
    if (suffix == QLatin1String("json"))
        return "application/json";
    return "application/octet-stream";
}

// One piece of a chunked body: the size in hexadecimal, then the bytes. A body of 26 bytes starts
// with "1a". The closing zero chunk is left to the caller.
QByteArray chunkOf(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    // qFatal ends the process, so a missing resource stops the test run here and not later as an
    // odd handshake error.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("HttpTestServer: cannot read %s", qPrintable(path));
    return file.readAll();
}

// A TLS server with the test certificate, which this process then trusts.
QTcpServer *makeTlsServer(QObject *parent)
{
    const QSslCertificate certificate(readResource(QStringLiteral(":/http_test_server/localhost.crt")), QSsl::Pem);
    const QSslKey key(readResource(QStringLiteral(":/http_test_server/localhost.key")), QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        qFatal("HttpTestServer: the test certificate or key is unusable");

    QSslConfiguration clients = QSslConfiguration::defaultConfiguration();
    // The default configuration belongs to the whole process, so a second TLS server finds the
    // certificate already there and does not add it again. Sockets that exist already keep their
    // old configuration.
    if (!clients.caCertificates().contains(certificate)) {
        clients.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(clients);
    }

    auto *server = new QSslServer(parent);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The server asks clients for no certificate; clients still verify the server's.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    return server;
}

} // namespace

HttpTestServer::HttpTestServer(Transport transport, QObject *parent)
    : QObject(parent),
      m_server(transport == Transport::Https ? makeTlsServer(this) : new QTcpServer(this)),
      m_scheme(transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http"))
{
    // A TLS server offers a connection only after its handshake, which it
    // announces with pendingConnectionAvailable alone.
    connect(m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpTestServer::onNewConnection);
    // Port 0 lets the system choose a free port, so test programs can run side by side. The number
    // is known only after listen() and is kept in m_port for url() and restart().
    m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
}

HttpTestServer::~HttpTestServer()
{
    stop();
}

QUrl HttpTestServer::url(const QString &path) const
{
    // The path goes in with the last arg(), so percent escapes in it, such as "%20", are not taken
    // for placeholders.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_port).arg(path.startsWith(u'/') ? path : u'/' + path));
}

void HttpTestServer::setResponse(const QString &path, const Response &response)
{
    // The path is stored as given and, unlike in url(), gets no slash added, so it must start with
    // one to match a request.
    m_responses.insert(path, response);
}

void HttpTestServer::setResponder(const QString &path, std::function<Response()> responder)
{
    m_responders.insert(path, std::move(responder));
}

void HttpTestServer::serveDirectory(const QString &urlPrefix, const QString &directory)
{
    QString prefix = urlPrefix.startsWith(u'/') ? urlPrefix : u'/' + urlPrefix;
    // The closing slash keeps a prefix to whole path segments: "live" becomes "/live/", which does
    // not match "/live2/a.ts".
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    m_directories.append({prefix, directory});
}

void HttpTestServer::stop()
{
    m_server->close();
    // Sockets delete themselves after disconnecting, so some of these pointers may already be
    // null.
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
    m_sockets.clear();
    m_pending.clear();
}

bool HttpTestServer::restart()
{
    if (m_server->isListening())
        return true;
    // Listens on the same port as before, so addresses handed out by url() stay valid. Returns
    // false if the port cannot be taken again.
    return m_server->listen(QHostAddress::LocalHost, m_port);
}

void HttpTestServer::onNewConnection()
{
    // Both signals may announce the same connection. Draining the queue makes the second call
    // harmless, as it finds nothing left.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The buffers are keyed by socket address. Without this removal, a later socket at the
        // same address would inherit a half-read request.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
    }
}

void HttpTestServer::onReadyRead(QTcpSocket *socket)
{
    // A request may arrive in several pieces, and one read may hold several requests; whatever
    // follows the last complete header block waits here for the next read.
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    // Requests carry no body here (GET); answer each complete header block in turn.
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QStringLiteral("/");
        // The query is cut off before counting and lookup, so "/a.png?1" is counted and answered
        // as "/a.png".
        path = path.left(path.indexOf(u'?') >= 0 ? path.indexOf(u'?') : path.size());
        m_requestCounts[path] += 1;
        Request request{path, {}};
        for (const QByteArray &line : head.split('\n').mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        m_requests.append(request);
        answer(socket, request);
    }
}

// A fixed response wins over a responder, and a responder over a directory. Directories are tried
// in the order they were added; what matches nothing gets a 404.
HttpTestServer::Response HttpTestServer::lookup(const QString &path) const
{
    if (const auto it = m_responses.constFind(path); it != m_responses.constEnd())
        return *it;
    if (const auto it = m_responders.constFind(path); it != m_responders.constEnd())
        return (*it)();
    for (const auto &[prefix, directory] : m_directories) {
        if (!path.startsWith(prefix))
            continue;
        const QString relative = QUrl::fromPercentEncoding(path.mid(prefix.size()).toUtf8());
        const QString file = QDir(directory).absoluteFilePath(relative);
        // Refuses paths with ".." after decoding, so an escaped "%2e%2e" is caught too. A missing
        // file also ends the search, without trying later directories that share the prefix.
        if (relative.contains(QLatin1String("..")) || !QFileInfo(file).isFile())
            break;
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            return Response{200, contentTypeFor(file), f.readAll(), 0, -1, {}};
    }
    return Response{404, "text/plain", "not found", 0, -1, {}};
}

// Names match in any letter case, and the first match wins. An absent header gives an empty value.
QByteArray HttpTestServer::Request::header(const QByteArray &name) const
{
    for (const auto &[headerName, value] : headers)
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HttpTestServer::requireHeaders(const QString &urlPrefix, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    m_requiredHeaders.append({urlPrefix.startsWith(u'/') ? urlPrefix : u'/' + urlPrefix, headers});
}

void HttpTestServer::answer(QTcpSocket *socket, const Request &request)
{
    // The request has already been counted and recorded; the connection stays open without an
    // answer.
    if (m_silent)
        return;
    Response response = lookup(request.path);
    for (const auto &[prefix, required] : std::as_const(m_requiredHeaders)) {
        if (!request.path.startsWith(prefix))
            continue;
        // Values must match exactly. Each mismatch replaces the response, so the 403 names the
        // last header that failed, and any delay or special delivery of the original response is
        // gone.
        for (const auto &[name, value] : required)
            if (request.header(name) != value)
                response = Response::of(403, "text/plain", "forbidden: " + name + " missing or wrong");
    }
    if (response.delayMs > 0) {
        // The client may hang up during the delay, which deletes the socket; the guard then turns
        // null and nothing is sent.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [guard, response] {
            if (guard)
                send(guard, response);
        });
        return;
    }
    send(socket, response);
}

// The checks run in a fixed order, so when several delivery options are set the earlier one
// decides: silence, endless, reset, drop, drip.
void HttpTestServer::send(QTcpSocket *socket, const Response &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    if (response.chunked || response.endless)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: "
            + QByteArray::number(response.announcedLength >= 0 ? response.announcedLength : response.body.size()) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    if (response.silentAfterHeaders) {
        socket->write(head);
        return;
    }
    if (response.endless) {
        socket->write(head);
        sendForever(socket, chunkOf(response.body));
        return;
    }
    // The limits below count bytes after chunk framing. For a chunked body of 10 bytes, "a" and
    // its line end take 3, so a limit of 5 lets 2 body bytes through.
    const QByteArray body = response.chunked ? chunkOf(response.body) + "0\r\n\r\n" : response.body;
    if (response.resetAfterBytes >= 0) {
        resetAfter(socket, head + body.left(response.resetAfterBytes));
        return;
    }
    if (response.dropAfterBytes >= 0) {
        socket->write(head + body.left(response.dropAfterBytes));
        socket->flush();
        // Closes in the orderly way once the written bytes are out, so the client sees an early
        // end rather than an error on the connection.
        socket->disconnectFromHost();
        return;
    }
    if (response.dripIntervalMs > 0) {
        socket->write(head);
        drip(socket, body, response.dripIntervalMs);
        return;
    }
    socket->write(head + body);
}

void HttpTestServer::drip(QTcpSocket *socket, QByteArray bytes, int intervalMs)
{
    auto *timer = new QTimer(socket);
    timer->setInterval(intervalMs);
    // The lambda owns its copy of the bytes and shortens it at each tick: 10 bytes at 100 ms take
    // about a second. As a child of the socket, the timer ends with it.
    connect(timer, &QTimer::timeout, socket, [socket, timer, bytes]() mutable {
        socket->write(bytes.left(1));
        bytes.remove(0, 1);
        if (bytes.isEmpty())
            timer->stop();
    });
    timer->start();
}

void HttpTestServer::sendForever(QTcpSocket *socket, const QByteArray &chunk)
{
    // Keeps the connection full: a client that takes what comes faster than
    // it hands it on would pile it up without end.
    auto *timer = new QTimer(socket);
    timer->setInterval(1);
    connect(timer, &QTimer::timeout, socket, [socket, chunk] {
        // Tops the unsent data up to about 256 KiB at each tick and then waits for the client to
        // read, which bounds the memory used on this side.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
            socket->write(chunk);
    });
    timer->start();
}

void HttpTestServer::resetAfter(QTcpSocket *socket, const QByteArray &bytes)
{
    socket->write(bytes);
    socket->flush();
    // The bytes reach the client first; then closing with a zero linger time
    // sends a reset instead of an orderly end.
    QTimer::singleShot(50, socket, [socket] {
        const linger immediate{1, 0};
        // Must come before abort(), which closes the descriptor that the option is set on.
        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
        socket->abort();
    });
}
