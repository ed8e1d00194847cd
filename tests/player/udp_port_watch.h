#pragma once

#include <QFile>
#include <QTimer>

// Watches whether any socket on this machine is bound to one UDP port, over
// IPv4 or IPv6, from the moment it is made: it reads /proc/net/udp and
// /proc/net/udp6 every few milliseconds while the event loop runs.
class UdpPortWatch {
public:
    explicit UdpPortWatch(quint16 port) : m_port(port)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_seen = m_seen || isBound(m_port); });
        m_timer.start();
    }

    // True once the port has been seen bound since the watch began.
    bool wasBound() const { return m_seen || isBound(m_port); }

    static bool isBound(quint16 port)
    {
        // Each line after the header: "sl local_address:port rem_address:port ...", the port in hexadecimal.
        const QByteArray local = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
            QFile file(QString::fromLatin1(table));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            file.readLine(); // the header
            while (!file.atEnd()) {
                const QList<QByteArray> fields = file.readLine().simplified().split(' ');
                if (fields.size() > 1 && fields[1].endsWith(local))
                    return true;
            }
        }
        return false;
    }

private:
    quint16 m_port;
    bool m_seen = false;
    QTimer m_timer;
};
