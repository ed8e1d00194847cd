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
            const component = Navigator.component(page)
            if (component)
                stack.push(component, properties)
        }
        function onPopRequested() { stack.pop() }
        function onReplaceRequested(page, properties) {
            const component = Navigator.component(page)
            if (component)
                stack.replace(component, properties)
        }
    }
}
