#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The desktop's media controls as a desktop client reaches them over D-Bus
// (MPRIS 2): the names the application's session is known by, and a client's
// calls on a connection the test has opened.
namespace mpris {

inline const QString busName = QStringLiteral("org.mpris.MediaPlayer2.telvora");
inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A value as QtDBus hands it to a client, made plain: variants unwrapped, a{sv}
// as a map, as as a string list.
QVariant plainValue(QVariant value);

class Client {
public:
    explicit Client(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool nameOnBus(const QString &name = busName) const;
    // A method call; the local event loop runs meanwhile, so a service in this
    // same process can answer.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {},
                      const QString &destination = busName) const;
    // A property through org.freedesktop.DBus.Properties.Get, made plain;
    // invalid (with a warning saying why) when the call fails.
    QVariant property(const QString &interface, const QString &name, const QString &destination = busName) const;
    QVariantMap metadata() const { return property(playerInterface, QStringLiteral("Metadata")).toMap(); }
    QString playbackStatus() const { return property(playerInterface, QStringLiteral("PlaybackStatus")).toString(); }

private:
    QDBusConnection m_bus;
};

} // namespace mpris
