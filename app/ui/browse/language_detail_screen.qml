import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// A language's channel list: all playlist channels in a lazily built
// two-column grid under a top bar titled with the language. A card opens the
// channel in the standard player; back returns to the home page.
Page {
    id: page
    objectName: "languageDetailScreen"
    Accessible.name: page.language + " Channels"

    required property string language
    readonly property themeData theme: AppTheme.darkTheme
    CatalogueModels {
        id: catalogue
    }
    // Cells are 10 apart: each grid cell carries the gap on its right and bottom.
    readonly property real cardWidth: (grid.width - 20) / 2
    readonly property real cardHeight: cardWidth / 1.5

    function close() { Navigator.pop() }
    // The lineup is the language's grid, in the order shown.
    function openPlayer(channel) {
        PlayerScreenFactory.navigateStandard(page, channel, catalogue.channels.toList())
    }

    background: Rectangle { color: page.theme.scaffoldBackground }
    Keys.onEscapePressed: page.close()
    Keys.onBackPressed: page.close()
    // The first card takes the focus when the page opens.
    StackView.onActivated: grid.forceActiveFocus()

    header: ToolBar {
        objectName: "topBar"
        Material.background: page.theme.topBarBackground
        Material.foreground: page.theme.topBarForeground
        Material.elevation: page.theme.topBarElevation
        RowLayout {
            anchors.fill: parent
            spacing: 8
            ToolButton {
                objectName: "backButton"
                Accessible.onPressAction: clicked()
                Accessible.name: "Back"
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { name: "arrow_back"; color: page.theme.topBarForeground }
                onClicked: page.close()
            }
            PlainLabel {
                objectName: "topBarTitle"
                Layout.fillWidth: true
                content: page.language + " Channels"
                font: page.theme.topBarTitle.font
                color: page.theme.topBarTitle.color
                elide: Text.ElideRight
            }
        }
    }

    GridView {
        id: grid
        objectName: "channelGrid"
        anchors.fill: parent
        anchors.margins: 16
        anchors.rightMargin: 6
        clip: true
        model: catalogue.channels
        cellWidth: page.cardWidth + 10
        cellHeight: page.cardHeight + 10
        // Keeps the next rows made so the arrows can reach into them.
        cacheBuffer: 2 * cellHeight
        boundsBehavior: Flickable.DragAndOvershootBounds
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar {}

        delegate: FocusScope {
            id: cell
            required property channel channel
            required property int index
            width: GridView.view.cellWidth
            height: GridView.view.cellHeight
            ChannelGridCell {
                objectName: "channelCard"
                width: page.cardWidth
                height: page.cardHeight
                channel: cell.channel
                navigationScope: grid
                focus: cell.index === 0
                onTap: page.openPlayer(cell.channel)
            }
        }
    }
}
