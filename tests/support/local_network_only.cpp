/*
 * Diverts connections through an application-wide proxy factory that notes each destination and
 * names a loopback listener as the proxy. The constructor starts that listener before installing
 * the factory, because the factory needs its port. The notes live in a record shared by the guard
 * and the factory, which remoteDestinations() reads under its lock.
 */
#include "local_network_only.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTcpSocket>

// The mutex is needed because queryProxy() may append on one thread while a test copies the list
// on another.
struct LocalNetworkOnly::Record {
    mutable QMutex mutex;
    QStringList destinations;
};

namespace {

// Qt asks the application's proxy factory about every connection except those to
// a loopback address, from whichever thread opens it.
class RecordingProxyFactory : public QNetworkProxyFactory {
public:
    RecordingProxyFactory(std::shared_ptr<LocalNetworkOnly::Record> record, quint16 closingProxyPort)
        : m_record(std::move(record)), m_closingProxyPort(closingProxyPort)
    {
    }

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        // A query made from a URL may carry no peer host or port, so each falls back to the URL's
        // own.
        const QString host = query.peerHostName().isEmpty() ? query.url().host() : query.peerHostName();
        const int port = query.peerPort() >= 0 ? query.peerPort() : query.url().port();
        {
            QMutexLocker lock(&m_record->mutex);
            // Port 443 on example.org is stored as "example.org:443"; with port -1 the host stands
            // alone.
            m_record->destinations << (port >= 0 ? host + u':' + QString::number(port) : host);
        }
        // The list has no second entry, so Qt has no direct connection to fall back on.
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_closingProxyPort)};
    }

private:
    std::shared_ptr<LocalNetworkOnly::Record> m_record;
    quint16 m_closingProxyPort;
};

} // namespace

LocalNetworkOnly::LocalNetworkOnly()
    : m_record(std::make_shared<Record>()), m_closingProxy(std::make_unique<QTcpServer>())
{
    // Port 0 lets the system pick a free port, which serverPort() reports only after listening.
    m_closingProxy->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_closingProxy.get(), &QTcpServer::newConnection, m_closingProxy.get(), [server = m_closingProxy.get()] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    // Qt owns the factory from here on and deletes it when it is replaced.
    QNetworkProxyFactory::setApplicationProxyFactory(new RecordingProxyFactory(m_record, m_closingProxy->serverPort()));
}

LocalNetworkOnly::~LocalNetworkOnly()
{
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
}

QStringList LocalNetworkOnly::remoteDestinations() const
{
    QMutexLocker lock(&m_record->mutex);
    return m_record->destinations;
}
