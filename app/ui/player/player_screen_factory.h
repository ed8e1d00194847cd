#pragma once

#include "catalogue/models/channel_model.h"
#include "ui/shell/navigator.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace telvora {

// Chooses the player page for a channel and opens it. The home page and the
// search open every channel on the engine player page; the categories page
// and a language's channels open the standard player page, except for a
// channel whose stream needs request headers: Qt Multimedia has no way to set
// them (and GStreamer's HLS demuxer reloads playlists and fetches segments
// with its own defaults), so such a channel opens on the engine page, which
// sends them. Where Qt Multimedia has no GStreamer backend (Qt 6.8 in Debian
// 13 comes with FFmpeg's alone), every channel opens on the engine page.
class PlayerScreenFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // A player page description: which page to open and what it is made with:
    // the channel, and the list it was chosen from when there is one.
    // The page stack makes the page (and with it its state and player) once.
    struct Screen {
        Navigator::Page page;
        QVariantMap properties;
    };

    using QObject::QObject;

    // The engine player page for the channel; the lineup (channel values in
    // the order the viewer saw them) is where its next and previous channels
    // come from.
    static Screen create(const Channel &channel, const QVariantList &lineup = {});

    // The standard player page for the channel, or the engine page when the
    // channel's stream needs request headers or the platform's player is not
    // available; the lineup as for create.
    static Screen createStandard(const Channel &channel, const QVariantList &lineup = {});

    // Asks the navigator of the context's QML engine (the context being an
    // item of the calling page) to push the player page for the channel, and
    // returns at once: the page plays, or shows its error, on its own.
    Q_INVOKABLE static void navigate(QObject *context, const telvora::Channel &channel, const QVariantList &lineup = {});
    // As navigate, with the page createStandard chooses.
    Q_INVOKABLE static void navigateStandard(QObject *context, const telvora::Channel &channel,
                                             const QVariantList &lineup = {});

    // Asks the navigator of the context's QML engine to put the engine player
    // page for the channel in place of the page on top (the context's page).
    static void replaceWithEngine(QObject *context, const Channel &channel, const QVariantList &lineup);

private:
    static void push(QObject *context, const Screen &screen);
};

} // namespace telvora
