import QtQuick
import Telvora

// A channel card in a grid cell that can also be reached with the keyboard:
// Tab or the arrows bring it the focus (arrows move `columns` places up and
// down), Enter or Space open it like a tap, and the focused cell is scrolled
// into view and ringed in the accent colour.
Item {
    id: cell
    required property var channel
    property int columns: 2
    // The item inside which the arrows move the focus.
    property Item navigationScope: parent
    signal activated()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: channel.name

    Keys.onReturnPressed: cell.activated()
    Keys.onEnterPressed: cell.activated()
    Keys.onSpacePressed: cell.activated()
    Keys.onLeftPressed: KeyboardNavigation.moveFocus(cell, -1, navigationScope)
    Keys.onRightPressed: KeyboardNavigation.moveFocus(cell, 1, navigationScope)
    Keys.onUpPressed: KeyboardNavigation.moveFocus(cell, -columns, navigationScope)
    Keys.onDownPressed: KeyboardNavigation.moveFocus(cell, columns, navigationScope)
    onActiveFocusChanged: if (activeFocus) KeyboardNavigation.ensureVisible(cell)

    ChannelCard {
        objectName: "channelCard"
        anchors.fill: parent
        channel: cell.channel
        onTap: cell.activated()
    }

    // The card keeps a margin of 12 on its right; the ring follows the card.
    Rectangle {
        anchors.fill: parent
        anchors.rightMargin: 12
        radius: 12
        color: "transparent"
        border.color: AppTheme.darkTheme.primary
        border.width: 2
        visible: cell.activeFocus
    }
}
