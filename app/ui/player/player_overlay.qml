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
    readonly property themeData theme: AppTheme.darkTheme
    readonly property bool failed: controller.errorMessage !== ""
    readonly property alias frame: frame

    // Space, F and Escape; true when the key was used.
    function handleKey(key) {
        return controller.handleKey(key)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Item {
        id: frame
        objectName: "videoFrame"
        anchors.centerIn: parent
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
            cursorShape: overlay.controller.controlsShown || overlay.failed ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: overlay.controller.userActed()
            onClicked: overlay.controller.userActed()
            onDoubleClicked: overlay.controller.toggleFullScreen()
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
            objectName: "overlayControls"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 56
            opacity: overlay.controller.controlsShown && !overlay.failed ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.75) }
            }

            HoverHandler { onHoveredChanged: overlay.controller.controlsHeld = hovered }

            RowLayout {
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                spacing: 4

                ToolButton {
                    objectName: "playPauseButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.NoFocus
                    Accessible.name: overlay.controller.paused ? "Play" : "Pause"
                    contentItem: MaterialIcon { name: overlay.controller.paused ? "play_arrow" : "pause"; size: 28 }
                    onClicked: overlay.controller.togglePause()
                }
                ToolButton {
                    objectName: "muteButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.NoFocus
                    Accessible.name: overlay.controller.muted ? "Unmute" : "Mute"
                    contentItem: MaterialIcon { name: overlay.controller.muted ? "volume_off" : "volume_up"; size: 24 }
                    onClicked: overlay.controller.toggleMute()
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
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "Options"
                    contentItem: MaterialIcon { name: "more_vert"; size: 24 }
                    onClicked: optionsMenu.open()

                    Menu {
                        id: optionsMenu
                        objectName: "optionsMenu"
                        y: -height
                        onOpened: overlay.controller.controlsHeld = true
                        onClosed: overlay.controller.controlsHeld = false
                        MenuItem {
                            text: overlay.controller.muted ? "Unmute" : "Mute"
                            Accessible.onPressAction: triggered()
                            onTriggered: overlay.controller.toggleMute()
                        }
                        MenuItem {
                            text: overlay.controller.fullScreen ? "Exit full screen" : "Full screen"
                            Accessible.onPressAction: triggered()
                            onTriggered: overlay.controller.toggleFullScreen()
                        }
                    }
                }
                ToolButton {
                    objectName: "fullScreenButton"
                    Accessible.onPressAction: clicked()
                    focusPolicy: Qt.NoFocus
                    Accessible.name: overlay.controller.fullScreen ? "Exit full screen" : "Full screen"
                    contentItem: MaterialIcon { name: overlay.controller.fullScreen ? "fullscreen_exit" : "fullscreen"; size: 28 }
                    onClicked: overlay.controller.toggleFullScreen()
                }
            }
        }
    }

    Binding {
        target: overlay.controller
        property: "window"
        value: overlay.Window.window
    }
}
