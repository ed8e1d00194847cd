import QtQuick
import Telvora

// The loading placeholder: five rounded blocks, almost as wide as the page and
// 150 high, each with a light sweep.
Item {
    id: blocks
    objectName: "loadingBlocks"
    readonly property themeData theme: AppTheme.darkTheme

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 16
        Repeater {
            model: 5
            delegate: LightSweep {
                objectName: "loadingBlock"
                width: parent.width
                height: 150
                baseColor: "#212121"
                highlightColor: "#424242"
                CornerCaps { anchors.fill: parent; radius: 12; color: blocks.theme.scaffoldBackground }
            }
        }
    }
}
