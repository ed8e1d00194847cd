import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Telvora

// One entry of the search's result list: the count line, a group heading, a
// channel row (logo, name, "LIVE" badge and category, play icon) or the gap
// after a group. A channel row takes presses on its card only, not on the
// gap below it.
Loader {
    id: entry
    required property int kind
    required property string text
    required property var channel
    required property int index
    property bool selected: false
    signal tapped(var channel)

    sourceComponent: kind === SearchResultsModel.CountLine ? countLine
                   : kind === SearchResultsModel.Heading ? heading
                   : kind === SearchResultsModel.Row ? row : gap

    Component {
        id: countLine
        PlainLabel {
            objectName: "countLine"
            content: entry.text
            color: AppTheme.darkTheme.grey
            font.pixelSize: 14
            bottomPadding: 12
        }
    }
    Component {
        id: heading
        PlainLabel {
            objectName: "groupHeading"
            content: entry.text
            color: "white"
            font.pixelSize: 20
            font.bold: true
            bottomPadding: 8
        }
    }
    Component {
        id: gap
        Item { implicitHeight: 16 }
    }
    Component {
        id: row
        Item {
            implicitHeight: rowCard.height + 8
            ItemDelegate {
                id: rowCard
                objectName: "resultRow"
                readonly property var channel: entry.channel
                width: parent.width
                height: 76
                padding: 12
                verticalPadding: 8
                focusPolicy: Qt.NoFocus
                onClicked: entry.tapped(entry.channel)
                Accessible.name: SpokenNames.channel(entry.channel)
                // A cut name shows whole while the row is hovered or is the
                // keyboard's selection.
                NameToolTip {
                    objectName: "nameToolTipSlot"
                    label: rowName
                    shown: rowCard.hovered || entry.selected
                }
                Accessible.onPressAction: entry.tapped(entry.channel)
                background: Rectangle {
                    color: AppTheme.darkTheme.card
                    radius: 12
                    border.width: entry.selected ? 2 : 0
                    border.color: AppTheme.darkTheme.primary
                    // Material's ink, as on a channel card: the highlight and a
                    // ripple from the press point, their corners rounded as the row's.
                    Ripple {
                        objectName: "pressRipple"
                        anchors.fill: parent
                        clip: true
                        clipRadius: parent.radius
                        pressed: rowCard.pressed
                        anchor: rowCard
                        active: rowCard.down || rowCard.hovered
                        color: rowCard.Material.rippleColor
                    }
                    CornerCaps { anchors.fill: parent; radius: parent.radius; color: "black" }
                }
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        Layout.preferredWidth: 60
                        Layout.preferredHeight: 60
                        Layout.alignment: Qt.AlignTop
                        radius: 8
                        color: "#424242"
                        clip: true
                        // Through the logo cache, with its bounds, kept in memory only.
                        Image {
                            id: logo
                            objectName: "rowLogo"
                            readonly property string address: entry.channel.logoUrl
                            anchors.fill: parent
                            source: address === "" ? "" : "image://memorylogo/" + encodeURIComponent(address)
                            // Twice the box: a wide logo keeps its sharpness where the crop enlarges it.
                            // (In logical units: Qt scales a requested size by the screen's factor itself.)
                            sourceSize: Qt.size(120, 120)
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                        // No logo, or one that cannot be had; nothing while it loads.
                        MaterialIcon {
                            objectName: "logoFallback"
                            anchors.centerIn: parent
                            visible: logo.address === "" || logo.status === Image.Error
                            name: "tv"
                            size: 28
                            color: AppTheme.darkTheme.grey
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 6
                        PlainLabel {
                            id: rowName
                            objectName: "rowName"
                            Layout.fillWidth: true
                            content: entry.channel.name
                            color: "white"
                            font.pixelSize: 16
                            font.bold: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        RowLayout {
                            spacing: 8
                            Layout.fillWidth: true
                            Rectangle {
                                implicitWidth: badge.implicitWidth + 8
                                implicitHeight: badge.implicitHeight + 2
                                radius: 3
                                color: AppTheme.darkTheme.primary
                                Label {
                                    id: badge
                                    objectName: "liveBadge"
                                    anchors.centerIn: parent
                                    text: "LIVE"
                                    color: "white"
                                    font.pixelSize: 10
                                    font.bold: true
                                }
                            }
                            PlainLabel {
                                objectName: "rowCategory"
                                Layout.fillWidth: true
                                content: entry.channel.category
                                color: Qt.rgba(1, 1, 1, 0.7)
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    MaterialIcon {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 14
                        name: "play_circle_filled"
                        size: 32
                        color: AppTheme.darkTheme.primary
                    }
                }
            }
        }
    }
}
