import QtQuick
import QtQuick.Controls
import Telvora

// The "Categories" tab: one block per category of the playlist, each with its
// heading, its channel count and a grid of all its channels. A card opens the
// channel in the standard player (or, when its stream needs request headers,
// in the engine player).
Item {
    id: page
    objectName: "categoriesScreen"

    CatalogueModels {
        id: catalogue
    }
    readonly property CategoryListModel groups: catalogue.categories

    // The lineup is the category's grid, in the order shown.
    function openPlayer(channel, lineup) {
        PlayerScreenFactory.navigateStandard(page, channel, lineup)
    }

    Label {
        objectName: "noCategories"
        anchors.centerIn: parent
        visible: page.groups.count === 0
        text: "No categories available"
    }

    ListView {
        id: list
        objectName: "categoryList"
        anchors.fill: parent
        visible: page.groups.count > 0
        model: page.groups
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 16
        // Keeps the next block made so the arrows can reach into it.
        cacheBuffer: 800
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar {}

        delegate: CategoryBlock {
            id: block
            width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
            navigationScope: list
            onChannelActivated: (channel) => page.openPlayer(channel, block.channels.toList())
        }
    }
}
