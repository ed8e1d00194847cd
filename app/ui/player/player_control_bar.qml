import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The controls over a player's picture: a bar over its bottom with
// play/pause, mute, the page's own controls and full screen. It shows when the
// pointer moves and hides a few seconds after it stops; the pointer hides with
// it. A double click toggles full screen.
Item {
    id: layer
    objectName: "playerControlBar"

    // The page's controls: what the bar shows and acts on.
    required property PlayerControls controls
    property int barHeight: 64
    // Keeps the bar hidden whatever the input, and the pointer shown (a
    // message takes the bar's place).
    property bool suppressed: false
    // The page's own controls, between mute and full screen.
    default property alias pageControls: pageRow.data

    MouseArea {
        anchors.fill: parent
        hoverEnabled: layer.enabled
        cursorShape: layer.controls.shown || layer.suppressed ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: layer.controls.userActed()
        onClicked: layer.controls.userActed()
        onDoubleClicked: layer.controls.toggleFullScreen()
    }

    Rectangle {
        id: bar
        objectName: "controlsBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: layer.barHeight
        // One of its buttons has the keys (Tab): it stays, as if held.
        readonly property bool holdsKeys: {
            for (let item = bar.Window.activeFocusItem; item; item = item.parent) {
                if (item === bar)
                    return true
            }
            return false
        }
        onHoldsKeysChanged: layer.controls.userActed()
        opacity: (layer.controls.shown || bar.holdsKeys) && !layer.suppressed ? 1 : 0
        // In the tab order as soon as it starts to show.
        visible: opacity > 0 || (layer.controls.shown && !layer.suppressed)
        Behavior on opacity { NumberAnimation { duration: 200 } }
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.75) }
        }

        HoverHandler { onHoveredChanged: layer.controls.held = hovered }

        RowLayout {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            spacing: 4

            PlayerControlButton {
                objectName: "playPauseButton"
                Accessible.name: layer.controls.paused ? "Play" : "Pause"
                iconName: layer.controls.paused ? "play_arrow" : "pause"
                iconSize: 28
                onClicked: layer.controls.togglePause()
            }
            PlayerControlButton {
                objectName: "muteButton"
                Accessible.name: layer.controls.muted ? "Unmute" : "Mute"
                iconName: layer.controls.muted ? "volume_off" : "volume_up"
                onClicked: layer.controls.toggleMute()
            }
            RowLayout {
                id: pageRow
                Layout.fillWidth: true
                spacing: 4
            }
            PlayerControlButton {
                objectName: "fullScreenButton"
                Accessible.name: layer.controls.fullScreen ? "Exit full screen" : "Full screen"
                iconName: layer.controls.fullScreen ? "fullscreen_exit" : "fullscreen"
                iconSize: 28
                onClicked: layer.controls.toggleFullScreen()
            }
        }
    }
}
