import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Telvora

// The whole text of a label that its width cuts (a channel's name), in a tool
// tip over the item it is placed in, while `shown` (that item hovered or
// focused from the keyboard), after the usual pause. A text that fits has no
// tool tip. The text is outside text: it shows as plain text, as the label
// does. The tool tip is made only while it may show, so a list of many cards
// pays for one at most.
Loader {
    id: slot
    // The label whose text may be cut; a PlainLabel.
    required property Text label
    property bool shown: false

    anchors.fill: parent
    active: shown && label.truncated
    sourceComponent: ToolTip {
        id: tip
        objectName: "nameToolTip"
        parent: slot
        // Opened once made, so that the pause comes first: a tool tip made
        // visible is shown at once.
        Component.onCompleted: visible = true
        text: slot.label.text
        delay: Qt.styleHints.mousePressAndHoldInterval
        // Shown and hidden by `shown` alone: Escape and clicks stay the page's.
        closePolicy: Popup.NoAutoClose
        // A long name wraps instead of running past the window.
        width: Math.min(implicitWidth, 360)
        x: (slot.width - width) / 2

        contentItem: PlainLabel {
            objectName: "nameToolTipText"
            content: tip.text
            font: tip.font
            color: tip.Material.foreground
            wrapMode: Text.Wrap
        }
    }
}
