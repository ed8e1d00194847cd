import QtQuick
import Telvora

// A channel card in a grid that the arrows move through: left and right go to
// the neighbouring card, up and down `columns` cards back or on, all inside
// `navigationScope`; the focused card is scrolled into view. Tab, Enter and
// Space work as on every card.
ChannelCard {
    id: cell
    property int columns: 2
    property Item navigationScope: parent

    Keys.onLeftPressed: KeyboardNavigation.moveFocus(cell, -1, navigationScope)
    Keys.onRightPressed: KeyboardNavigation.moveFocus(cell, 1, navigationScope)
    Keys.onUpPressed: KeyboardNavigation.moveFocus(cell, -columns, navigationScope)
    Keys.onDownPressed: KeyboardNavigation.moveFocus(cell, columns, navigationScope)
    onActiveFocusChanged: if (activeFocus) KeyboardNavigation.ensureVisible(cell)
}
