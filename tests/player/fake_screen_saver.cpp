/*
 * Answers the desktop's screen saver calls over D-Bus, logging each one and holding the cookies
 * not yet given back.
 */
#include "fake_screen_saver.h"

#include <QTimer>

FakeScreenSaver::FakeScreenSaver(const QDBusConnection &bus) : m_bus(bus) {}

FakeScreenSaver::~FakeScreenSaver()
{
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

bool FakeScreenSaver::start()
{
    // The object is registered before the name, so a caller that sees the name finds something to
    // answer it.
    return m_bus.isConnected()
        && m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportAllSlots)
        && m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

uint FakeScreenSaver::Inhibit(const QString &application, const QString &, const QDBusMessage &message)
{
    calls << QStringLiteral("Inhibit ") + application;
    const uint cookie = m_nextCookie++;
    m_active.insert(cookie);
    if (answerDelayMs > 0) {
        // QtDBus now ignores the returned value, and the timer sends the cookie instead. The
        // inhibition counts at once, before its answer.
        message.setDelayedReply(true);
        const QDBusMessage reply = message.createReply(cookie);
        QTimer::singleShot(answerDelayMs, this, [this, reply] { m_bus.send(reply); });
    }
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    calls << QStringLiteral("UnInhibit");
    m_active.remove(cookie);
}
