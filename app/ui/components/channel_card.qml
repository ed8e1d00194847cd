import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Telvora

// The tile of one channel: its logo, name and category. In a row it is 140
// wide plus a 12-unit right margin and as high as the row; given a size (a grid
// cell) it fills it, less the right margin. A tap, a click or Enter/Space while
// focused emits tap() once. A name that the card cuts shows whole in a tool
// tip while the card is hovered or focused from the keyboard.
AbstractButton {
    id: card
    required property channel channel
    signal tap()

    readonly property themeData theme: AppTheme.darkTheme
    readonly property int cardWidth: 140
    readonly property int rightMargin: 12
    readonly property int radius: 12
    readonly property string logoUrl: channel.logoUrl
    // What shows in the logo area: "icon", "placeholder" or "logo".
    readonly property string logoState: logoUrl === "" || logo.status === Image.Error
                                        ? "icon" : logo.status === Image.Ready ? "logo" : "placeholder"

    implicitWidth: cardWidth + rightMargin
    implicitHeight: 180
    padding: 0
    rightPadding: rightMargin // the right margin stays empty
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    // A screen reader says the channel and its category, and can open it.
    Accessible.role: Accessible.Button
    Accessible.name: SpokenNames.channel(channel)
    Accessible.onPressAction: card.tap()

    onClicked: card.tap()
    Keys.onReturnPressed: card.tap()
    Keys.onEnterPressed: card.tap()

    background: null
    contentItem: Item {
        id: box

        BorderImage {
            // Black at 30 %, 4 units down, blur radius 8. It reaches 10 units
            // to either side (its alpha beyond is under 3 %), less than a
            // card's 12-unit margin, so it does not reach over the next card.
            x: -10; y: -16 + 4
            width: box.width + 20; height: box.height + 32
            border { left: 22; top: 28; right: 22; bottom: 28 }
            source: "qrc:/telvora/images/card_shadow.png"
        }

        // The box below the logo area (whose opaque background covers the
        // rest of it), so its pixels are drawn once. Its corners have the caps'
        // hard edge: so it is opaque, and drawn together with the other opaque
        // parts of the page, before everything blended.
        Rectangle {
            id: surface
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; top: logoArea.bottom }
            anchors.topMargin: -card.radius
            radius: card.radius
            antialiasing: false
            color: card.theme.card
            border.width: card.visualFocus ? 2 : 0
            border.color: card.theme.primary
        }

        Item {
            id: logoArea
            objectName: "logoArea"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: texts.top }

            // White at 5 % on the card's colour, mixed here so it is drawn
            // opaque; the caps round its top corners.
            Rectangle {
                anchors.fill: parent
                color: Qt.tint(card.theme.card, Qt.rgba(1, 1, 1, 0.05))
            }

            LightSweep {
                id: placeholder
                objectName: "logoPlaceholder"
                anchors.fill: parent
                baseColor: "#424242"
                highlightColor: "#616161"
                visible: opacity > 0
                opacity: card.logoState === "placeholder" ? 1 : 0
                // Fades out when the logo arrives. (An enabled flag that turned
                // on with the arrival would come too late: the opacity changes
                // first.) A failed logo gives way to the icon at once.
                Behavior on opacity {
                    enabled: card.logoState !== "icon"
                    NumberAnimation { duration: 1000; easing.type: Easing.OutQuad }
                }
            }

            Image {
                id: logo
                objectName: "logoImage"
                anchors.fill: parent
                // Decoded for the area it is drawn in (a grid cell's logo is
                // twice a row's), asked for once the area is laid out.
                readonly property size request: LogoRequest.sizeFor(logoArea.width, logoArea.height)
                source: card.logoUrl === "" || request.width <= 0 ? "" : "image://logo/" + encodeURIComponent(card.logoUrl)
                sourceSize: request
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: false
                opacity: card.logoState === "logo" ? 1 : 0
                Behavior on opacity {
                    NumberAnimation { duration: 500; easing.type: Easing.InQuad }
                }
            }

            // Made only for a card that shows it: most cards never do.
            Loader {
                objectName: "televisionIcon"
                anchors.centerIn: parent
                active: card.logoState === "icon"
                visible: active
                sourceComponent: MaterialIcon {
                    name: "tv"
                    size: 40
                    color: AppTheme.darkTheme.grey
                }
            }

            CornerCaps {
                anchors.fill: parent
                radius: card.radius
                roundBottom: false
                color: card.theme.scaffoldBackground
            }
        }

        Column {
            id: texts
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
            spacing: 4
            PlainLabel {
                id: nameLabel
                objectName: "channelName"
                Accessible.ignored: true // the card says it
                width: parent.width
                content: card.channel.name
                font: card.theme.titleMedium.fontWith(14, Font.Bold)
                color: card.theme.titleMedium.color
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainLabel {
                objectName: "channelCategory"
                Accessible.ignored: true
                width: parent.width
                content: card.channel.category
                font: card.theme.bodyMedium.fontWith(10, card.theme.bodyMedium.weight)
                color: card.theme.grey
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        // Material's ink: the highlight while hovered, focused or pressed, and
        // a ripple that spreads from the press point. The ripple clips to its
        // box only, so caps above it round its corners as the card's.
        Ripple {
            objectName: "pressRipple"
            anchors.fill: parent
            clip: true
            clipRadius: card.radius
            pressed: card.pressed
            anchor: card
            active: card.down || card.visualFocus || card.hovered
            color: card.Material.rippleColor
        }
        CornerCaps {
            anchors.fill: parent
            radius: card.radius
            color: card.theme.scaffoldBackground
        }
    }

    NameToolTip {
        objectName: "nameToolTipSlot"
        label: nameLabel
        shown: card.hovered || card.visualFocus
    }
}
