import QtQuick
import Telvora

// The picture of a video output, fitted inside with its aspect kept and
// centred on black, and the desktop controls over it.
Item {
    id: view
    objectName: "videoView"

    property MpvVideoController controller
    // The page's controls, which the desktop controls show and act through.
    required property PlayerControls logic
    property bool controlsEnabled: true
    readonly property alias surface: surface
    readonly property alias controls: controls
    readonly property bool fullScreen: view.logic.fullScreen

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    MpvVideoItem {
        id: surface
        objectName: "videoSurface"
        anchors.fill: parent
        controller: view.controller
        // A screen reader hears the picture, and finds where it lies.
        Accessible.role: Accessible.Animation
        Accessible.name: "Video"
    }

    DesktopVideoControls {
        id: controls
        anchors.fill: parent
        logic: view.logic
        visible: view.controlsEnabled
        enabled: visible
    }
}
