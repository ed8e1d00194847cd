#pragma once

#include "catalogue/providers/app_provider.h"
#include "catalogue/services/api_service.h"
#include "catalogue/services/firebase_service.h"
#include "http_test_server.h"
#include "local_network_only.h"
#include "ui/shell/provider_layer.h"

// For whole-window tests: while it exists, the catalogue that the screens load
// (Providers.appProvider) downloads its playlist and remote document from a
// local server, and every connection beyond this machine is recorded and
// refused. Make it before the root is mounted; the layer makes its provider on
// the first lookup.
class LoopbackCatalogue {
public:
    static inline const QString playlistPath = QStringLiteral("/playlist.m3u");
    static inline const QString documentPath = QStringLiteral("/worldcup.json");

    LoopbackCatalogue()
    {
        telvora::ProviderLayer::setAppProviderFactory([this] {
            ++providersMade;
            return new telvora::AppProvider(telvora::ApiService(server.url(playlistPath)),
                                            telvora::FirebaseService(server.url(QStringLiteral("/"))));
        });
    }
    ~LoopbackCatalogue() { telvora::ProviderLayer::setAppProviderFactory({}); }
    LoopbackCatalogue(const LoopbackCatalogue &) = delete;
    LoopbackCatalogue &operator=(const LoopbackCatalogue &) = delete;

    LocalNetworkOnly network;
    HttpTestServer server;
    int providersMade = 0;
};
