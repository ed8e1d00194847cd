import QtQuick
import Telvora

// The picture of a video output, fitted inside with its aspect kept and
// centred on black, and the desktop controls over it.
Item {
    id: view
    objectName: "videoView"

    property MpvVideoController controller
    property bool controlsEnabled: true
    readonly property alias surface: surface
    readonly property alias controls: controls
    readonly property bool fullScreen: controls.logic.fullScreen

    // Space, F and Escape while the controls are on; true when the key was used.
    function handleKey(key) {
        return controlsEnabled && controls.logic.handleKey(key)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    MpvVideoItem {
        id: surface
        objectName: "videoSurface"
        anchors.fill: parent
        controller: view.controller
    }

    DesktopVideoControls {
        id: controls
        anchors.fill: parent
        controller: view.controller
        visible: view.controlsEnabled
        enabled: visible
    }
}
