#include "platform/media_session/mpris_root_adaptor.h"

namespace telvora::mediasession {

MprisRootAdaptor::MprisRootAdaptor(QObject *exported)
    : QDBusAbstractAdaptor(exported)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Telvora");
}

QString MprisRootAdaptor::desktopEntry() const
{
    // The installed desktop entry's name without ".desktop"; the desktop takes
    // the icon from it.
    return QStringLiteral("tv.telvora.Telvora");
}

} // namespace telvora::mediasession
