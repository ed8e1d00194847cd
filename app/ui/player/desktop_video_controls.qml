import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The video view's desktop controls: a bar over the bottom of the picture with
// play/pause, mute, volume and full screen. It shows when the pointer moves
// and hides a few seconds after it stops; the pointer hides with it.
Item {
    id: controls
    objectName: "desktopVideoControls"

    // The page's controls: what the bar shows and acts on.
    required property PlayerControls logic
    readonly property bool paused: controls.logic.paused
    readonly property bool muted: controls.logic.muted

    MouseArea {
        anchors.fill: parent
        hoverEnabled: controls.enabled
        cursorShape: controls.logic.shown ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: controls.logic.userActed()
        onClicked: controls.logic.userActed()
        onDoubleClicked: controls.logic.toggleFullScreen()
    }

    Rectangle {
        objectName: "controlsBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        opacity: controls.logic.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.75) }
        }

        HoverHandler { onHoveredChanged: controls.logic.held = hovered }

        RowLayout {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            spacing: 4

            ToolButton {
                objectName: "playPauseButton"
                Accessible.onPressAction: clicked()
                focusPolicy: Qt.NoFocus
                Accessible.name: controls.paused ? "Play" : "Pause"
                contentItem: MaterialIcon { name: controls.paused ? "play_arrow" : "pause"; size: 28 }
                onClicked: controls.logic.togglePause()
            }
            ToolButton {
                objectName: "muteButton"
                Accessible.onPressAction: clicked()
                focusPolicy: Qt.NoFocus
                Accessible.name: controls.muted ? "Unmute" : "Mute"
                contentItem: MaterialIcon { name: controls.muted ? "volume_off" : "volume_up"; size: 24 }
                onClicked: controls.logic.toggleMute()
            }
            Slider {
                objectName: "volumeSlider"
                Accessible.name: "Volume"
                focusPolicy: Qt.NoFocus
                Layout.preferredWidth: 120
                from: 0
                to: 100
                value: controls.logic.volume
                onMoved: controls.logic.volume = value
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "fullScreenButton"
                Accessible.onPressAction: clicked()
                focusPolicy: Qt.NoFocus
                Accessible.name: controls.logic.fullScreen ? "Exit full screen" : "Full screen"
                contentItem: MaterialIcon { name: controls.logic.fullScreen ? "fullscreen_exit" : "fullscreen"; size: 28 }
                onClicked: controls.logic.toggleFullScreen()
            }
        }
    }
}
