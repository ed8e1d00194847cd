#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QSet>
#include <QStringList>

// Stands in for the desktop's screen saver on the given bus connection (one of
// its own), and keeps count of the inhibitions it holds.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(const QDBusConnection &bus);
    ~FakeScreenSaver() override;

    // False when the bus is not connected or the name is taken.
    bool start();

    int activeInhibitions() const { return int(m_active.size()); }
    QStringList calls;      // "Inhibit <application>", "UnInhibit"
    int answerDelayMs = 0;  // how long Inhibit takes to answer

public slots:
    uint Inhibit(const QString &application, const QString &reason, const QDBusMessage &message);
    void UnInhibit(uint cookie);

private:
    QDBusConnection m_bus;
    QSet<uint> m_active;
    uint m_nextCookie = 41;
};
