import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Telvora

// The player area while a stream opens: black over whatever the video surface
// draws meanwhile, with the accent-coloured progress indicator in the middle;
// while a stopped stream is brought back, the indicator alone, over the last
// picture.
Rectangle {
    objectName: "loadingView"
    property bool overPicture: false
    color: overPicture ? "transparent" : "black"

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: parent.visible
        Material.accent: AppTheme.darkTheme.primary
        Accessible.role: Accessible.Indicator
        Accessible.name: "Loading stream"
    }
}
