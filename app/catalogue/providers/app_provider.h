#pragma once

#include "catalogue/models/channel_group.h"
#include "catalogue/models/channel_model.h"
#include "catalogue/providers/change_notifier.h"
#include "catalogue/services/api_service.h"
#include "catalogue/services/firebase_service.h"

#include <QCoroTask>
#include <QList>
#include <QVariantList>
#include <optional>

namespace telvora {

// The catalogue state that every screen reads: the playlist channels, the
// featured channels, whether a load runs and the text of the error that ended
// the last one. A load notifies the listeners exactly twice, at its start and
// at its end.
class AppProvider : public ChangeNotifier {
    Q_OBJECT
    Q_PROPERTY(QVariantList channels READ channelsForQml NOTIFY changed)
    Q_PROPERTY(QVariantList featuredChannels READ featuredChannelsForQml NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // An array of channelGroup values ({category, channels}) in category order.
    Q_PROPERTY(QVariantList groupedChannels READ groupedChannelsForQml NOTIFY changed)
public:
    // Services on the addresses of the built-in settings.
    explicit AppProvider(QObject *parent = nullptr);
    AppProvider(ApiService apiService, FirebaseService firebaseService, QObject *parent = nullptr);

    const QList<Channel> &channels() const { return m_channels; }
    const QList<Channel> &featuredChannels() const { return m_featuredChannels; }
    bool isLoading() const { return m_isLoading; }
    QString error() const { return m_error; }

    // The playlist channels by category: categories in the order of their first
    // channel, each group in playlist order. Computed on every call; the
    // featured channels take no part.
    QList<ChannelGroup> groupedChannels() const;

    // Downloads the playlist, takes a fresh featured list and applies the
    // remote address of the event channel. The flag is set and the listeners
    // notified before the first wait. A failed download keeps the lists and
    // stores the error's text; the task itself never fails.
    QCoro::Task<> loadChannels();

    // Starts loadChannels without waiting for it: the form QML calls.
    Q_INVOKABLE void startLoadingChannels();

private:
    QVariantList channelsForQml() const;
    QVariantList featuredChannelsForQml() const;
    QVariantList groupedChannelsForQml() const;
    void setChannels(QList<Channel> channels);
    void setFeaturedChannels(QList<Channel> featured);
    void applyEventChannelAddress(const std::optional<QString> &remoteAddress);

    ApiService m_apiService;
    FirebaseService m_firebaseService;
    QList<Channel> m_channels;
    QList<Channel> m_featuredChannels;
    bool m_isLoading = false;
    QString m_error;
    // The lists as QML arrays, built on first read after a change.
    mutable std::optional<QVariantList> m_channelsForQml;
    mutable std::optional<QVariantList> m_featuredChannelsForQml;
};

} // namespace telvora
