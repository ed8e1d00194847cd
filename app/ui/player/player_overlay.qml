import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Telvora

// The controls overlay over a platform player's picture: the picture drawn in
// a frame of the controller's proportions (16:9 for the player page, whatever
// the stream's own), desktop controls over its bottom that hide after a few
// seconds without input, "LIVE" in place of position and seek bar in live
// mode, and "Stream Error: " with the message in place of the controls when
// the stream fails while playing.
Item {
    id: overlay
    objectName: "playerOverlay"

    required property PlayerOverlayController controller
    // The page's controls, which the overlay's bar shows and acts through.
    required property PlayerControls controls
    readonly property themeData theme: AppTheme.darkTheme
    readonly property bool failed: overlay.controller.errorMessage !== ""
    readonly property alias frame: frame

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Item {
        id: frame
        objectName: "videoFrame"
        anchors.centerIn: parent
        // A screen reader hears the picture, and finds where it lies.
        Accessible.role: Accessible.Animation
        Accessible.name: "Video"
        width: Math.min(parent.width, parent.height * overlay.controller.aspectRatio)
        height: width / overlay.controller.aspectRatio

        VideoOutput {
            id: videoOutput
            objectName: "videoOutput"
            anchors.fill: parent
            fillMode: VideoOutput.Stretch
            Component.onCompleted: overlay.controller.surface = videoSink
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: overlay.controls.shown || overlay.failed ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: overlay.controls.userActed()
            onClicked: overlay.controls.userActed()
            onDoubleClicked: overlay.controls.toggleFullScreen()
        }

        // Dims the last picture so the message reads on any image.
        Rectangle {
            anchors.fill: parent
            visible: overlay.failed
            color: Qt.rgba(0, 0, 0, 0.6)
        }

        PlainLabel {
            objectName: "streamError"
            anchors.centerIn: parent
            width: parent.width - 64
            maximumLineCount: 4
            elide: Text.ElideRight
            visible: overlay.failed
            content: "Stream Error: " + overlay.controller.errorMessage
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: overlay.theme.bodyMedium.fontWith(16, Font.Normal)
        }

        Rectangle {
            id: bar
            objectName: "overlayControls"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 56
            // One of its buttons has the keys (Tab): it stays, as if held.
            readonly property bool holdsKeys: {
                for (let item = bar.Window.activeFocusItem; item; item = item.parent) {
                    if (item === bar)
                        return true
                }
                return false
            }
            onHoldsKeysChanged: overlay.controls.userActed()
            opacity: (overlay.controls.shown || bar.holdsKeys) && !overlay.failed ? 1 : 0
            // In the tab order as soon as it starts to show.
            visible: opacity > 0 || (overlay.controls.shown && !overlay.failed)
            Behavior on opacity { NumberAnimation { duration: 200 } }
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.75) }
            }

            HoverHandler { onHoveredChanged: overlay.controls.held = hovered }

            RowLayout {
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                spacing: 4

                ToolButton {
                    objectName: "playPauseButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.TabFocus
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.name: overlay.controls.paused ? "Play" : "Pause"
                    contentItem: MaterialIcon { name: overlay.controls.paused ? "play_arrow" : "pause"; size: 28 }
                    onClicked: overlay.controls.togglePause()
                }
                ToolButton {
                    objectName: "muteButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.TabFocus
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.name: overlay.controls.muted ? "Unmute" : "Mute"
                    contentItem: MaterialIcon { name: overlay.controls.muted ? "volume_off" : "volume_up"; size: 24 }
                    onClicked: overlay.controls.toggleMute()
                }
                Label {
                    objectName: "overlayLiveLabel"
                    visible: overlay.controller.isLive
                    text: "LIVE"
                    color: "white"
                    font.bold: true
                    font.pixelSize: 13
                    leftPadding: 8
                }
                Item { Layout.fillWidth: true }
                ToolButton {
                    id: optionsButton
                    objectName: "optionsButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.TabFocus
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.name: "Options"
                    contentItem: MaterialIcon { name: "more_vert"; size: 24 }
                    onClicked: optionsMenu.open()

                    Menu {
                        id: optionsMenu
                        objectName: "optionsMenu"
                        y: -height
                        onOpened: overlay.controls.held = true
                        onClosed: overlay.controls.held = false
                        MenuItem {
                            text: overlay.controls.muted ? "Unmute" : "Mute"
                            Accessible.onPressAction: triggered()
                            onTriggered: overlay.controls.toggleMute()
                        }
                        MenuItem {
                            text: overlay.controls.fullScreen ? "Exit full screen" : "Full screen"
                            Accessible.onPressAction: triggered()
                            onTriggered: overlay.controls.toggleFullScreen()
                        }
                    }
                }
                ToolButton {
                    objectName: "fullScreenButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.TabFocus
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.name: overlay.controls.fullScreen ? "Exit full screen" : "Full screen"
                    contentItem: MaterialIcon { name: overlay.controls.fullScreen ? "fullscreen_exit" : "fullscreen"; size: 28 }
                    onClicked: overlay.controls.toggleFullScreen()
                }
            }
        }
    }
}
