#pragma once

#include "catalogue/providers/app_provider.h"
#include "catalogue/services/api_service.h"
#include "catalogue/services/firebase_service.h"
#include "http_test_server.h"
#include "local_network_only.h"
#include "ui/shell/screen_services.h"

#include <QQmlEngine>

// For whole-window tests: the catalogue that the screens of an engine load
// (Services.appProvider) downloads its playlist and remote document from a
// local server, and while it exists every connection beyond this machine is
// recorded and refused. Give it the engine before anything has looked the
// catalogue up; the services make their provider on the first lookup.
class LoopbackCatalogue {
public:
    static inline const QString playlistPath = QStringLiteral("/playlist.m3u");
    static inline const QString documentPath = QStringLiteral("/worldcup.json");

    LoopbackCatalogue() = default;
    // The engine's screens load from this catalogue's server; it outlives the engine.
    void serve(QQmlEngine *engine)
    {
        telvora::ScreenServices::of(engine)->setAppProviderFactory([this] {
            ++providersMade;
            return new telvora::AppProvider(telvora::ApiService(server.url(playlistPath)),
                                            telvora::FirebaseService(server.url(QStringLiteral("/"))));
        });
    }
    LoopbackCatalogue(const LoopbackCatalogue &) = delete;
    LoopbackCatalogue &operator=(const LoopbackCatalogue &) = delete;

    LocalNetworkOnly network;
    HttpTestServer server;
    int providersMade = 0;
};
