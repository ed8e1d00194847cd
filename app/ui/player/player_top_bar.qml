import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The player pages' top bar: back, the channel's name above its category, and
// a "LIVE" badge. A name cut by the bar's width shows whole in a tool tip.
Rectangle {
    id: bar
    objectName: "playerTopBar"

    required property channel channel
    readonly property themeData theme: AppTheme.darkTheme
    signal backClicked()

    implicitHeight: 64
    color: Qt.rgba(0, 0, 0, 0.87)

    RowLayout {
        anchors.fill: parent
        spacing: 8

        PlayerControlButton {
            objectName: "backButton"
            Accessible.name: "Back"
            iconName: "arrow_back"
            onClicked: bar.backClicked()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PlainLabel {
                id: nameLabel
                objectName: "channelName"
                Layout.fillWidth: true
                content: bar.channel.name
                color: "white"
                font: bar.theme.titleMedium.fontWith(18, Font.Bold)
                elide: Text.ElideRight
                // A cut name shows whole while the pointer is over it.
                HoverHandler { id: nameHover }
                NameToolTip {
                    objectName: "nameToolTipSlot"
                    label: nameLabel
                    shown: nameHover.hovered
                }
            }
            PlainLabel {
                objectName: "channelCategory"
                Layout.fillWidth: true
                content: bar.channel.category
                color: Qt.rgba(1, 1, 1, 0.7)
                font: bar.theme.bodyMedium.fontWith(13, Font.Normal)
                elide: Text.ElideRight
            }
        }
        Rectangle {
            objectName: "liveBadge"
            color: bar.theme.primary
            radius: 4
            implicitWidth: liveText.implicitWidth + 16
            implicitHeight: liveText.implicitHeight + 6
            Label {
                id: liveText
                anchors.centerIn: parent
                text: "LIVE"
                color: "white"
                font.pixelSize: 12
                font.bold: true
            }
        }
        Item { implicitWidth: 8 }
    }
}
