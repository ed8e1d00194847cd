#pragma once

#include <QString>
#include <QUrl>

namespace telvora::mediasession {

// Whether the page's player is playing; the desktop shows it beside the channel.
enum class PlaybackStatus { Stopped, Paused, Playing };

// What the desktop's media widget shows for the channel on a player page.
struct MediaSessionInfo {
    QString title;    // the channel's name
    QUrl artUrl;      // a local copy of the channel's logo (file:); empty when there is none
    QString category; // the channel's category, shown as the artist; may be empty

    bool operator==(const MediaSessionInfo &) const = default;
};

} // namespace telvora::mediasession
