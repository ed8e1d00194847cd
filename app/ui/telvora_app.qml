import QtQuick
import QtQuick.Controls
import Telvora

// The application root: the page background and the page stack, which starts
// with the splash page. The Material style takes the theme's colours as its
// defaults at start-up, so every control and popup starts from them.
Item {
    id: root
    objectName: "telvoraApp"

    readonly property themeData theme: AppTheme.darkTheme
    property alias pages: stack

    Rectangle {
        anchors.fill: parent
        color: root.theme.scaffoldBackground
    }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        focus: true
        initialItem: SplashScreen {}
    }

    // The file of each page that the navigator opens by name.
    function pageFile(page) {
        switch (page) {
        case Navigator.DesktopPlayer: return "screens/desktop_player_screen.qml"
        case Navigator.StandardPlayer: return "screens/player_screen.qml"
        case Navigator.Search: return "screens/search_screen.qml"
        case Navigator.LanguageDetail: return "screens/language_detail_screen.qml"
        }
        return ""
    }

    // Each page's component, made on its first push: no page is compiled
    // before the splash's first frame. A push makes a fresh page from it.
    property var pageComponents: ({})
    function pageComponent(page) {
        if (!(page in pageComponents)) {
            const file = pageFile(page)
            pageComponents[page] = file ? Qt.createComponent(Qt.resolvedUrl(file)) : null
        }
        return pageComponents[page]
    }

    // Besides the home page's search button, Ctrl+F or "/" open the search
    // wherever the home page is showing (a text field keeps its "/" for itself).
    readonly property bool homeShowing: stack.currentItem !== null && stack.currentItem.objectName === "homeScreen"
                                        && !stack.busy
    Shortcut {
        sequences: [StandardKey.Find, "/"]
        enabled: root.homeShowing
        onActivated: Navigator.push(Navigator.Search)
    }

    Connections {
        target: Navigator
        function onPushRequested(page, properties) {
            const component = root.pageComponent(page)
            if (component)
                stack.push(component, properties)
            else
                console.warn("No page is mapped to " + Navigator.nameOf(page) + ": nothing opened")
        }
        function onPopRequested() { stack.pop() }
    }
}
