#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon started for the test
// and ended with it. Nothing else is on it, so a desktop's screen saver or
// another test can never take the names the test needs.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    // Empty when the bus runs; otherwise why it does not.
    QString error() const { return m_error; }
    QString address() const { return m_address; }

    // A new connection to the bus under the given name.
    QDBusConnection connect(const QString &connectionName);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};
