#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

// Sends one body to a multicast group over and over, as an IPTV head-end
// sends its stream: datagrams of at most 1316 bytes (seven MPEG-TS packets),
// a few every few milliseconds, looped back to this machine's own members of
// the group. The body starts again from its beginning when it has all gone.
class MulticastSender {
public:
    MulticastSender(QHostAddress group, quint16 port) : m_group(std::move(group)), m_port(port)
    {
        m_socket.bind(QHostAddress::AnyIPv4, 0);
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 0); // never off this machine
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sendSome(); });
    }

    void send(const QByteArray &body)
    {
        m_body = body;
        m_offset = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    // Whether a member of the group on this machine receives what is sent: a
    // machine without a multicast route cannot run such a test.
    static bool loopsBack(const QHostAddress &group, quint16 port)
    {
        QUdpSocket member;
        if (!member.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress) || !member.joinMulticastGroup(group))
            return false;
        MulticastSender sender(group, port);
        sender.m_socket.writeDatagram("probe", group, port);
        return member.waitForReadyRead(2000);
    }

private:
    void sendSome()
    {
        for (int i = 0; i < 8 && !m_body.isEmpty(); ++i) {
            const QByteArray datagram = m_body.mid(m_offset, 1316);
            m_socket.writeDatagram(datagram, m_group, m_port);
            m_offset += datagram.size();
            if (m_offset >= m_body.size())
                m_offset = 0;
        }
    }

    QHostAddress m_group;
    quint16 m_port;
    QUdpSocket m_socket;
    QTimer m_timer;
    QByteArray m_body;
    qsizetype m_offset = 0;
};
