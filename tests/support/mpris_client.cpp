/*
 * Turns D-Bus calls on a given connection into plain Qt values. A property read goes through
 * call() as a Get request, and the single value in its reply is unpacked by plainValue().
 */
#include "mpris_client.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>

namespace mpris {

QVariant plainValue(QVariant value)
{
    // The variant wrapper comes off first, since what it holds may itself be a QDBusArgument
    // needing the next step.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == u"a{sv}")
            return qdbus_cast<QVariantMap>(argument);
        if (argument.currentSignature() == u"as")
            return qdbus_cast<QStringList>(argument);
    }
    // Plain values, and arguments of other signatures, are returned as they stand.
    return value;
}

bool Client::nameOnBus(const QString &name) const
{
    return m_bus.interface()->isServiceRegistered(name).value();
}

QDBusMessage Client::call(const QString &interface, const QString &method, const QVariantList &arguments,
                          const QString &destination) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(destination, objectPath, interface, method);
    message.setArguments(arguments);
    // BlockWithGui waits in an event loop, so other events, including a test's own slots, can run
    // before this returns.
    return m_bus.call(message, QDBus::BlockWithGui);
}

QVariant Client::property(const QString &interface, const QString &name, const QString &destination) const
{
    const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {interface, name}, destination);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        qWarning() << "Get" << interface << name << "failed:" << reply.errorMessage();
        return {};
    }
    return plainValue(reply.arguments().constFirst());
}

} // namespace mpris
