import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// One category on the categories page: the red bar and the heading ("General"
// for the empty category), the count, and a two-column grid of all its cards
// that grows with its rows instead of scrolling, then a gap of 20.
Column {
    id: block
    // Given by the categories model's roles.
    required property string category
    required property ChannelListModel channels
    property Item navigationScope: parent
    signal channelActivated(var channel)

    readonly property real cellWidth: (width - grid.columnSpacing) / 2
    readonly property real cellHeight: cellWidth / 1.5

    spacing: 12
    bottomPadding: 20

    RowLayout {
        width: block.width
        spacing: 8
        Rectangle {
            Layout.preferredWidth: 4
            Layout.preferredHeight: 20
            radius: 2
            color: "#F44336"
        }
        PlainLabel {
            objectName: "categoryHeading"
            content: block.category === "" ? "General" : block.category
            color: "white"
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        PlainLabel {
            objectName: "categoryCount"
            content: block.channels.count + " channels"
            color: AppTheme.darkTheme.grey
            font.pixelSize: 12
        }
    }

    Grid {
        id: grid
        objectName: "categoryGrid"
        columns: 2
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: block.channels
            // Each cell takes its channel from the model's "channel" role.
            delegate: ChannelGridCell {
                objectName: "channelCard"
                width: block.cellWidth
                height: block.cellHeight
                navigationScope: block.navigationScope
                onTap: block.channelActivated(channel)
            }
        }
    }
}
