import QtQuick
import QtQuick.Controls
import Telvora

// The search body when there is no list to show: a large icon, a title and a
// smaller hint below it, centred on black.
Rectangle {
    id: view
    property string icon
    property string title
    property string subtitle

    color: "black"

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 12
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: view.icon
            size: 80
            color: AppTheme.darkTheme.grey
        }
        Label {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: view.title
            color: "white"
            font.pixelSize: 18
            font.bold: true
        }
        Label {
            objectName: "placeholderSubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: view.subtitle
            color: AppTheme.darkTheme.grey
            font.pixelSize: 14
        }
    }
}
