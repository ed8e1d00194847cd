import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The legal disclaimer: a modal dialog above the whole window that dims what is
// behind it and closes on "I Understand", a tap outside it or Escape. Its text
// scrolls when the window is low; title and button stay in view.
Dialog {
    id: dialog
    objectName: "legalDisclaimerDialog"
    Accessible.name: "Legal Disclaimer"

    readonly property themeData theme: AppTheme.darkTheme
    readonly property color bodyColor: "#BDBDBD"

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    // Never taller than the window: the content scrolls instead.
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: 16

    // The window behind is dimmed with black at 54 %.
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    background: Rectangle {
        color: "#1E1E1E"
        radius: 16
        border.color: Qt.rgba(1, 1, 1, 0.1)
        border.width: 1
    }

    header: RowLayout {
        spacing: 12
        Item { Layout.preferredWidth: 12 }
        MaterialIcon { name: "gavel"; color: dialog.theme.primary; Layout.topMargin: 24 }
        Label {
            objectName: "disclaimerTitle"
            Layout.fillWidth: true
            Layout.topMargin: 24
            text: "Legal Disclaimer"
            color: "white"
            font.pixelSize: 20
            font.bold: true
        }
    }

    contentItem: Flickable {
        objectName: "disclaimerContent"
        implicitHeight: paragraphs.implicitHeight
        contentHeight: paragraphs.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: paragraphs
            width: parent.width
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: "Important Information"
                color: "white"
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: "The developer is not responsible for any kind of legal actions related to the content streamed through this application."
                color: dialog.bodyColor
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: note.implicitHeight + 24
                radius: 8
                color: Qt.rgba(0.898, 0.035, 0.078, 0.1)
                border.color: Qt.rgba(0.898, 0.035, 0.078, 0.3)
                border.width: 1
                Label {
                    id: note
                    anchors.fill: parent
                    anchors.margins: 12
                    text: "All channels are loaded using the IPTV-org GitHub repository, which contains publicly available streaming URLs."
                    color: dialog.bodyColor
                    font.italic: true
                    wrapMode: Text.Wrap
                }
            }
            Label {
                Layout.fillWidth: true
                text: "Repository Legal Statement:"
                color: "white"
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
            }
            Repeater {
                model: [
                    "No video files are stored in this repository. The repository simply contains user-submitted links to publicly available video stream URLs, which to the best of our knowledge have been intentionally made publicly by the copyright holders.",
                    "If any links in these playlists infringe on your rights as a copyright holder, they may be removed by sending a pull request or opening an issue. However, note that we have no control over the destination of the link, and just removing the link from the playlist will not remove its contents from the web.",
                    "Note that linking does not directly infringe copyright because no copy is made on the site providing the link, and thus this is not a valid reason to send a DMCA notice to GitHub.",
                    "To remove this content from the web, you should contact the web host that's actually hosting the content (not GitHub, nor the maintainers of this repository)."
                ]
                delegate: Label {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    text: modelData
                    color: dialog.bodyColor
                    lineHeight: 1.5
                    font.weight: index === 3 ? Font.Medium : Font.Normal
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: Item {}
        Button {
            objectName: "understandButton"
            Accessible.onPressAction: clicked()
            text: "I Understand"
            flat: true
            Material.foreground: dialog.theme.primary
            font.bold: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
