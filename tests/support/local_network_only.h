#pragma once

#include <QStringList>
#include <memory>

class QTcpServer;

// While it exists, every connection the program opens to a host other than
// this machine is recorded and sent to a local proxy that closes it at once,
// so nothing a test does can reach another machine, and a test can assert that
// it never tried. Connections to 127.0.0.1 / localhost pass untouched (Qt asks
// no proxy for them). Install it before anything makes a connection.
class LocalNetworkOnly {
public:
    LocalNetworkOnly();
    ~LocalNetworkOnly();
    LocalNetworkOnly(const LocalNetworkOnly &) = delete;
    LocalNetworkOnly &operator=(const LocalNetworkOnly &) = delete;

    // The hosts (with port) the program tried to reach beyond this machine, in order.
    QStringList remoteDestinations() const;

    // What the proxy factory records, shared with it: Qt may delete the factory last.
    struct Record;

private:
    std::shared_ptr<Record> m_record;
    std::unique_ptr<QTcpServer> m_closingProxy;
};
