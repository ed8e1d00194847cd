import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The standard player page: the shared top bar, and below it the loading
// view, the error view or the platform player's picture with its controls
// overlay. In full screen the overlay has the window.
Page {
    id: page
    objectName: "playerScreen"

    required property channel channel
    readonly property alias screenState: screenState

    Accessible.name: page.channel.name

    background: Rectangle { color: "black" }
    focus: true
    Keys.onPressed: (event) => { event.accepted = overlayLoader.item !== null && overlayLoader.item.handleKey(event.key) }
    Component.onCompleted: forceActiveFocus()
    // Leaving the page stack ends playback at once: when a pop starts (the
    // page is then no longer in the stack), or at the latest when the stack
    // lets go of the page, before it is destroyed.
    StackView.onDeactivating: {
        if (!StackView.view.find(item => item === page))
            screenState.dispose()
    }
    StackView.onRemoved: screenState.dispose()

    PlayerScreenState {
        id: screenState
        channel: page.channel
    }

    // The page's controls take the window full screen.
    Binding {
        target: screenState.controls
        property: "window"
        value: page.Window.window
    }

    // Heard by a screen reader: loading, playing, paused or failed.
    Item {
        objectName: "playerStatus"
        Accessible.role: Accessible.StatusBar
        Accessible.name: screenState.statusText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PlayerTopBar {
            Layout.fillWidth: true
            channel: page.channel
            visible: !screenState.controls.fullScreen
            onBackClicked: page.StackView.view.pop()
        }

        Item {
            objectName: "playerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: overlayLoader
                anchors.fill: parent
                active: screenState.view === PlayerScreenState.Overlay
                sourceComponent: PlayerOverlay {
                    controller: screenState.overlayController
                    controls: screenState.controls
                }
            }

            PlayerLoadingView {
                anchors.fill: parent
                visible: screenState.view === PlayerScreenState.Loading
            }

            PlayerErrorView {
                anchors.centerIn: parent
                visible: screenState.view === PlayerScreenState.Error
                onRetryClicked: screenState.retry()
            }
        }
    }
}
