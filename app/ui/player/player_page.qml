import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The frame both player pages share: the top bar with the channel's name,
// category and a "LIVE" badge, and below it the page's picture, covered by the
// loading view while the stream opens and replaced by the error view (with
// Retry) when the attempt failed. In full screen the picture has the window.
// A page gives its state and puts its picture inside.
Page {
    id: page

    required property channel channel
    // The channels the page was opened from, in the order shown; Page Up and
    // Page Down step through them.
    property var lineup: []
    // The page's own state, over its own kind of player.
    property PlayerPageState screenState
    // What the page shows its player's picture with, filling the player area.
    default property alias picture: pictureSlot.data

    Accessible.name: page.screenState.channel.name

    background: Rectangle { color: "black" }
    focus: true
    // The page's keys (channels, back, full screen, the controls') are its
    // state's; Tab moves through Back, the controls and Retry.
    Keys.onPressed: (event) => { event.accepted = page.screenState.handleKey(event.key, event.modifiers) }
    Component.onCompleted: forceActiveFocus()
    // Screen readers reach the next and previous channels as the page's actions.
    Accessible.onNextPageAction: page.screenState.nextChannel()
    Accessible.onPreviousPageAction: page.screenState.previousChannel()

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
            page.screenState.dispose()
    }
    StackView.onRemoved: page.screenState.dispose()

    Connections {
        target: page.screenState
        function onBackRequested() { page.goBack() }
    }

    // The page's controls take the window full screen.
    Binding {
        target: page.screenState.controls
        property: "window"
        value: page.Window.window
    }

    // Heard by a screen reader: loading, playing, paused or failed.
    Item {
        objectName: "playerStatus"
        Accessible.role: Accessible.StatusBar
        Accessible.name: page.screenState.statusText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PlayerTopBar {
            Layout.fillWidth: true
            channel: page.screenState.channel
            visible: !page.screenState.controls.fullScreen
            onBackClicked: page.goBack()
        }

        Item {
            objectName: "playerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: pictureSlot
                anchors.fill: parent
            }

            // Covers the picture, which a player may draw on while the stream opens.
            // While a stopped stream is brought back, the indicator shows
            // over the last picture.
            PlayerLoadingView {
                anchors.fill: parent
                visible: page.screenState.loading || page.screenState.recovering
                overPicture: page.screenState.recovering
            }

            PlayerErrorView {
                anchors.centerIn: parent
                visible: page.screenState.failed
                onRetryClicked: {
                    page.screenState.retry()
                    page.takeKeys()
                }
            }
        }
    }
}
