import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The picture of libmpv's video output, fitted inside with its aspect kept and
// centred on black, and the page's controls over it with the volume slider.
Item {
    id: view
    objectName: "videoView"

    property MpvVideoController controller
    // The page's controls, which the control bar shows and acts through.
    required property PlayerControls controls
    property bool controlsEnabled: true
    // Keeps the last picture in view when the video goes, until the next one.
    property bool holdsPicture: false
    readonly property alias surface: surface

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    MpvVideoItem {
        id: surface
        objectName: "videoSurface"
        anchors.fill: parent
        controller: view.controller
        holdsPicture: view.holdsPicture
        // A screen reader hears the picture, and finds where it lies.
        Accessible.role: Accessible.Animation
        Accessible.name: "Video"
    }

    PlayerControlBar {
        anchors.fill: parent
        controls: view.controls
        visible: view.controlsEnabled
        enabled: visible

        Slider {
            objectName: "volumeSlider"
            Accessible.name: "Volume"
            focusPolicy: Qt.TabFocus
            Layout.preferredWidth: 120
            from: 0
            to: 100
            value: view.controls.volume
            onMoved: view.controls.volume = value
        }
        Item { Layout.fillWidth: true }
    }
}
