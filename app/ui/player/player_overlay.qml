import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtMultimedia
import Telvora

// The controls overlay over a platform player's picture: the picture drawn in
// a frame of the controller's proportions (16:9 for the player page, whatever
// the stream's own), the page's control bar over its bottom with "LIVE" in
// place of position and seek bar in live mode and an Options menu, and
// "Stream Error: " with the message in place of the controls when the stream
// fails while playing.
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

        PlayerControlBar {
            anchors.fill: parent
            controls: overlay.controls
            barHeight: 56
            suppressed: overlay.failed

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
            PlayerControlButton {
                objectName: "optionsButton"
                Accessible.name: "Options"
                iconName: "more_vert"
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
        }
    }
}
