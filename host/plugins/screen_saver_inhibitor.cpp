/*
 * Asks the desktop's screen saver service over D-Bus to hold off, without waiting for its answers.
 * enable and disable record the latest wish in m_wanted; the reply to Inhibit brings a cookie,
 * which UnInhibit must send back to end the inhibition. While a reply is outstanding,
 * m_inhibitPending stops a second request, and onInhibitReply compares the result with the wish.
 */
#include "screen_saver_inhibitor.h"

#include "host_log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace telvora::host {

namespace {
void reportUnavailable(const QString &reason)
{
    qCWarning(lcHost).noquote() << QStringLiteral("Keep-awake unavailable: ") + reason;
}
} // namespace

std::unique_ptr<DisplaySleepInhibitor> DisplaySleepInhibitor::createForPlatform()
{
    return std::make_unique<ScreenSaverInhibitor>();
}

ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection &bus) : m_bus(bus) {}

QDBusConnection &ScreenSaverInhibitor::bus()
{
    // Connects on first use, so creating the inhibitor at registration does not touch the session
    // bus.
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    return *m_bus;
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // The service also drops our inhibition when our connection closes; say so
    // explicitly when we can.
    if (m_cookie)
        unInhibit();
}

void ScreenSaverInhibitor::enable()
{
    m_wanted = true;
    // For enable, disable, enable before the reply, one request is sent and its cookie is kept.
    if (m_cookie || m_inhibitPending)
        return;
    if (!bus().isConnected()) {
        reportUnavailable(QStringLiteral("no D-Bus session bus (%1)").arg(bus().lastError().message()));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                                       QLatin1String(interface), QStringLiteral("Inhibit"));
    call << QStringLiteral("Telvora") << QStringLiteral("Playing live television");
    m_inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenSaverInhibitor::onInhibitReply);
}

void ScreenSaverInhibitor::disable()
{
    // With a request still outstanding there is no cookie to send yet; onInhibitReply then
    // releases it on arrival.
    m_wanted = false;
    if (m_cookie)
        unInhibit();
}

void ScreenSaverInhibitor::onInhibitReply(QDBusPendingCallWatcher *watcher)
{
    // Deleted later because the watcher is still emitting the signal that led here.
    watcher->deleteLater();
    // Cleared on an error too, so that the next enable can ask again.
    m_inhibitPending = false;
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        reportUnavailable(reply.error().message());
    } else {
        m_cookie = reply.value();
        // The wish changed while waiting: after enable and disable, a cookie of 7 is sent straight
        // back.
        if (!m_wanted)
            unInhibit();
    }
    emit inhibitAnswered();
}

void ScreenSaverInhibitor::unInhibit()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                                       QLatin1String(interface), QStringLiteral("UnInhibit"));
    // Needs a cookie to be set, which every caller checks. Emptying it in the same step keeps it
    // from being sent twice.
    call << *std::exchange(m_cookie, std::nullopt);
    bus().asyncCall(call);
}

} // namespace telvora::host
