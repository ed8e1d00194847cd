/*
 * Runs a dbus-daemon as a child process, learns its address from its standard output and opens
 * named connections to it. When the start fails, m_error says why and m_address stays empty.
 */
#include "private_session_bus.h"

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

PrivateSessionBus::PrivateSessionBus()
{
#ifdef Q_OS_LINUX
    // The daemon ends with the test even when the test is killed.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // With --nofork the daemon stays the direct child that terminate() and kill() reach;
    // descriptor 1 is the standard output read below.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine()) {
        // Each wait lasts at most 10 seconds, and a daemon that exits ends it early.
        if (!m_daemon.waitForReadyRead(10000))
            break;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
}

QDBusConnection PrivateSessionBus::connect(const QString &connectionName)
{
    // Remembered because Qt keeps a named connection open until disconnectFromBus() is called.
    m_connections << connectionName;
    return QDBusConnection::connectToBus(m_address, connectionName);
}
