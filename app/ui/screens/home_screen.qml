import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The main page's frame: top bar with the product name and the search button,
// the body of the selected tab, and the bottom navigation with its four tabs.
Page {
    id: page
    objectName: "homeScreen"

    readonly property var theme: AppTheme.darkTheme
    property int currentIndex: 0
    // Pressed by the search button; the search page connects here.
    signal searchRequested()

    background: Rectangle { color: page.theme.scaffoldBackground }

    header: ToolBar {
        objectName: "topBar"
        Material.background: page.theme.topBarBackground
        Material.foreground: page.theme.topBarForeground
        Material.elevation: page.theme.topBarElevation
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            Label {
                objectName: "topBarTitle"
                text: "Telvora"
                font: page.theme.topBarTitle.font
                color: page.theme.topBarTitle.color
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "searchButton"
                Accessible.name: "Search"
                contentItem: MaterialIcon { name: "search"; size: 24; color: page.theme.topBarForeground }
                onClicked: page.searchRequested()
            }
        }
    }

    footer: BottomNavigation {
        objectName: "bottomNavigation"
        currentIndex: page.currentIndex
        onTabSelected: (index) => page.currentIndex = index
    }
}
