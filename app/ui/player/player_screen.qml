import QtQuick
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

    Loader {
        anchors.fill: parent
        active: standardState.view === PlayerScreenState.Overlay
        sourceComponent: PlayerOverlay {
            controller: standardState.overlayController
            controls: standardState.controls
        }
    }
}
