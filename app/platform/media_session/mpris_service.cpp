/*
 * Puts one player on a D-Bus connection and keeps its published state in step with the session
 * added last. acquire() finds or creates the shared service, whose custom deleter withdraws it
 * when the last holder lets go. refresh() compares the shown session with the stored copy, then
 * stores and sends only the differences. Requests travel the other way: forward() turns each one
 * into a signal of that same session.
 */
#include "platform/media_session/mpris_service.h"

#include "platform/media_session/media_session.h"
#include "platform/media_session/media_session_log.h"
#include "platform/media_session/mpris_metadata.h"
#include "platform/media_session/mpris_player_adaptor.h"
#include "platform/media_session/mpris_root_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QHash>

namespace telvora::mediasession {

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString wellKnownName = QStringLiteral("org.mpris.MediaPlayer2.telvora");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The live service of each connection, by connection name.
QHash<QString, std::weak_ptr<MprisService>> &servicesByConnection()
{
    // Entries are weak, so the map never keeps a service alive; the sessions holding the shared
    // pointer do.
    static QHash<QString, std::weak_ptr<MprisService>> services;
    return services;
}

QString statusText(PlaybackStatus status)
{
    switch (status) {
    case PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    // Leaves the switch for the final return, which also gives a value outside the enum a valid
    // MPRIS status.
    case PlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

} // namespace

std::shared_ptr<MprisService> MprisService::acquire(const QDBusConnection &connection)
{
    if (!connection.isConnected()) {
        const QDBusError error = connection.lastError();
        qCInfo(lcMediaSession).noquote()
            << QStringLiteral("Desktop media controls are off: no D-Bus session bus%1")
                   .arg(error.isValid() ? QStringLiteral(" (%1)").arg(error.message()) : QString());
        return nullptr;
    }
    auto &services = servicesByConnection();
    // An unknown name yields an empty weak pointer and an expired one locks to null, so both fall
    // through to a new service.
    if (auto existing = services.value(connection.name()).lock())
        return existing;

    // The last holder withdraws the name and objects at once, so the desktop sees
    // the player go when the page closes; the object itself goes later, because
    // that moment may come inside one of its own D-Bus calls (Stop closing the page).
    std::shared_ptr<MprisService> service(new MprisService(connection), [](MprisService *leaving) {
        leaving->withdraw();
        leaving->deleteLater();
    });
    // On failure the local shared pointer runs the deleter above; withdraw() then returns early
    // because no bus name was stored.
    if (!service->registerOnBus())
        return nullptr;
    services.insert(connection.name(), service);
    return service;
}

MprisService::MprisService(const QDBusConnection &connection)
    : m_connection(connection)
{
    // Both adaptors are children of this object, which owns them and lets ExportAdaptors find them
    // when the object is registered.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

bool MprisService::registerOnBus()
{
    // The object is exported before a name is requested, so a desktop that reacts to the name
    // finds the interfaces already there.
    if (!m_connection.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCInfo(lcMediaSession).noquote()
            << "Desktop media controls are off: the object path" << objectPath << "is taken";
        return false;
    }
    // For process 4242 the fallback is org.mpris.MediaPlayer2.telvora.instance4242, which lets a
    // second running copy have its own controls.
    const QString instanceName =
        wellKnownName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    for (const QString &name : {wellKnownName, instanceName}) {
        if (m_connection.registerService(name)) {
            m_busName = name;
            return true;
        }
    }
    // Without a name the exported object is taken back, so a later acquire() can register the same
    // path again.
    m_connection.unregisterObject(objectPath);
    qCInfo(lcMediaSession).noquote() << "Desktop media controls are off: the bus refused the names"
                                     << wellKnownName << "and" << instanceName;
    return false;
}

void MprisService::withdraw()
{
    // Clearing the name at the end makes a second call harmless too.
    if (m_busName.isEmpty())
        return; // never registered
    m_connection.unregisterService(m_busName);
    m_connection.unregisterObject(objectPath);
    servicesByConnection().remove(m_connection.name());
    m_busName.clear();
}

void MprisService::add(MediaSession *session)
{
    // Removing first keeps each session in the list once and moves a session added again to the
    // end, where current() looks.
    m_sessions.removeAll(session);
    m_sessions.append(session);
    refresh();
}

void MprisService::remove(MediaSession *session)
{
    m_sessions.removeAll(session);
    // With no session left there is nothing to show, so the stored state stays as it was until the
    // service is withdrawn.
    if (!m_sessions.isEmpty())
        refresh();
}

MediaSession *MprisService::current() const
{
    return m_sessions.isEmpty() ? nullptr : m_sessions.last();
}

void MprisService::refresh()
{
    const MediaSession *shown = current();
    if (!shown)
        return;
    QVariantMap changed;
    // The empty-map test forces the first announcement even when the session's info equals the
    // default-constructed m_info.
    if (shown->info() != m_info || m_metadata.isEmpty()) {
        m_info = shown->info();
        // A new track id per channel shown, so the desktop knows the item changed.
        const QDBusObjectPath trackId(QStringLiteral("/tv/telvora/Telvora/Channel/%1").arg(++m_trackNumber));
        m_metadata = mprisMetadata(m_info, trackId);
        changed.insert(QStringLiteral("Metadata"), m_metadata);
    }
    // One session value drives two D-Bus properties, so both are announced together.
    if (shown->canSwitchChannel() != m_canSwitchChannel) {
        m_canSwitchChannel = shown->canSwitchChannel();
        changed.insert(QStringLiteral("CanGoNext"), m_canSwitchChannel);
        changed.insert(QStringLiteral("CanGoPrevious"), m_canSwitchChannel);
    }
    if (shown->playbackStatus() != m_status) {
        m_status = shown->playbackStatus();
        changed.insert(QStringLiteral("PlaybackStatus"), statusText(m_status));
    }
    // Everything is stored before the signal goes out, so a desktop that reads the properties back
    // gets the new values.
    if (!changed.isEmpty())
        emitPropertiesChanged(changed);
}

QString MprisService::playbackStatus() const
{
    return statusText(m_status);
}

void MprisService::forward(Request request)
{
    MediaSession *session = current();
    // The session is looked up for each request; one that arrives after the last session was
    // removed is dropped.
    if (!session)
        return;
    switch (request) {
    case Request::Play:
        emit session->playRequested();
        break;
    case Request::Pause:
        emit session->pauseRequested();
        break;
    case Request::PlayPause:
        emit session->playPauseRequested();
        break;
    case Request::Stop:
        emit session->stopRequested();
        break;
    case Request::Next:
        emit session->nextRequested();
        break;
    case Request::Previous:
        emit session->previousRequested();
        break;
    }
}

// QDBusAbstractAdaptor does not announce property changes; desktop widgets only
// update on this signal.
void MprisService::emitPropertiesChanged(const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of invalidated properties;
    // that last list is empty because every change carries its value.
    signal << playerInterface << changed << QStringList();
    m_connection.send(signal);
}

} // namespace telvora::mediasession
