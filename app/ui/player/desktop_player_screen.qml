import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The engine player page: a top bar with the channel's name, category and a
// "LIVE" badge, and below it the loading indicator, the error view or the
// video with its desktop controls. In full screen the video has the window.
Page {
    id: page
    objectName: "desktopPlayerScreen"

    required property channel channel
    // The channels the page was opened from, in the order shown; Page Up and
    // Page Down step through them.
    property var lineup: []
    readonly property themeData theme: AppTheme.darkTheme

    Accessible.name: screenState.channel.name
    readonly property alias screenState: screenState

    background: Rectangle { color: "black" }
    focus: true
    // The page's keys (channels, back, full screen, the controls') are its
    // state's; Tab moves through Back, the controls and Retry.
    Keys.onPressed: (event) => { event.accepted = screenState.handleKey(event.key, event.modifiers) }
    Component.onCompleted: forceActiveFocus()
    // Screen readers reach the next and previous channels as the page's actions.
    Accessible.onNextPageAction: screenState.nextChannel()
    Accessible.onPreviousPageAction: screenState.previousChannel()

    // Closes the page if it is the one on top.
    function goBack() {
        if (page.StackView.view && page.StackView.view.currentItem === page)
            page.StackView.view.pop()
    }
    // Gives the keys to the page itself, not to a button inside it. (A
    // button that hides, with its view or its bar, gives them back to the
    // page on its own.)
    function takeKeys() {
        const item = page.Window.activeFocusItem
        if (item && item !== page)
            item.focus = false
        page.forceActiveFocus()
    }

    // Leaving the page stack ends playback at once: when a pop starts (the
    // page is then no longer in the stack), or at the latest when the stack
    // lets go of the page, before it is destroyed.
    StackView.onDeactivating: {
        if (!StackView.view.find(item => item === page))
            screenState.dispose()
    }
    StackView.onRemoved: screenState.dispose()

    DesktopPlayerScreenState {
        id: screenState
        channel: page.channel
        lineup: page.lineup
        onBackRequested: page.goBack()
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
            channel: screenState.channel
            visible: !videoView.fullScreen
            onBackClicked: page.goBack()
        }

        Item {
            objectName: "playerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The picture's surface stays while the page loads, so that libmpv
            // can draw while the stream opens and a previous player can be
            // drawn to its end while it is released; the loading view covers
            // it until playback has started.
            VideoView {
                id: videoView
                anchors.fill: parent
                controller: screenState.videoController
                logic: screenState.controls
                visible: screenState.view !== DesktopPlayerScreenState.Error
                controlsEnabled: screenState.view === DesktopPlayerScreenState.Video
            }

            // Covers the surface, which libmpv may draw on while the stream opens.
            PlayerLoadingView {
                anchors.fill: parent
                visible: screenState.view === DesktopPlayerScreenState.Loading || screenState.recovering
                overPicture: screenState.recovering
            }

            PlayerErrorView {
                anchors.centerIn: parent
                visible: screenState.view === DesktopPlayerScreenState.Error
                onRetryClicked: {
                    screenState.retry()
                    page.takeKeys()
                }
            }
        }
    }
}
