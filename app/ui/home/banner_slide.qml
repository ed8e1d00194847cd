import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Telvora

// One carousel page: a rounded slide with a diagonal red-to-black background,
// the channel's banner (or its faint logo), a shading from the bottom, the
// "LIVE" badge, the channel's name and category, and a play icon. A tap
// anywhere emits tap().
AbstractButton {
    id: slide
    required property channel channel
    signal tap()

    readonly property themeData theme: AppTheme.darkTheme
    readonly property int radius: 16
    readonly property string bannerUrl: channel.bannerUrl === undefined ? "" : channel.bannerUrl
    readonly property string logoUrl: channel.logoUrl
    // "banner", "logo" or "none": which picture lies on the background.
    readonly property string pictureKind: bannerUrl !== "" ? "banner" : logoUrl !== "" ? "logo" : "none"

    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: channel.name
    Accessible.onPressAction: slide.tap()
    onClicked: slide.tap()
    Keys.onReturnPressed: slide.tap()
    Keys.onEnterPressed: slide.tap()

    background: null
    contentItem: Item {
        id: face

        // Accent at 80 % in the bottom-left corner to black in the top-right.
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: face.height
                    x2: face.width; y2: 0
                    GradientStop { position: 0.0; color: Qt.rgba(0xE5 / 255, 0x09 / 255, 0x14 / 255, 0.8) }
                    GradientStop { position: 1.0; color: "black" }
                }
                startX: 0; startY: 0
                PathLine { x: face.width; y: 0 }
                PathLine { x: face.width; y: face.height }
                PathLine { x: 0; y: face.height }
                PathLine { x: 0; y: 0 }
            }
        }

        // A banner that cannot be loaded leaves a black box; a logo leaves nothing.
        Rectangle {
            objectName: "bannerFailed"
            anchors.fill: parent
            color: "black"
            visible: slide.pictureKind === "banner" && picture.status === Image.Error
        }

        Image {
            id: picture
            objectName: "slidePicture"
            anchors.fill: parent
            visible: slide.pictureKind !== "none" && status === Image.Ready
            source: slide.pictureKind === "banner" ? "image://memorylogo/" + encodeURIComponent(slide.bannerUrl)
                    : slide.pictureKind === "logo" ? "image://memorylogo/" + encodeURIComponent(slide.logoUrl) : ""
            opacity: slide.pictureKind === "logo" ? 0.3 : 1.0
            fillMode: slide.pictureKind === "banner" ? Image.PreserveAspectCrop : Image.PreserveAspectFit
            // In logical units: Qt scales a requested size by the screen's factor itself.
            sourceSize: Qt.size(Math.ceil(face.width), 0)
            asynchronous: true
            cache: true
        }

        // Black at 90 % at the bottom, clear at 60 % of the height, black at 30 % at the top.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.3) }
                GradientStop { position: 0.4; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) }
            }
        }

        CornerCaps { anchors.fill: parent; radius: slide.radius; color: slide.theme.scaffoldBackground }

        Column {
            anchors { left: parent.left; bottom: parent.bottom; margins: 20 }
            spacing: 4
            Rectangle {
                objectName: "liveBadge"
                width: liveText.implicitWidth + 12
                height: liveText.implicitHeight + 4
                radius: 4
                color: "white"
                Text {
                    id: liveText
                    anchors.centerIn: parent
                    text: "LIVE"
                    color: "black"
                    font.pixelSize: 10
                    font.bold: true
                }
            }
            PlainLabel {
                objectName: "slideName"
                Accessible.ignored: true // the slide says it
                content: slide.channel.name
                color: "white"
                font.pixelSize: 22
                font.bold: true
                wrapMode: Text.NoWrap
            }
            PlainLabel {
                objectName: "slideCategory"
                Accessible.ignored: true
                content: slide.channel.category
                color: Qt.rgba(1, 1, 1, 0.7)
                font: slide.theme.bodyMedium.font
                wrapMode: Text.NoWrap
            }
        }

        MaterialIcon {
            anchors.centerIn: parent
            name: "play_circle_filled"
            size: 50
            color: "white"
        }

        Rectangle {
            anchors.fill: parent
            radius: slide.radius
            color: "white"
            opacity: slide.pressed ? 0.1 : 0
            border.width: slide.visualFocus ? 2 : 0
            border.color: "white"
        }
    }
    clip: true
}
