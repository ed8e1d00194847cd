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
        id: bar
        objectName: "controlsBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        // One of its buttons has the keys (Tab): it stays, as if held.
        readonly property bool holdsKeys: {
            for (let item = bar.Window.activeFocusItem; item; item = item.parent) {
                if (item === bar)
                    return true
            }
            return false
        }
        onHoldsKeysChanged: controls.logic.userActed()
        opacity: controls.logic.shown || bar.holdsKeys ? 1 : 0
        // In the tab order as soon as it starts to show.
        visible: opacity > 0 || controls.logic.shown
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
                focusPolicy: Qt.TabFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.name: controls.paused ? "Play" : "Pause"
                contentItem: MaterialIcon { name: controls.paused ? "play_arrow" : "pause"; size: 28 }
                onClicked: controls.logic.togglePause()
            }
            ToolButton {
                objectName: "muteButton"
                Accessible.onPressAction: clicked()
                focusPolicy: Qt.TabFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.name: controls.muted ? "Unmute" : "Mute"
                contentItem: MaterialIcon { name: controls.muted ? "volume_off" : "volume_up"; size: 24 }
                onClicked: controls.logic.toggleMute()
            }
            Slider {
                objectName: "volumeSlider"
                Accessible.name: "Volume"
                focusPolicy: Qt.TabFocus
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
                focusPolicy: Qt.TabFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.name: controls.logic.fullScreen ? "Exit full screen" : "Full screen"
                contentItem: MaterialIcon { name: controls.logic.fullScreen ? "fullscreen_exit" : "fullscreen"; size: 28 }
                onClicked: controls.logic.toggleFullScreen()
            }
        }
    }
}
