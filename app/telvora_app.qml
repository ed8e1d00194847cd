import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Telvora

// The application root: the theme's colours and fonts for everything below it,
// and the page stack, which starts with the splash page.
Item {
    id: root
    objectName: "telvoraApp"

    readonly property var theme: AppTheme.darkTheme
    property alias pages: stack

    Material.theme: Material.Dark
    Material.accent: theme.primary
    Material.primary: theme.primary
    Material.background: theme.scaffoldBackground
    Material.foreground: theme.bodyMedium.color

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
}
