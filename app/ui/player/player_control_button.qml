import QtQuick
import QtQuick.Controls
import Telvora

// A player page's button: an icon, reached with Tab, pressed with Space,
// Return or Enter, and by a screen reader's press action.
ToolButton {
    id: button

    // The icon's ligature name and size.
    property string iconName
    property int iconSize: 24

    Accessible.onPressAction: clicked()
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: MaterialIcon { name: button.iconName; size: button.iconSize }
}
