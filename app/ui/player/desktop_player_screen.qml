import QtQuick
import Telvora

// The engine player page: the player page frame over libmpv's video surface
// with its desktop controls.
PlayerPage {
    id: page
    objectName: "desktopPlayerScreen"

    screenState: DesktopPlayerScreenState {
        id: engineState
        channel: page.channel
        lineup: page.lineup
    }

    // The picture's surface stays while the page loads, so that libmpv can
    // draw while the stream opens and a previous player can be drawn to its
    // end while it is released; the loading view covers it until playback
    // has started.
    VideoView {
        anchors.fill: parent
        controller: engineState.videoController
        controls: engineState.controls
        visible: engineState.view !== DesktopPlayerScreenState.Error
        controlsEnabled: engineState.view === DesktopPlayerScreenState.Video
        holdsPicture: engineState.recovering
    }
}
