import QtQuick
import QtQuick.Controls
import Telvora

// The first page: brand mark and name fade in, then the home page takes its place.
Page {
    id: page
    objectName: "splashScreen"

    readonly property themeData theme: AppTheme.darkTheme
    property alias state: splashState

    background: Rectangle { color: page.theme.scaffoldBackground }

    SplashScreenState {
        id: splashState
        // Through the navigator's page table, so the home page is compiled
        // when it is needed, not before the splash's first frame.
        onReplaceWithHome: page.StackView.view.replace(page, Navigator.component(Navigator.Home))
    }

    // The home page's cards, slides and fonts, drawn out of sight while the
    // splash shows, so the home page's first frames do not pay the
    // renderer's first-use costs.
    FirstDrawWarmUp {}

    Column {
        objectName: "splashContent"
        anchors.centerIn: parent
        spacing: 20
        opacity: splashState.opacity

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "play_circle_filled"
            size: 100
            color: page.theme.primary
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Telvora"
            font: page.theme.headlineLarge.font
            color: page.theme.headlineLarge.color
        }
    }
}
