import QtQuick
import Telvora

// The loading placeholder: a vertical list of five rounded blocks, almost as
// wide as the page and 150 high, each with a light sweep. The list scrolls, so
// a low window still reaches the last block.
ListView {
    id: blocks
    objectName: "loadingBlocks"
    readonly property themeData theme: AppTheme.darkTheme

    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    topMargin: 16
    bottomMargin: 16
    leftMargin: 16
    rightMargin: 16
    spacing: 16
    model: 5
    delegate: LightSweep {
        objectName: "loadingBlock"
        width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
        height: 150
        baseColor: "#212121"
        highlightColor: "#424242"
        CornerCaps { anchors.fill: parent; radius: 12; color: blocks.theme.scaffoldBackground }
    }
}
