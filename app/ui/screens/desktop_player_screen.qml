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
    readonly property var theme: AppTheme.darkTheme
    readonly property alias screenState: screenState

    background: Rectangle { color: "black" }
    focus: true
    Keys.onPressed: (event) => { event.accepted = videoView.visible && videoView.handleKey(event.key) }
    Component.onCompleted: forceActiveFocus()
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
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "playerTopBar"
            Layout.fillWidth: true
            implicitHeight: 64
            visible: !videoView.fullScreen
            color: Qt.rgba(0, 0, 0, 0.87)

            RowLayout {
                anchors.fill: parent
                spacing: 8

                ToolButton {
                    objectName: "backButton"
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "Back"
                    contentItem: MaterialIcon { name: "arrow_back"; size: 24; color: "white" }
                    onClicked: page.StackView.view.pop()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "channelName"
                        Layout.fillWidth: true
                        text: page.channel.name
                        color: "white"
                        font: page.theme.titleMedium.fontWith(18, Font.Bold)
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "channelCategory"
                        Layout.fillWidth: true
                        text: page.channel.category
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font: page.theme.bodyMedium.fontWith(13, Font.Normal)
                        elide: Text.ElideRight
                    }
                }
                Rectangle {
                    objectName: "liveBadge"
                    color: page.theme.primary
                    radius: 4
                    implicitWidth: liveText.implicitWidth + 16
                    implicitHeight: liveText.implicitHeight + 6
                    Label {
                        id: liveText
                        anchors.centerIn: parent
                        text: "LIVE"
                        color: "white"
                        font.pixelSize: 12
                        font.bold: true
                    }
                }
                Item { implicitWidth: 8 }
            }
        }

        Item {
            objectName: "playerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The picture's surface exists from the moment an attempt has a
            // player, so that libmpv can draw while the stream opens; the
            // loading indicator covers it until playback has started.
            VideoView {
                id: videoView
                anchors.fill: parent
                controller: screenState.videoController
                visible: screenState.videoController !== null && screenState.view !== DesktopPlayerScreenState.Error
                controlsEnabled: screenState.view === DesktopPlayerScreenState.Video
            }

            BusyIndicator {
                objectName: "loadingView"
                anchors.centerIn: parent
                visible: screenState.view === DesktopPlayerScreenState.Loading
                running: visible
                Material.accent: page.theme.primary
            }

            ColumnLayout {
                objectName: "errorView"
                anchors.centerIn: parent
                visible: screenState.view === DesktopPlayerScreenState.Error
                spacing: 12

                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "error_outline"
                    size: 64
                    color: "#F44336"
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Failed to load stream"
                    color: "white"
                    font: page.theme.titleMedium.fontWith(18, Font.Bold)
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "URL might be invalid or offline"
                    color: "#BDBDBD"
                    font: page.theme.bodyMedium.fontWith(14, Font.Normal)
                }
                Button {
                    objectName: "retryButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    focusPolicy: Qt.NoFocus
                    Material.background: page.theme.primary
                    Material.foreground: "white"
                    contentItem: RowLayout {
                        spacing: 8
                        MaterialIcon { name: "refresh"; size: 20; color: "white" }
                        Label { text: "Retry"; color: "white"; font.bold: true }
                    }
                    onClicked: screenState.retry()
                }
            }
        }
    }
}
