import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The main page's frame: top bar with the product name and the search button,
// the body, and the bottom navigation with its four tabs. The body is the
// loading placeholder while the catalogue loads, then the error text on every
// tab if the load failed, else the selected tab. The catalogue load starts
// once, after the page's first frame.
Page {
    id: page
    objectName: "homeScreen"
    Accessible.name: "Telvora"

    readonly property themeData theme: AppTheme.darkTheme
    property alias currentIndex: homeState.currentIndex
    readonly property alias homeState: homeState
    // True while another page lies on top of this one.
    readonly property bool covered: StackView.view !== null && StackView.status !== StackView.Active

    HomeScreenState {
        id: homeState
    }

    // The lineup is the list the channel was tapped in, in the order shown.
    function openPlayer(channel, lineup) {
        PlayerScreenFactory.navigate(page, channel, lineup)
    }

    Component.onCompleted: homeState.loadAfterFirstFrame(page)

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
                Accessible.onPressAction: clicked()
                Accessible.name: "Search"
                contentItem: MaterialIcon { name: "search"; size: 24; color: page.theme.topBarForeground }
                onClicked: Navigator.push(Navigator.Search, {})
            }
        }
    }

    Loader {
        id: body
        objectName: "homeBody"
        anchors.fill: parent
        focus: true
        // A new body for each state and tab: scroll positions and the carousel start afresh.
        sourceComponent: homeState.isLoading ? loadingBody
                         : homeState.error !== "" ? errorBody
                         : homeState.currentIndex === 1 ? categoriesBody
                         : homeState.currentIndex === 2 ? languagesBody
                         : homeState.currentIndex === 3 ? aboutBody
                         : homeBody
    }

    Component {
        id: loadingBody
        LoadingBlocks {}
    }
    Component {
        id: errorBody
        Item {
            objectName: "errorBody"
            PlainLabel {
                objectName: "errorText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                content: homeState.error
                font: page.theme.bodyMedium.font
                color: page.theme.bodyMedium.color
            }
        }
    }
    Component {
        id: homeBody
        HomeContent {
            homeState: page.homeState
            covered: page.covered
            focus: true
            onChannelTapped: (channel, lineup) => page.openPlayer(channel, lineup)
        }
    }
    Component {
        id: categoriesBody
        FocusScope { objectName: "categoriesTab"; CategoriesScreen { anchors.fill: parent; focus: true } }
    }
    Component {
        id: languagesBody
        FocusScope { objectName: "languagesTab"; LanguagesScreen { anchors.fill: parent; focus: true } }
    }
    Component {
        id: aboutBody
        FocusScope { objectName: "aboutTab"; AboutScreen { anchors.fill: parent; focus: true } }
    }

    footer: BottomNavigation {
        objectName: "bottomNavigation"
        currentIndex: homeState.currentIndex
        onTabSelected: (index) => homeState.currentIndex = index
    }
}
