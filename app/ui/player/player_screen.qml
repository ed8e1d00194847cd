import QtQuick
import QtMultimedia
import Telvora

// The standard player page: the player page frame over the platform player's
// picture with its controls overlay, shown once the stream plays.
PlayerPage {
    id: page
    objectName: "playerScreen"

    screenState: PlayerScreenState {
        id: standardState
        channel: page.channel
        lineup: page.lineup
    }

    // The last picture, kept in view while a dropped stream is brought back:
    // the overlay, when it is there, covers it.
    VideoOutput {
        objectName: "stillPicture"
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * 16 / 9)
        height: width * 9 / 16
        fillMode: VideoOutput.Stretch
        visible: standardState.recovering
        Component.onCompleted: standardState.stillSurface = videoSink
    }

    Loader {
        anchors.fill: parent
        active: standardState.view === PlayerScreenState.Overlay
        sourceComponent: PlayerOverlay {
            controller: standardState.overlayController
            controls: standardState.controls
        }
    }
}
