import QtQuick
import QtQuick.Controls
import Telvora

// The application root: the page background and the page stack, which starts
// with the splash page. The Material style takes the theme's colours as its
// defaults at start-up, so every control and popup starts from them.
Item {
    id: root
    objectName: "telvoraApp"

    readonly property var theme: AppTheme.darkTheme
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

    // The pages that the navigator opens by name, each made afresh per push.
    function pageComponent(page) {
        switch (page) {
        case Navigator.DesktopPlayer: return desktopPlayerPage
        }
        return null
    }

    Component { id: desktopPlayerPage; DesktopPlayerScreen {} }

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
